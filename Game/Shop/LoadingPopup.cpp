/*
 * Builds the waiting panel around a single content node. Register gives the popup factory one
 * function that picks between the two create overloads by the number of arguments. The text form
 * first lays out a label, and an hourglass if asked for, in a fresh node and hands that node to
 * init, so both forms end in the same framing code. The panel takes its size from the content,
 * which must therefore be sized before init runs.
 */
#include "Shop/LoadingPopup.h"

#include "Foundation/LocalisationManager.h"
#include "Foundation/SamAnimNode.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVScale9Node.h"
#include "UI/KVPopupFactory.h"

#include "data/FileUtils.h"
#include "text/Label.h"

#include <algorithm>
#include <any>

void LoadingPopup::Register()
{
    // any_cast throws unless the stored type matches exactly. Two arguments mean a scene and an
    // engine::Node pointer stored as void*; otherwise a std::string (not a char pointer) and a
    // bool must follow the scene.
    KVPopupFactory::SetCreateFunction("LoadingPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        auto* scene = std::any_cast<KVScene*>(arguments.at(0));
        if (arguments.size() == 2)
            return create(scene, static_cast<engine::Node*>(std::any_cast<void*>(arguments.at(1))));
        return create(scene, std::any_cast<std::string>(arguments.at(1)), std::any_cast<bool>(arguments.at(2)));
    });
}

LoadingPopup* LoadingPopup::create(KVScene* scene, engine::Node* content)
{
    auto* popup = new LoadingPopup(scene);
    return Created(popup, popup->init(content));
}

LoadingPopup* LoadingPopup::create(KVScene* scene, const std::string& text, bool showHourglass)
{
    auto* popup = new LoadingPopup(scene);
    return Created(popup, popup->initWithText(text, showHourglass));
}

bool LoadingPopup::init(engine::Node* content)
{
    if (!KVPopup::init() || content == nullptr)
        return false;
    mpContent = content;
    addChild(content, 4);
    // Leaves 30 at each side and 20 above and below: content of 300 x 80 gives a panel of 360 x
    // 120, with a background of 320 x 80 inside the frame.
    const engine::Size size(content->getContentSize().width + 60, content->getContentSize().height + 40);
    const engine::Vec2 middle(size.width / 2, size.height / 2);
    mpFrame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size);
    if (mpFrame != nullptr)
    {
        mpFrame->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpFrame->setPosition(middle);
        addChild(mpFrame, 0);
    }
    mpBackground = KVGUIBackground::create(engine::Size(size.width - 40, size.height - 40), false);
    if (mpBackground != nullptr)
    {
        mpBackground->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpBackground->setPosition(middle);
        addChild(mpBackground, 1);
    }
    content->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    content->setPosition(middle);
    setContentSize(size);
    return true;
}

bool LoadingPopup::initWithText(const std::string& text, bool showHourglass)
{
    engine::Node* content = engine::Node::create();
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    engine::Label* label = texts != nullptr ? texts->CreateLabel(text, 2, engine::TextHAlignment::CENTER, 600)
                                            : engine::Label::createWithSystemFont(text, "sans", 24.0f);
    if (content == nullptr || label == nullptr)
        return false;
    label->setColor(engine::Color3B(110, 77, 56));
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    content->addChild(label);
    float rowWidth = label->getContentSize().width;
    float rowHeight = label->getContentSize().height;
    SamAnim::SamAnimNode* hourglass = nullptr;
    if (showHourglass)
    {
        const std::string path = engine::FileUtils::getInstance()->fullPathForFilename("Animations/clepsidra.sam");
        // The hourglass is optional even when asked for: if the file is not found or does not
        // load, the panel shows the text alone.
        hourglass = path.empty() ? nullptr : SamAnim::SamAnimNode::Create(path, 0, nullptr);
        if (hourglass != nullptr)
        {
            content->addChild(hourglass);
            hourglass->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            hourglass->PlaySection("01", true);
            rowWidth += hourglass->getContentSize().width + 10;
            rowHeight = std::max(rowHeight, hourglass->getContentSize().height);
        }
    }
    const engine::Size size(rowWidth + 120, rowHeight + 60);
    content->setContentSize(size);
    // Centres label and hourglass as one row with a gap of 10. A label 200 wide and an hourglass
    // 40 wide make a row of 250 in a node of 370: the label's centre is at 185 - 125 + 100 = 160
    // and the hourglass's at 185 + 125 - 20 = 290.
    label->setPosition(engine::Vec2(size.width / 2 - rowWidth / 2 + label->getContentSize().width / 2, size.height / 2));
    if (hourglass != nullptr)
        hourglass->setPosition(
            engine::Vec2(size.width / 2 + rowWidth / 2 - hourglass->getContentSize().width / 2, size.height / 2));
    return init(content);
}
