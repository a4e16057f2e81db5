/*
 * Lays out a tooltip and two buttons around a building's point, which is the origin of the menu's
 * own space, and handles the touches on them. init reads the texts and the bonus time first,
 * because they decide the tooltip's size, and that size decides on which side of the building it
 * goes and whether the buttons form a row or a column. The finished pair is then shifted as one
 * into the visible area. The node stays hidden until fadeIn; afterwards a touch that begins on a
 * button shrinks it, and the touch's end runs the callback and closes the menu.
 */
#include "Village/VillageBuildingMenu.h"

#include "Config/BaseEntity.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/TimeManager.h"
#include "UI/FingerPointer.h"
#include "UI/GUIHelper.h"
#include "UI/KVButton.h"
#include "UI/KVCounter.h"
#include "UI/KVScale9Node.h"
#include "UI/MathHelper.h"
#include "UI/TimerLabel.h"
#include "Village/VillageScene.h"

#include "actions/CallFunc.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeIn.h"
#include "actions/RemoveSelf.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "events/Touch.h"
#include "platform/MessageBox.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

const engine::Color3B kTextColour(97, 62, 34);
const engine::Color3B kBonusColour(113, 92, 38);
const engine::Color3B kCountdownColour(229, 112, 15);
constexpr float kIconGap = 5.0f;
// Added to the widest content, so each side of the tooltip gets 15 points.
constexpr float kMargin = 30.0f;
constexpr float kBottomBarRoom = 90.0f;
constexpr float kTopBarRoom = 48.0f;
// Bonus record kinds, as the village drops read them.
constexpr int kBonusCurrency = 1;
constexpr int kBonusPiece = 2;
constexpr int kBonusResource = 3;

// Without a LocalisationManager the label comes back empty and `text` is dropped, but callers can
// still measure and place it. The anchor is the centre, so positions given to these labels are
// centres too.
engine::Label* makeLabel(const std::string& text, int style, unsigned int width, const engine::Color3B& colour)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    engine::Label* label = texts != nullptr ? texts->CreateLabel(text, style, engine::TextHAlignment::CENTER, width)
                                            : engine::Label::create();
    label->setTextColor(engine::Color4B(colour.r, colour.g, colour.b, 255));
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return label;
}

// The smallest box holding both: (0, 0, 10, 10) and (20, 5, 10, 10) give (0, 0, 30, 15).
engine::Rect unite(const engine::Rect& a, const engine::Rect& b)
{
    const float left = std::min(a.getMinX(), b.getMinX());
    const float bottom = std::min(a.getMinY(), b.getMinY());
    const float right = std::max(a.getMaxX(), b.getMaxX());
    const float top = std::max(a.getMaxY(), b.getMaxY());
    return engine::Rect(left, bottom, right - left, top - bottom);
}

// Takes a box from the menu's space to world space when `by` is the building's position, so that
// it can be compared with VisibleArea.
engine::Rect moved(const engine::Rect& rect, const engine::Vec2& by)
{
    return engine::Rect(rect.origin.x + by.x, rect.origin.y + by.y, rect.size.width, rect.size.height);
}

} // namespace

VillageBuildingMenu* VillageBuildingMenu::create(const engine::Vec2& position, const BaseEntity* entity,
                                                 VillageDefinition* village)
{
    auto* menu = new VillageBuildingMenu();
    if (!menu->init(position, entity, village))
    {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

// A 960 by 640 window gives a box from y 90 with height 502, so its top edge lies at 592.
engine::Rect VillageBuildingMenu::VisibleArea()
{
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    return engine::Rect(0.0f, kBottomBarRoom, window.width, window.height - kBottomBarRoom - kTopBarRoom);
}

// Works in two spaces: `position` and the area are in world space, while the children are placed
// relative to the building. The order matters, since MenuBounds needs both the tooltip and the
// buttons to exist and to be placed.
bool VillageBuildingMenu::init(const engine::Vec2& position, const BaseEntity* entity, VillageDefinition* village)
{
    if (!engine::Node::init())
        return false;
    mpEntity = entity;
    mpVillage = village;
    const std::string name = entity != nullptr ? entity->GetNameKey() : std::string();
    msTitle = LocalisationManager::Localised(name);
    msDescription = LocalisationManager::Localised(name + "_desc");
    const TimeManager* time = TimeManager::GetInstance();
    // Negative means no running bonus; CreateBonusTooltip leaves out the bonus row then, but still
    // builds it for a time of exactly 0.
    mfBonusTimeLeft = -1.0f;
    if (time != nullptr && entity != nullptr && village != nullptr)
    {
        const std::uint64_t tag = VillageScene::VillageBonusTag(village->GetId(), entity->GetId());
        if (time->IsEventRunning(tag))
            mfBonusTimeLeft = time->GetTimeLeft(tag);
    }

    mpTooltip = CreateBonusTooltip();
    const engine::Size tip = mpTooltip->getContentSize();
    const engine::Rect area = VisibleArea();
    // A trial box for the preferred place, centred above the building. Its offset is the shift
    // that would bring it back into the area, so the sign tells which edge it crosses.
    const engine::Rect above(position.x - tip.width / 2.0f, position.y + kGap, tip.width, tip.height);
    const engine::Vec2 out = RectEdgeOffset(above, area);
    // The anchor is the point of the tooltip that faces the building, and AddTooltipArrow later
    // reads the edge for the arrow from it.
    engine::Vec2 anchor(0.5f, 0.0f);
    engine::Vec2 offset(0.0f, kGap);
    mbColumn = false;
    // Sideways overflow is tested first, so a building in a corner gets the column. With a tip 300
    // wide and the building at x 100, the left edge falls at -50; the tooltip then goes to the
    // right, starting 45 points from the building.
    if (out.x > 0.0f)
    {
        anchor = engine::Vec2(0.0f, 0.5f);
        offset = engine::Vec2(kGap, 0.0f);
        mbColumn = true;
    }
    else if (out.x < 0.0f)
    {
        anchor = engine::Vec2(1.0f, 0.5f);
        offset = engine::Vec2(-kGap, 0.0f);
        mbColumn = true;
    }
    else if (out.y < 0.0f)
    {
        // Too high for the area, so the tooltip hangs below the building. Overflow at the bottom
        // has no case of its own: the tooltip stays above, and the final push lifts it.
        anchor = engine::Vec2(0.5f, 1.0f);
        offset = engine::Vec2(0.0f, -kGap);
    }
    mpTooltip->setAnchorPoint(anchor);
    mpTooltip->setPosition(offset);
    AddTooltipArrow(mpTooltip, anchor);
    addChild(mpTooltip, 0, kTooltipTag);

    // Centred on the building itself. Buttons 68 points across reach 34 points towards the
    // tooltip, which starts at 45.
    mpButtons = CreateButtons(mbColumn);
    mpButtons->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpButtons->setPosition(engine::Vec2::ZERO);

    if (mbColumn)
    {
        const engine::Vec2 columnOut = RectEdgeOffset(moved(MenuBounds(), position), area);
        if (columnOut.y != 0.0f)
        {
            // A column that leaves the screen becomes a row over or under the tooltip.
            const engine::Rect box = mpTooltip->getBoundingBox();
            // The column was not added to the menu yet, so it can simply be replaced.
            // CreateButtons also points mpSwapButton and mpPaintButton at the new pair.
            mpButtons = CreateButtons(false);
            mbColumn = false;
            mpButtons->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            // A positive offset means the column reached below the area, so the row goes above the
            // tooltip, where there is room; otherwise it goes below.
            mpButtons->setPosition(columnOut.y > 0.0f ? engine::Vec2(box.getMidX(), box.getMaxY() + kGap)
                                                      : engine::Vec2(box.getMidX(), box.getMinY() - kGap));
        }
    }
    // Measured again, because the row may have replaced the column. Both parts get the same push
    // and keep their distance; the arrow moves along as the tooltip's child.
    const engine::Vec2 push = RectEdgeOffset(moved(MenuBounds(), position), area);
    mpTooltip->setPosition(mpTooltip->getPosition() + push);
    mpButtons->setPosition(mpButtons->getPosition() + push);

    setContentSize(MenuBounds().size);
    // Added only now that the choice between column and row is final.
    addChild(mpButtons);
    setVisible(false);
    return true;
}

// Bounding boxes come from each node's own position, anchor and size, so this works before the
// nodes have a parent.
engine::Rect VillageBuildingMenu::MenuBounds() const
{
    return unite(mpTooltip->getBoundingBox(), mpButtons->getBoundingBox());
}

// Builds the bonus row first, because its width sets where the description wraps; the total height
// follows, then the background, and last the positions within it. Reads msTitle, msDescription,
// mfBonusTimeLeft and mpEntity, which init must have set.
engine::Node* VillageBuildingMenu::CreateBonusTooltip()
{
    engine::Node* tooltip = engine::Node::create();
    engine::Label* title = makeLabel(msTitle, 5, 0, kTextColour);
    tooltip->addChild(title, 2);

    engine::Node* row = nullptr;
    if (mfBonusTimeLeft >= 0.0f)
    {
        row = engine::Node::create();
        float x = 0.0f;
        float height = 0.0f;
        // An entity that is no EntityDefinition, or null, gives no icons, but the bonus text and
        // the timer still appear.
        const auto* building = dynamic_cast<const EntityDefinition*>(mpEntity);
        std::vector<engine::Node*> icons;
        if (building != nullptr)
            for (const EntityTimedEntry& record : building->mvTimedEntries)
            {
                // A record without a picture still yields a node, of zero size, so it takes up
                // only the gap.
                engine::Node* icon = CreateBonusIcon(record.miFirst, record.miSecond, record.miThird);
                icon->setAnchorPoint(engine::Vec2::ZERO);
                icon->setPosition(x, 0.0f);
                row->addChild(icon, 10);
                icons.push_back(icon);
                x += icon->getContentSize().width + kIconGap;
                height = std::max(height, icon->getContentSize().height);
            }
        engine::Label* bonus = makeLabel(LocalisationManager::Localised("t_bonus_village"), 3, 0, kBonusColour);
        TimerLabel* timer = TimerLabel::createWithStyle(3, 0, 0, mfBonusTimeLeft);
        timer->setTextColor(engine::Color4B(kCountdownColour.r, kCountdownColour.g, kCountdownColour.b, 255));
        timer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        height = std::max({height, bonus->getContentSize().height, timer->getContentSize().height});
        // A second pass, as the row's height is known only after the labels are measured: an icon
        // 30 high in a row of 40 moves up by 5.
        for (engine::Node* icon : icons)
            icon->setPositionY((height - icon->getContentSize().height) / 2.0f);
        for (engine::Label* label : {bonus, static_cast<engine::Label*>(timer)})
        {
            const float width = label->getContentSize().width;
            label->setPosition(x + width / 2.0f, height / 2.0f);
            row->addChild(label, 2);
            x += width + kIconGap;
        }
        // Drops the gap after the last label. Widths of 40, 80 and 60 bring x to 195, and the row
        // becomes 190 wide.
        row->setContentSize(engine::Size(x - kIconGap, height));
        row->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        tooltip->addChild(row, 4);
    }
    // At least 217 points; a wider row lets the description use its full width.
    const float wrap = std::max(row != nullptr ? row->getContentSize().width : 0.0f, kDescriptionWidth);
    engine::Label* description = makeLabel(msDescription, 0, static_cast<unsigned int>(wrap), kTextColour);
    tooltip->addChild(description, 2);

    const engine::Size titleSize = title->getContentSize();
    const engine::Size descriptionSize = description->getContentSize();
    float width = std::max(titleSize.width, descriptionSize.width) + kMargin;
    // The 20 is 10 points above the title and 10 at the bottom, matching the positions set below.
    // A row adds its height and 5 points of separation: title 24, description 40 and row 30 make
    // 119.
    float height = titleSize.height + descriptionSize.height + 20.0f;
    if (row != nullptr)
    {
        width = std::max(width, row->getContentSize().width + kMargin);
        height += row->getContentSize().height + 5.0f;
    }
    height = std::floor(height);
    KVScale9Node* background = KVScale9Node::createWithSixPieces(
        "bonustime_tooltip_01.png", "bonustime_tooltip_05.png", "bonustime_tooltip_03.png", "bonustime_tooltip_02.png",
        "bonustime_tooltip_06.png", "bonustime_tooltip_04.png", engine::Size(width, height));
    engine::Size size(width, height);
    if (background != nullptr)
    {
        background->setAnchorPoint(engine::Vec2::ZERO);
        background->setPosition(engine::Vec2::ZERO);
        tooltip->addChild(background, 0);
        // The positions below follow the size the background reports, which need not be the one
        // asked for. Without a background the computed size stands.
        size = background->getContentSize();
    }
    tooltip->setContentSize(size);
    title->setPosition(size.width / 2.0f, size.height - 10.0f - titleSize.height / 2.0f);
    description->setPosition(size.width / 2.0f, title->getPositionY() - titleSize.height / 2.0f - descriptionSize.height / 2.0f);
    if (row != nullptr)
        row->setPosition(size.width / 2.0f, 10.0f + row->getContentSize().height / 2.0f);
    return tooltip;
}

// The returned node is never null. When no picture applies it is empty, with neither size nor
// counter, so the caller can place it without a check.
engine::Node* VillageBuildingMenu::CreateBonusIcon(int id, int amount, int kind)
{
    engine::Node* holder = engine::Node::create();
    engine::Sprite* sprite = nullptr;
    float scale = 1.0f;
    const Config* config = Config::GetInstance();
    switch (kind)
    {
    case kBonusCurrency:
        // The range is checked before the cast, so an unknown id is logged and not turned into a
        // CurrencyType.
        if (id >= kCurrencyCoins && id <= kCurrencyInfluence)
            sprite = engine::Sprite::createWithSpriteFrameName(GetBigIconForCurrency(static_cast<CurrencyType>(id)));
        else
            engine::log("VillageBuildingMenu: no icon for currency %d", id);
        break;
    case kBonusResource:
    {
        const ResourceDefinition* resource = mpVillage != nullptr ? mpVillage->HasResourceEntry(id) : nullptr;
        if (resource != nullptr)
        {
            sprite = engine::Sprite::createWithSpriteFrameName(resource->msIconImage);
            scale = 0.5f;
        }
        else
        {
            // A resource the village has no entry for, or a menu without a village, shows the
            // coins picture at full scale.
            sprite = engine::Sprite::createWithSpriteFrameName("gui_coins.png");
        }
        break;
    }
    case kBonusPiece:
    {
        const EntityDefinition* entity = config != nullptr ? config->GetEntityDefinition(id) : nullptr;
        // A piece gets its picture only while its puzzle is active in this village; otherwise the
        // icon stays empty without a log.
        if (entity != nullptr && mpVillage != nullptr && mpVillage->IsPuzzleActive(id))
        {
            sprite = engine::Sprite::createWithSpriteFrameName(entity->GetGraphicName() + ".png");
            scale = 0.5f;
        }
        break;
    }
    default:
        engine::showMessageBox("Unhandled bonus type in BuildingMenu", "Required code update");
        return holder;
    }
    if (sprite == nullptr)
        return holder;
    sprite->setScale(scale);
    const engine::Size source = sprite->getSourceColorRect().size;
    // The holder itself is not scaled, so it takes the size as drawn: a 100 by 80 picture at 0.5
    // makes it 50 by 40.
    const engine::Size size(source.width * scale, source.height * scale);
    holder->setContentSize(size);
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    sprite->setPosition(size.width / 2.0f, size.height / 2.0f);
    holder->addChild(sprite);
    KVCounter* counter = KVCounter::create(amount, 3, 2);
    if (counter != nullptr)
    {
        counter->setAnchorPoint(engine::Vec2::ZERO);
        // Flush with the lower right corner; a counter wider than the picture sticks out to the
        // left.
        counter->setPosition(size.width - counter->getContentSize().width, 0.0f);
        holder->addChild(counter, 2);
    }
    return holder;
}

// Puts the arrow on the edge named by `anchor`, so the tooltip must have its final size. The exact
// float comparisons hold because init sets the anchors from the literals 0, 0.5 and 1.
void VillageBuildingMenu::AddTooltipArrow(engine::Node* tooltip, const engine::Vec2& anchor)
{
    engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("bonustime_tooltip_07.png");
    if (arrow == nullptr)
    {
        engine::log("VillageBuildingMenu: the tooltip arrow is missing");
        return;
    }
    const engine::Size size = tooltip->getContentSize();
    const float half = arrow->getContentSize().height / 2.0f;
    engine::Vec2 position(anchor.x * size.width, anchor.y * size.height);
    float rotation = 0.0f;
    if (anchor.x == 0.0f)
    {
        rotation = 90.0f;
        // Leaves 20 points of the arrow outside the edge. For an arrow 50 high, the centre sits 5
        // points inside and the tip ends at -20. The other edges use the same sum, mirrored where
        // needed.
        position.x += half - 20.0f;
    }
    else if (anchor.x == 1.0f)
    {
        rotation = -90.0f;
        position.x += 20.0f - half;
    }
    else if (anchor.y == 0.0f)
    {
        position.y += half - 20.0f;
    }
    else if (anchor.y == 1.0f)
    {
        rotation = 180.0f;
        position.y += 20.0f - half;
    }
    arrow->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    arrow->setPosition(position);
    arrow->setRotation(rotation);
    // Order 1 is over the background at 0 and under the texts at 2.
    tooltip->addChild(arrow, 1);
}

// Each call makes a new pair and overwrites both button fields, so visibility set on an earlier
// pair does not carry over. Swap stands above paint in a column and left of it in a row.
engine::Node* VillageBuildingMenu::CreateButtons(bool column)
{
    engine::Node* buttons = engine::Node::create();
    mpSwapButton = KVButton::create(2, "swap_icon.png", "", nullptr, 68.0f);
    mpPaintButton = KVButton::create(2, "paint_icon.png", "", nullptr, 68.0f);
    // Both places and the total size derive from the swap button, or from 68 by 68 without it. A
    // row of that size is 218 by 68.
    const engine::Size swap = mpSwapButton != nullptr ? mpSwapButton->getContentSize() : engine::Size(68.0f, 68.0f);
    const engine::Vec2 swapAt = column ? engine::Vec2(swap.width / 2.0f, swap.height / 2.0f + kButtonSpacing)
                                       : engine::Vec2(swap.width / 2.0f, swap.height / 2.0f);
    const engine::Vec2 paintAt = column ? engine::Vec2(swap.width / 2.0f, swap.height / 2.0f)
                                        : engine::Vec2(swap.width / 2.0f + kButtonSpacing, swap.height / 2.0f);
    for (auto [button, at] : {std::make_pair(mpSwapButton, swapAt), std::make_pair(mpPaintButton, paintAt)})
    {
        // A button that could not be made is skipped, but its place stays reserved in the size.
        if (button == nullptr)
            continue;
        button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        button->setPosition(at);
        buttons->addChild(button);
    }
    buttons->setContentSize(column ? engine::Size(swap.width, swap.height + kButtonSpacing)
                                   : engine::Size(swap.width + kButtonSpacing, swap.height));
    return buttons;
}

// Hiding the button also takes it out of the touches, since ButtonHit wants it visible, and keeps
// the tutorial's finger away.
void VillageBuildingMenu::SetPaintButtonVisible(bool visible)
{
    if (mpPaintButton != nullptr)
        mpPaintButton->setVisible(visible);
}

void VillageBuildingMenu::SetSwapButtonVisible(bool visible)
{
    if (mpSwapButton != nullptr)
        mpSwapButton->setVisible(visible);
}

// `point` must be in the space of mpButtons, the parent in which the buttons' boxes are expressed.
bool VillageBuildingMenu::ButtonHit(KVButton* button, const engine::Vec2& point) const
{
    return button != nullptr && button->isVisible() && button->getBoundingBox().containsPoint(point);
}

// Only shrinks the button and claims the touch; the callback waits for HandleTouchEnded.
bool VillageBuildingMenu::HandleTouchBegan(engine::Touch* touch)
{
    if (touch == nullptr || mpButtons == nullptr)
        return false;
    const engine::Vec2 point = mpButtons->convertTouchToNodeSpace(touch);
    for (KVButton* button : {mpPaintButton, mpSwapButton})
        if (ButtonHit(button, point))
        {
            button->SetContentScaledDown(true);
            return true;
        }
    return false;
}

// Goes by where the touch ends, not where it began: pressing swap and letting go over paint runs
// the paint callback.
bool VillageBuildingMenu::HandleTouchEnded(engine::Touch* touch)
{
    bool hit = false;
    if (touch != nullptr && mpButtons != nullptr)
    {
        const engine::Vec2 point = mpButtons->convertTouchToNodeSpace(touch);
        if (ButtonHit(mpPaintButton, point))
        {
            hit = true;
            RunAction(mfnPaintCallback);
        }
        else if (ButtonHit(mpSwapButton, point))
        {
            hit = true;
            RunAction(mfnSwapCallback);
        }
    }
    // Runs after the callback and also for a null touch, so a callback must leave this menu alive.
    fadeOutAndCleanup(true);
    return hit;
}

void VillageBuildingMenu::RunAction(const std::function<void()>& callback)
{
    // An unset callback plays no sound either, yet HandleTouchEnded still reports the hit.
    if (!callback)
        return;
    SoundPlayHook::PlaySound(kSwapPaintSound, false, 0.0f, 1.0f);
    callback();
}

void VillageBuildingMenu::fadeIn()
{
    // Keeps a second call from restarting the animation and posting the event again.
    if (isVisible())
        return;
    setVisible(true);
    // Grows from half size to 1.05 and settles at 1 within 0.2 seconds; the event is posted only
    // after that, when the menu stands at full size.
    setScale(0.5f);
    runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.05f), engine::ScaleTo::create(0.1f, 1.0f),
                                       engine::CallFunc::create([this] {
                                           postEvent("MRWEventVillageBuildingMenuFadingIn",
                                                     kMRWEventVillageBuildingMenuFadingIn,
                                                     new MRWEventData<VillageBuildingMenu*>(this));
                                       })));
}

void VillageBuildingMenu::fadeOutAndCleanup(bool remove)
{
    ::FadeOutAndCleanup(this, remove);
}

void VillageBuildingMenu::TutorialSuggestPainting()
{
    // Checks that no finger was made before. A call that returned early leaves the pointer null,
    // so a later one may still succeed.
    ENGINE_ASSERT(mpFingerPointer == nullptr);
    // A building the village does not let the player paint keeps its menu without a finger.
    if (mpPaintButton == nullptr || mpPaintButton->getParent() == nullptr || !mpPaintButton->isVisible())
        return;
    mpFingerPointer = FingerPointer::create(0, -40.0f);
    if (mpFingerPointer == nullptr)
        return;
    // The button sits inside mpButtons while the finger is a child of the menu, so the place goes
    // through world space into the menu's own.
    mpFingerPointer->setPosition(convertToNodeSpace(GetGlobalNodePosition(mpPaintButton)));
    // The highest order keeps the finger in front of the tooltip and the buttons.
    addChild(mpFingerPointer, INT_MAX);
    mpFingerPointer->setOpacity(0);
    mpFingerPointer->runAction(engine::EaseSineInOut::create(engine::FadeIn::create(0.3f)));
}
