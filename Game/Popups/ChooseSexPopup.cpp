/*
 * Builds two framed options side by side under a question and takes exactly one answer. The layout
 * grows from the inside out: CreateOption sizes each frame around its button and picture, the
 * holder wraps both frames and the question, and the popup is sized around the holder. Button
 * callbacks and touches on a frame both end in Choose, where mbChosen lets the first answer
 * through and drops later ones. The close button leaves the popup without an answer.
 */
#include "Popups/ChooseSexPopup.h"

#include "Foundation/LocalisationManager.h"
#include "Progress/Profile.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"

#include "events/Touch.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>

namespace {

constexpr float kButtonWidth = 150.0f;
constexpr float kGap = 25.0f;

// Without a localisation manager the key itself is shown, so the popup can still be built.
std::string text(const char* key)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    return texts != nullptr ? texts->GetString(key) : std::string(key);
}

// The fallback label uses a fixed system font and ignores the style and the maximum width, so a
// long question does not wrap there.
engine::Label* makeLabel(const std::string& value, int style, unsigned int maxWidth)
{
    if (const LocalisationManager* texts = LocalisationManager::GetInstance())
        return texts->CreateLabel(value, style, engine::TextHAlignment::CENTER, maxWidth);
    return engine::Label::createWithSystemFont(value, "sans", 20.0f);
}

} // namespace

void ChooseSexPopup::Register()
{
    KVPopupFactory::SetCreateFunction("ChooseSexPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)));
    });
}

ChooseSexPopup* ChooseSexPopup::create(KVScene* scene)
{
    auto* popup = new ChooseSexPopup(scene);
    return Created(popup, popup->init());
}

// Hands back the menu through the pointer once picture, button and frame exist; on a null return
// *menu is left as it was. SetInteractive therefore checks both menus for null.
KVScale9Node* ChooseSexPopup::CreateOption(const char* textKey, const char* picture, bool male, engine::Menu** menu)
{
    KVButton* button = KVButton::create(2, "", text(textKey), nullptr, kButtonWidth);
    engine::Sprite* image = engine::Sprite::createWithSpriteFrameName(picture);
    if (button == nullptr || image == nullptr)
        return nullptr;
    button->SetCallbackWithSound([this, male](engine::Ref*) { Choose(male); });
    button->setAnchorPoint(engine::Vec2(0.5f, 0));
    image->setAnchorPoint(engine::Vec2(0.5f, 0));
    const engine::Size buttonSize = button->getContentSize();
    const engine::Size imageSize = image->getContentSize();
    // From bottom to top: 25 free, the button, 10 free, the picture, 30 free, which makes the 65.
    // A button of 150 by 50 and a picture of 120 by 200 give a frame of 200 by 315.
    const engine::Size frameSize(std::max(buttonSize.width, imageSize.width) + 50,
                                 buttonSize.height + 65 + imageSize.height);
    KVScale9Node* frame = KVScale9Node::create("tile_border_28.png", "tile_border_29.png", "tile_border_30.png", frameSize);
    if (frame == nullptr)
        return nullptr;
    // Anchored at the lower left corner because init places the frames by that corner inside the
    // holder.
    frame->setAnchorPoint(engine::Vec2(0, 0));
    *menu = engine::Menu::create();
    (*menu)->setPosition(engine::Vec2(0, 0));
    (*menu)->addChild(button);
    button->setPosition(engine::Vec2(frameSize.width / 2, 25));
    frame->addChild(*menu);
    image->setPosition(engine::Vec2(frameSize.width / 2, 25 + buttonSize.height + 10));
    frame->addChild(image);
    return frame;
}

bool ChooseSexPopup::init()
{
    if (!KVPopup::init())
        return false;
    // The options come first since the question is wrapped to their combined width. Both are
    // required; if either is missing, init fails before the holder exists.
    mpMaleFrame = CreateOption("sex_choice_male", "sex_male.png", true, &mpMaleMenu);
    mpFemaleFrame = CreateOption("sex_choice_female", "sex_female.png", false, &mpFemaleMenu);
    if (mpMaleFrame == nullptr || mpFemaleFrame == nullptr)
        return false;
    const engine::Size male = mpMaleFrame->getContentSize();
    const engine::Size female = mpFemaleFrame->getContentSize();

    mpQuestion = makeLabel(text("sex_choice_t"), 2, static_cast<unsigned int>(male.width + kGap + female.width));
    if (mpQuestion == nullptr)
        return false;
    mpQuestion->setColor(engine::Color3B(110, 77, 56));
    mpQuestion->setAnchorPoint(engine::Vec2(0.5f, 0));
    const engine::Size question = mpQuestion->getContentSize();

    mpHolder = engine::Node::create();
    // The height follows the male frame, with the question 20 above it. Two frames of 200 by 315
    // and a question 30 high give 425 by 365.
    const engine::Size holder(male.width + female.width + kGap, male.height + 20 + question.height);
    mpHolder->setContentSize(holder);
    mpMaleFrame->setPosition(engine::Vec2(0, 0));
    mpFemaleFrame->setPosition(engine::Vec2(male.width + kGap, 0));
    mpQuestion->setPosition(engine::Vec2(holder.width / 2, male.height + 20));
    mpHolder->addChild(mpMaleFrame);
    mpHolder->addChild(mpFemaleFrame);
    mpHolder->addChild(mpQuestion);

    // With that holder the popup becomes 525 by 500.
    const engine::Size size(holder.width + 100, holder.height + 135);
    setContentSize(size);
    mpPanel = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size);
    // Panel and background are optional here: without them the question and options still appear,
    // but the title goes missing with the background because it lives in its top row.
    if (mpPanel != nullptr)
    {
        mpPanel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpPanel->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        addChild(mpPanel, 0);
    }
    mpBackground = KVGUIBackground::create(engine::Size(size.width - 40, size.height - 40), true);
    if (mpBackground != nullptr)
    {
        mpBackground->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpBackground->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        addChild(mpBackground, 1);
        mpTitle = makeLabel(text("sex_choice_h"), 7, 0);
        KVScaleBar* titleBar = mpBackground->GetTopRow();
        if (mpTitle != nullptr && titleBar != nullptr)
        {
            mpTitle->setColor(engine::Color3B(243, 231, 217));
            mpTitle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            mpTitle->setPosition(engine::Vec2(titleBar->getContentSize().width / 2, titleBar->getContentSize().height / 2));
            titleBar->addChild(mpTitle);
        }
    }
    mpHolder->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Lowering the centre by half of 55 leaves 40 below the holder and 95 above it, whatever its
    // height, which makes room for the title row. At a height of 500 the centre is 222.5 and the
    // holder reaches from 40 to 405.
    mpHolder->setPosition(engine::Vec2(size.width / 2, (size.height - 55) / 2));
    addChild(mpHolder, 2);

    if (KVButton* close = CreateCloseButton())
    {
        // Closes without going through Choose, so mbChosen stays false and neither the profile nor
        // the texts change.
        close->SetCallbackWithSound([this](engine::Ref*) {
            ClosePopup();
            SetTouchBlocking(false, 0);
        });
        engine::Menu* closeMenu = engine::Menu::create();
        closeMenu->setPosition(engine::Vec2(0, 0));
        closeMenu->addChild(close);
        addChild(closeMenu, 10);
    }
    SetTouchBlocking(true, 0);
    return true;
}

// True stands for male, in the profile and in the texts alike. The flag is set before anything
// else, so a frame touch and a button press that both arrive count once.
void ChooseSexPopup::Choose(bool male)
{
    if (mbChosen)
        return;
    mbChosen = true;
    if (Profile* profile = Profile::GetInstance())
        profile->PlayerSex = male;
    if (LocalisationManager* texts = LocalisationManager::GetInstance())
        texts->SetPlayerSex(male);
    ClosePopup();
    SetTouchBlocking(false, 0);
}

void ChooseSexPopup::ChooseMale()
{
    Choose(true);
}

void ChooseSexPopup::ChooseFemale()
{
    Choose(false);
}

// Switches both option menus; the close button's menu is not among them.
void ChooseSexPopup::SetInteractive(bool interactive)
{
    for (engine::Menu* menu : {mpMaleMenu, mpFemaleMenu})
    {
        if (menu != nullptr)
            menu->setEnabled(interactive);
    }
}

// Answers as soon as the finger goes down, without waiting for its release. Returning true claims
// the touch; a touch outside both frames gives false and changes nothing.
bool ChooseSexPopup::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    if (mpHolder == nullptr || touch == nullptr)
        return false;
    // The frames are children of the holder, so their bounding boxes are in its space and the
    // touch has to be converted there. Once the holder is set both frames exist, which is why they
    // are not checked for null.
    const engine::Vec2 point = mpHolder->convertTouchToNodeSpace(touch);
    if (mpMaleFrame->getBoundingBox().containsPoint(point))
    {
        ChooseMale();
        return true;
    }
    if (mpFemaleFrame->getBoundingBox().containsPoint(point))
    {
        ChooseFemale();
        return true;
    }
    return false;
}
