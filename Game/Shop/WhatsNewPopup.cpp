/*
 * Builds the update popup from the texts that exist for one entry and pays out its rune once.
 * Register hands create to the popup factory; create runs init, which reads the labels first
 * because their widths decide the popup's width. The layout then works inward from both ends: the
 * first text hangs from the top, while the button, third text, rune and second text stack up from
 * the bottom, and the list goes between. The rune icon's visibility is shared state:
 * CollectCallback pays only while the icon shows, then hides it and closes the popup.
 */
#include "Shop/WhatsNewPopup.h"

#include "Config/BonusDropInfo.h"
#include "Config/Config.h"
#include "Config/UpdatePopupDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Progress/Profile.h"
#include "UI/BonusDrop.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"

#include "base/Log.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <climits>

using engine::Vec2;

namespace {

const engine::Color3B kTextColour(97, 62, 34);
const engine::Color3B kHeadingColour(243, 231, 217);
constexpr int kTextStyle = 2;

// Answers false without a localisation manager too, so ReadLabels then returns an empty list.
bool hasText(const std::string& key)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    return texts != nullptr && texts->HasKey(key);
}

engine::Sprite* sprite(const char* name)
{
    return engine::Sprite::createWithSpriteFrameName(name);
}

// Counts a null node as 0 high, so a missing part takes no room in the layout.
float heightOf(const engine::Node* node)
{
    return node != nullptr ? node->getContentSize().height : 0.0f;
}

} // namespace

void WhatsNewPopup::Register()
{
    // The caller must pass the scene first and the entry second, held as exactly these pointer
    // types: any_cast throws on any other type, even a non-const entry pointer, and at() throws
    // when an argument is absent.
    KVPopupFactory::SetCreateFunction("WhatsNewPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)),
                      std::any_cast<const UpdatePopupDefinition*>(arguments.at(1)));
    });
}

WhatsNewPopup* WhatsNewPopup::create(KVScene* scene, const UpdatePopupDefinition* entry)
{
    auto* popup = new WhatsNewPopup(scene, entry);
    // The entry is tested before init runs, because init reads its text key without a check of its
    // own.
    return Created(popup, entry != nullptr && popup->init());
}

std::vector<engine::Label*> WhatsNewPopup::ReadLabels(const std::string& prefix, engine::TextHAlignment alignment,
                                                      float referenceHeight, float* widest) const
{
    // With a reference height of 30 the limit is 66: a label of 60 keeps the 431 width, one of 90
    // is widened in steps of 10 until it fits. The last possible step goes from 2041 to 2051,
    // where the width test ends the loop.
    std::vector<engine::Label*> labels;
    for (int n = 1; hasText(prefix + std::to_string(n)); ++n)
    {
        const std::string text = LocalisationManager::Localised(prefix + std::to_string(n));
        unsigned int lineWidth = kLineWidth;
        engine::Label* label = LocalisationManager::MakeLabel(text, kTextStyle, alignment, lineWidth);
        // Wider rather than taller than about two lines; a word too long for any width stops at
        // the window's width.
        while (label->getContentSize().height > 2.2f * referenceHeight && lineWidth < 2048)
        {
            lineWidth += 10;
            label->setMaxLineWidth(lineWidth);
        }
        label->setColor(kTextColour);
        *widest = std::max(*widest, label->getContentSize().width);
        // The caller's widest value only grows here, so one variable passed through several calls
        // ends up as the maximum over all their labels.
        labels.push_back(label);
    }
    return labels;
}

engine::Node* WhatsNewPopup::BuildList(const std::vector<engine::Label*>& items, float referenceHeight) const
{
    // Items are placed from last to first because y grows upwards from the list's bottom edge.
    // Heights of 30, 60 and 30 put the last item at 0, the middle one at 30 and the first at 90,
    // in a list 120 high.
    engine::Node* list = engine::Node::create();
    float y = 0;
    float width = 0;
    for (auto item = items.rbegin(); item != items.rend(); ++item)
    {
        engine::Label* label = *item;
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(Vec2(0, y));
        list->addChild(label);
        float bulletWidth = 0;
        if (engine::Sprite* bullet = sprite("gui_text_dot.png"))
        {
            bulletWidth = bullet->getContentSize().width;
            // Centres the bullet on the item's top line, not on the whole item: a two-line label
            // of 60 at y 30 with a reference of 30 gives 30 + 60 - 15 = 75. Its x is negative, so
            // labels keep their left edge at 0 and bullets stand 16 to the left of it.
            bullet->setPosition(Vec2(-bulletWidth / 2 - 16, y + heightOf(label) - referenceHeight / 2));
            list->addChild(bullet);
        }
        // The width counts the bullet and its gap although both lie left of the list's origin.
        width = std::max(width, bulletWidth + 16 + label->getContentSize().width);
        y += heightOf(label);
    }
    list->setContentSize(engine::Size(width, y));
    return list;
}

bool WhatsNewPopup::init()
{
    if (!KVPopup::init())
        return false;
    const std::string prefix = mpEntry->msTextKey;
    // The height of a short known text serves as the measure of one line, for widening labels and
    // for placing bullets.
    const float reference = heightOf(LocalisationManager::MakeLabel(LocalisationManager::Localised("ok_button"), kTextStyle));

    // Starts at the standard line width, so short texts never make the popup narrower than 431 +
    // 96 = 527.
    float widest = static_cast<float>(kLineWidth);
    mvTexts = ReadLabels(prefix + "_updatepopup_t", engine::TextHAlignment::CENTER, reference, &widest);
    const std::vector<engine::Label*> items =
        ReadLabels(prefix + "_updatepopup_l", engine::TextHAlignment::LEFT, reference, &widest);
    // The layout stands on three texts; an entry with fewer shows empty ones in their places.
    while (mvTexts.size() < 3)
    {
        // The size is the number of texts present, so size + 1 names the first one lacking: an
        // entry with one text logs t2, then t3. The filling must come before the layout, which
        // indexes mvTexts up to 2.
        engine::log("WhatsNewPopup::init entry %i has no text %s_updatepopup_t%zu", mpEntry->miId, prefix.c_str(),
                    mvTexts.size() + 1);
        engine::Label* empty = LocalisationManager::MakeLabel("", kTextStyle);
        empty->setColor(kTextColour);
        mvTexts.push_back(empty);
    }

    const engine::Size size(widest + 96, kHeight);
    setContentSize(size);
    if (KVScale9Node* frame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size))
        addChild(frame);
    // Stays 0 when the background or its top row cannot be made; the first text then starts 32
    // below the popup's top edge, at 486.
    float headingHeight = 0;
    if (KVGUIBackground* background =
            KVGUIBackground::create(engine::Size(size.width - 32, size.height - 32), true))
    {
        // Centred by the size the background really has, which need not be the size asked for.
        const engine::Size inner = background->getContentSize();
        background->setPosition(Vec2((size.width - inner.width) / 2, (size.height - inner.height) / 2));
        addChild(background);
        if (KVScaleBar* headingNode = background->GetTopRow())
        {
            engine::Label* heading =
                LocalisationManager::MakeLabel(LocalisationManager::Localised(prefix + "_updatepopup_h1"), 7);
            heading->setColor(kHeadingColour);
            heading->setAnchorPoint(Vec2(0.5f, 0.5f));
            const engine::Size node = headingNode->getContentSize();
            // Raised by 4 as far as the strip leaves room above the heading.
            const float lift = std::min(4.0f, std::max(0.0f, (node.height - heading->getContentSize().height) / 2));
            // For a strip 50 high, a heading of 30 is raised by the full 4, one of 44 by 3, and
            // one of 60 not at all.
            heading->setPosition(Vec2(node.width / 2, node.height / 2 + lift));
            headingNode->addChild(heading);
            headingHeight = node.height;
        }
    }

    engine::Label* first = mvTexts[0];
    first->setAnchorPoint(Vec2(0.5f, 1.0f));
    first->setPosition(Vec2(size.width / 2, kHeight - 32 - headingHeight));
    addChild(first);

    mpMenu = engine::Menu::create();
    mpMenu->setAnchorPoint(Vec2(0, 0));
    mpMenu->setPosition(Vec2(0, 0));
    addChild(mpMenu);
    const std::string buttonText = LocalisationManager::Localised("updatepopup_b");
    const float textWidth = LocalisationManager::MakeLabel(buttonText, 7)->getContentSize().width;
    // The width has a floor: a text of 90 still gives 125 + 48 = 173, while one of 150 gives 198.
    // The callback keeps a plain pointer to this popup, so the button must not outlive it.
    KVButton* button = KVButton::create(2, "", buttonText, [this](engine::Ref*) { CollectCallback(); },
                                        std::max(textWidth, 125.0f) + 48);
    // The button is essential, since the positions of the third text and the rune are computed
    // from it.
    if (button == nullptr)
        return false;
    button->setAnchorPoint(Vec2(0.5f, 0.0f));
    button->setPosition(Vec2(size.width / 2, 32));
    mpMenu->addChild(button);

    engine::Label* third = mvTexts[2];
    third->setAnchorPoint(Vec2(0.5f, 0.0f));
    third->setPosition(Vec2(button->getPositionX(), button->getPositionY() + heightOf(button) + 8));
    addChild(third);

    // Also essential: CollectCallback takes both its pay-once test and the drop's starting point
    // from this icon.
    mpRuneIcon = sprite("gui_rune.png");
    if (mpRuneIcon == nullptr)
        return false;
    const float runeHeight = heightOf(mpRuneIcon);
    const float runeWidth = mpRuneIcon->getContentSize().width;
    const Vec2 rune(button->getPositionX(), third->getPositionY() + heightOf(third) / 2 + 16 + runeHeight / 2);
    mpRuneIcon->setPosition(rune);
    addChild(mpRuneIcon);
    for (bool left : {true, false})
    {
        engine::Sprite* decoration = sprite("text_decoration.png");
        if (decoration == nullptr)
            continue;
        // Leaves a gap of 16 on each side: a rune 60 wide and a decoration 100 wide give 30 + 16 +
        // 50 = 96 between their centres. One picture serves both sides, turned by 180 degrees on
        // the right, and a missing one is just left out.
        const float offset = runeWidth / 2 + 16 + decoration->getContentSize().width / 2;
        decoration->setPosition(Vec2(rune.x + (left ? -offset : offset), rune.y));
        if (!left)
            decoration->setRotation(180.0f);
        addChild(decoration);
    }

    engine::Label* second = mvTexts[1];
    second->setAnchorPoint(Vec2(0.5f, 0.0f));
    second->setPosition(Vec2(rune.x, rune.y + runeHeight / 2 + 8));
    addChild(second);

    mpList = BuildList(items, reference);
    mpList->setAnchorPoint(Vec2(0.0f, 0.5f));
    // The list is centred in the space left between the two texts: with the second text's top at
    // 300 and the first one's bottom at 420, its middle lies at 360.
    const float secondTop = second->getPositionY() + heightOf(second);
    const float firstBottom = first->getPositionY() - heightOf(first);
    mpList->setPosition(Vec2(64, (secondTop + firstBottom) / 2));
    addChild(mpList);
    return true;
}

void WhatsNewPopup::SetInteractive(bool interactive)
{
    // The menu is null until init has created it.
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
}

void WhatsNewPopup::CollectCallback()
{
    // A second press finds the icon hidden and does nothing, so the rune is handed out once.
    if (mpRuneIcon == nullptr || !mpRuneIcon->isVisible())
        return;
    const Vec2 bottom(mpRuneIcon->getPositionX(), mpRuneIcon->getPositionY() - heightOf(mpRuneIcon) / 2);
    Profile* profile = Profile::GetInstance();
    const Config* config = Config::GetInstance();
    // Stays null without a profile or config; the drop is then requested without a village.
    VillageDefinition* village =
        profile != nullptr && config != nullptr ? config->GetVillageDefinition(profile->CurrentVillage) : nullptr;
    BonusDrop* drop = BonusDrop::create(village, new BonusDropInfo(BonusDropInfo::kRunes, 1, bottom, -1, false), 0);
    KVScene* scene = GetScene();
    if (drop != nullptr && scene != nullptr)
    {
        // The drop becomes a child of the scene, not of the popup, so closing the popup does not
        // take it away. Its start point must therefore be converted from popup to world and then
        // to scene coordinates.
        const Vec2 inScene = scene->convertToNodeSpace(convertToWorldSpace(bottom));
        drop->setPosition(inScene);
        drop->setAnchorPoint(Vec2(0.5f, 0.0f));
        scene->addChild(drop, INT_MAX);
        drop->SetState(BonusDropState::Collect);
    }
    else if (profile != nullptr)
    {
        // Without a drop to fly the rune is granted here, so it is not lost.
        engine::log("WhatsNewPopup::CollectCallback no bonus drop to fly; the rune is granted at once");
        profile->AddRunes(1);
    }
    mpRuneIcon->setVisible(false);
    ClosePopup();
}
