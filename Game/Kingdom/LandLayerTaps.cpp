// The land layer's touches: what a tap or a long press reaches, the spoiler bubble of a spot
// with its start and rune actions, the caravan's travel target, building and entering villages,
// and leaving the map.
#include "Kingdom/LandLayer.h"
#include "Kingdom/PathCaravan.h"

#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/TimeManager.h"
#include "Foundation/TransitionCloudsZoomIn.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandBarrier.h"
#include "Kingdom/LandDecorSpot.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/LandSpotLabel.h"
#include "Kingdom/LandVillage.h"
#include "Progress/ChallengeManager.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "UI/EnterVillageNameData.h"
#include "UI/EntityBubble.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KVButton.h"
#include "UI/MathHelper.h"
#include "UI/NotificationBar.h"
#include "Village/VillageScene.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "director/Director.h"
#include "events/Touch.h"
#include "platform/MessageBox.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr int kStartSound = 88;
constexpr int kVillageNamedSound = 105;
constexpr int kRuneCurrency = 2;
constexpr int kRunesRefreshMask = 32;
constexpr int kCastleSpotType = 1;
constexpr float kBubbleMargin = 20.0f;
// Limits how far keepBodyOnScreen may slide a panel: the tail stays at least this far inside the
// body's side edge, and that limit wins over kBubbleMargin when both cannot be met.
constexpr float kBubbleTailInset = 30.0f;
// Measured in map root units, since showTaxCountdownBubble compares it with a distance between two
// points in that space.
constexpr float kNearTop = 150.0f;

Config* config()
{
    return Config::GetInstance();
}

std::string localisedText(const std::string& key)
{
    // Without a manager the key itself is shown, so callers always get a string to display.
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    return strings != nullptr ? strings->GetString(key) : key;
}

LandSpotDefinition* spotDefinition(int spotKey)
{
    // Null stands for both a missing config and whatever the config answers for an unknown key, so
    // callers need just one test before they read the definition.
    return config() != nullptr ? config()->GetLandSpotDefinition(spotKey) : nullptr;
}

void playSound(int soundId)
{
    // Zero or a negative id is silent, which lets a bubble sound of 0 from the spot table be
    // passed in unchecked.
    if (soundId > 0)
        SoundPlayHook::PlaySound(soundId, false, 0.0f, 1.0f);
}

// The touch in world space and in the map root's, where most map nodes stand: converting once
// keeps the hit test from inverting the root's transform for every node.
struct TouchPoint
{
    engine::Vec2 world;
    // Right only for nodes whose parent is mapRoot. hits() compares the parent pointer with
    // mapRoot to decide between this and a fresh conversion of the world point.
    engine::Vec2 inMap;
    const engine::Node* mapRoot;
};

// The node's bounding box in its parent's space holds the point. Map nodes are neither turned
// nor skewed, so their box is read off position, anchor, size and scale; others take the
// general transform.
bool hits(const engine::Node* node, const TouchPoint& point)
{
    // A node without a parent has no space to convert the point into, so it counts as not hit.
    if (node == nullptr || node->getParent() == nullptr)
        return false;
    const engine::Vec2 local =
        node->getParent() == point.mapRoot ? point.inMap : node->getParent()->convertToNodeSpace(point.world);
    if (node->getRotationSkewX() != 0.0f || node->getRotationSkewY() != 0.0f || node->getSkewX() != 0.0f ||
        node->getSkewY() != 0.0f || node->isIgnoreAnchorPointForPosition())
        return node->getBoundingBox().containsPoint(local);
    const engine::Size& size = node->getContentSize();
    const engine::Vec2& anchor = node->getAnchorPoint();
    // The content size is unscaled, so scale is applied by hand. A node at x 100 with width 40,
    // scale 2 and anchor 0.5 gets width 80 and left 60, and so covers 60 to 140.
    const float width = size.width * node->getScaleX();
    const float height = size.height * node->getScaleY();
    const float left = node->getPositionX() - anchor.x * width;
    const float bottom = node->getPositionY() - anchor.y * height;
    // A mirrored node has a negative width, which puts its left value on the right: x 100, width
    // 40, scale -1 and anchor 0.5 give left 120 and left + width 80. Taking min and max turns this
    // back into the range 80 to 120.
    return local.x >= std::min(left, left + width) && local.x <= std::max(left, left + width) &&
           local.y >= std::min(bottom, bottom + height) && local.y <= std::max(bottom, bottom + height);
}

// The spot table has no column of its own for these two: column 9 names the spot's dialog and
// column 10 the bubble's sound, 0 for none.
int spotDialogId(const LandSpotDefinition* definition)
{
    return definition->miValue2;
}

int spotBubbleSound(const LandSpotDefinition* definition)
{
    return definition->miValue3;
}

const char* bonusIcon(int kind)
{
    switch (kind)
    {
    case 1: return "gui_coins.png";
    case 2: return "gui_rune.png";
    default: return "gui_influence.png";
    }
}

// A bubble that hangs below its spot points up at it: its tail (the child standing on the
// bubble's point) moves to the top edge and turns over.
// A panel centred over a spot near the side would pass the screen's edge (a long translation of
// its button): its body moves along, its tail stays on the spot.
void keepBodyOnScreen(EntityBubble* bubble, float pointX, float windowWidth)
{
    // Assumes the panel is centred on pointX. With width 300, point 100 and window 1000, the left
    // edge would be at -50, so the body shifts by 70 and starts at 20. With the point at 20 the
    // wish is 150, but reach is 150 - 30 = 120, so the body stops there.
    const float half = bubble->getContentSize().width / 2;
    float shift = 0.0f;
    if (pointX - half < kBubbleMargin)
        shift = kBubbleMargin - (pointX - half);
    else if (pointX + half > windowWidth - kBubbleMargin)
        shift = windowWidth - kBubbleMargin - (pointX + half);
    // The tail stays under the body, clear of its rounded corners.
    const float reach = std::max(0.0f, half - kBubbleTailInset);
    // Reach is kept at zero or more because std::clamp needs its lower bound not above its upper
    // one. A panel narrower than twice the inset therefore does not move at all.
    shift = std::clamp(shift, -reach, reach);
    if (shift == 0.0f)
        return;
    for (engine::Node* child : bubble->getChildren())
    {
        auto* tail = dynamic_cast<engine::Sprite*>(child);
        // The tail is known only by being a sprite with anchor (0.5, 1). pointTailUp changes that
        // anchor, so this function has to run before it, or the tail would slide away from the
        // spot with the body.
        if (tail != nullptr && tail->getAnchorPoint() == engine::Vec2(0.5f, 1.0f))
            continue;
        child->setPositionX(child->getPositionX() + shift);
    }
}

void pointTailUp(EntityBubble* bubble)
{
    for (engine::Node* child : bubble->getChildren())
    {
        auto* tail = dynamic_cast<engine::Sprite*>(child);
        if (tail == nullptr || tail->getAnchorPoint() != engine::Vec2(0.5f, 1.0f))
            continue;
        // Flipping alone would leave the tail hanging from its old point. The anchor moves to its
        // bottom edge as well, and the tail then stands on the panel's top edge, overlapping it by
        // 2 units so that no gap shows.
        tail->setFlippedY(true);
        tail->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        tail->setPosition(engine::Vec2(tail->getPositionX(), bubble->getContentSize().height - 2.0f));
        return;
    }
}

} // namespace

// ---- Touches ----

void LandLayer::SetTouchEnabled(bool enabled)
{
    // Leaving is for good: a popup closing on the way out does not bring the touches back.
    if (enabled == mbTouchEnabled || (enabled && mbLeavingScene))
        return;
    // onTouchEnded does not test mbTouchEnabled, so a gesture in progress has to be dropped here.
    // Otherwise lifting the finger would still act on the object that was pressed before touches
    // went off.
    if (!enabled)
        onTouchCancelled(nullptr, nullptr);
    mbTouchEnabled = enabled;
}

void LandLayer::stopLongPress()
{
    // A non-null mpLongPressAction means the timer is still pending. onTouchMoved relies on this
    // too, so the pointer is cleared wherever the timer stops or fires.
    if (mpLongPressAction == nullptr)
        return;
    stopAction(mpLongPressAction);
    mpLongPressAction = nullptr;
}

void LandLayer::removeTaxBubble()
{
    if (mpTaxBubble == nullptr)
        return;
    // A visible bubble fades out and removes itself, any other node is taken out at once. The
    // pointer is dropped in both cases, so a new bubble can be shown while the old one is still
    // fading.
    auto* bubble = dynamic_cast<EntityBubble*>(mpTaxBubble);
    if (bubble != nullptr && bubble->isVisible())
        bubble->fadeOutAndCleanup(true);
    else
        mpTaxBubble->removeFromParentAndCleanup(true);
    mpTaxBubble = nullptr;
}

bool LandLayer::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    if (!mbTouchEnabled || touch == nullptr || mpMapRoot == nullptr)
        return false;
    // The old timer goes first, because its pointer is about to be overwritten and it could then
    // no longer be stopped; it would fire for the new touch.
    stopLongPress();
    mpLongPressAction = runAction(engine::Sequence::create(engine::DelayTime::create(kLongPressDelay),
                                                           engine::CallFunc::create([this] { onLongPress(); }),
                                                           nullptr));
    const engine::Vec2 location = touch->getLocation();
    // Kept in map root space, where onTouchMoved measures the slop and where the tax bubble is
    // placed.
    mTouchStart = mpMapRoot->convertToNodeSpace(location);
    const TouchPoint world{location, mTouchStart, mpMapRoot};
    mpTouchedObject = nullptr;
    mpTouchedDecorSpot = nullptr;

    // In this mode only decoration markers can be touched. The long-press timer still runs, and
    // when it fires it clears the touched spot, so holding too long does not count as a tap.
    if (miTouchMode == 1)
    {
        for (const auto& entry : mDecorSpotMarkers)
        {
            if (entry.first->getTouchRect().containsPoint(mTouchStart))
            {
                mpTouchedObject = entry.first;
                mpTouchedDecorSpot = entry.first;
                break;
            }
        }
        return true;
    }

    // The first hit wins, so the order of these loops is the priority between overlapping nodes.
    // Barriers, villages and labels count only at full opacity; while they fade, the touch falls
    // through to what is tested next.
    for (const auto& entry : mBarriers)
    {
        if (entry.second->getOpacity() == 255 && hits(entry.second, world))
        {
            mpTouchedObject = entry.second;
            return true;
        }
    }
    if (mpCaravan != nullptr && isCaravanTappable() && hits(mpCaravan, world))
    {
        mpTouchedObject = mpCaravan;
        return true;
    }
    for (EntityGraphicalRepresentation* graphic : mvPaintableCastleGraphics)
    {
        if (hits(graphic, world))
        {
            // Any painted part of the castle stands for the whole, so the castle's one graphic is
            // stored instead of the part. onTouchEnded therefore tests all the parts again.
            mpTouchedObject = findCastleGraphic();
            return true;
        }
    }
    for (const auto& entry : mVillages)
    {
        if (entry.second->getOpacity() == 255 && hits(entry.second, world))
        {
            mpTouchedObject = entry.second;
            return true;
        }
    }
    // A label is only reached by a long press, for its village's tax bubble.
    for (const auto& entry : mSpotLabels)
    {
        if (entry.second->getOpacity() == 255 && hits(entry.second, world))
        {
            mpTouchedObject = entry.second;
            return true;
        }
    }
    for (const auto& entry : mSpots)
    {
        if (hits(entry.second, world))
        {
            mpTouchedObject = entry.second;
            return true;
        }
    }
    for (const auto& entry : mPlacedDecorations)
    {
        if (hits(entry.second, world))
        {
            // The hit is tested on the placed node, but the decoration spot that owns it is what
            // gets stored. onTouchEnded uses it as the key to find the placed node again.
            mpTouchedObject = entry.first;
            mpTouchedDecorSpot = entry.first;
            return true;
        }
    }
    // The touch is kept even when nothing was hit, because lifting it is what onTouchEnded turns
    // into an empty tap.
    return true;
}

void LandLayer::onTouchMoved(engine::Touch* touch, engine::Event*)
{
    if (mpLongPressAction == nullptr || touch == nullptr || mpMapRoot == nullptr)
        return;
    // Moving too far only cancels the long press. The touched object stays, so a barrier, spot or
    // village can still be clicked after a drag. Both points are in map space, so the slop on the
    // screen changes with the map's scale.
    const engine::Vec2 point = mpMapRoot->convertToNodeSpace(touch->getLocation());
    if (point.distance(mTouchStart) > kLongPressSlop)
        stopLongPress();
}

void LandLayer::onLongPress()
{
    // Called by the sequence itself at its end, so there is nothing to stop; only the pointer must
    // go, or stopLongPress would later use an action that is done.
    mpLongPressAction = nullptr;
    removeTaxBubble();
    engine::Ref* touched = mpTouchedObject;
    // Clearing the target keeps the lift that follows from clicking the same object again. In mode
    // 0 that lift is then handled as an empty tap.
    mpTouchedObject = nullptr;
    mpTouchedDecorSpot = nullptr;
    if (!mbTouchEnabled || touched == nullptr)
        return;
    if (auto* village = dynamic_cast<LandVillage*>(touched))
    {
        showTaxCountdownBubble(village);
    }
    else if (dynamic_cast<EntityGraphicalRepresentation*>(touched) != nullptr)
    {
        onCastleClicked();
    }
    else if (auto* label = dynamic_cast<LandSpotLabel*>(touched))
    {
        // Labels and villages share the spot key, so the label leads to its village. A spot whose
        // village does not stand yet shows nothing.
        const auto village = mVillages.find(label->miId);
        if (village != mVillages.end())
            showTaxCountdownBubble(village->second);
    }
}

void LandLayer::onTouchEnded(engine::Touch* touch, engine::Event*)
{
    removeTaxBubble();
    // The target is copied and cleared before any handler runs, so nothing from this gesture is
    // left for the next one, whichever return is taken below.
    engine::Ref* touched = mpTouchedObject;
    LandDecorSpot* decorSpot = mpTouchedDecorSpot;
    mpTouchedObject = nullptr;
    mpTouchedDecorSpot = nullptr;
    stopLongPress();
    if (touch == nullptr || mpMapRoot == nullptr)
        return;
    const engine::Vec2 point = mpMapRoot->convertToNodeSpace(touch->getLocation());
    const TouchPoint world{touch->getLocation(), point, mpMapRoot};

    if (miTouchMode == 1)
    {
        // The finger must also lift inside the marker's rectangle, so sliding off it cancels the
        // tap.
        if (decorSpot != nullptr && decorSpot->getTouchRect().containsPoint(point))
            onDecorationClicked(decorSpot);
        return;
    }
    if (miTouchMode != 0)
        return;
    if (touched == nullptr)
    {
        onEmptyTap();
        return;
    }
    if (auto* barrier = dynamic_cast<LandBarrier*>(touched))
    {
        onBarrierClicked(barrier);
        return;
    }
    // Compared by identity rather than by type. An empty target has already returned above, so a
    // null mpCaravan cannot match here.
    if (touched == mpCaravan)
    {
        onCaravanClicked(mpCaravan);
        return;
    }
    if (auto* spot = dynamic_cast<LandSpot*>(touched))
    {
        onSpotClicked(spot);
        return;
    }
    if (dynamic_cast<EntityGraphicalRepresentation*>(touched) != nullptr)
    {
        for (EntityGraphicalRepresentation* graphic : mvPaintableCastleGraphics)
        {
            if (hits(graphic, world))
            {
                onCastleClicked();
                return;
            }
        }
        return;
    }
    // While mbVillageTapBlocked is set, the test below stops before onVillageClicked, so the tap
    // neither runs that click nor enters the village.
    if (auto* village = dynamic_cast<LandVillage*>(touched))
    {
        // A tap that took the village's tax does not also enter it.
        if (!mbVillageTapBlocked && onVillageClicked(village))
            enterVillage(village, {});
        return;
    }
    if (decorSpot != nullptr)
    {
        // Looked up afresh, as the decoration may have been removed or replaced while the finger
        // was down; then the tap does nothing.
        const auto placed = mPlacedDecorations.find(decorSpot);
        if (placed != mPlacedDecorations.end() && hits(placed->second, world))
            onDecorationClicked(decorSpot);
    }
}

void LandLayer::onTouchCancelled(engine::Touch*, engine::Event*)
{
    removeTaxBubble();
    stopLongPress();
    mpTouchedObject = nullptr;
    mpTouchedDecorSpot = nullptr;
}

void LandLayer::onEmptyTap()
{
    if (mpNotificationBar != nullptr && mpNotificationBar->GetState() == NotificationBar::kShown)
        mpNotificationBar->hide();
    hideVillageSpoilerBubble();
    showKingdomUi();
}

bool LandLayer::isCaravanTappable() const
{
    if (mpLandSave == nullptr)
        return false;
    // While a trip is on (-1 means none) and its challenges are not all done, the caravan can be
    // tapped if the target has a definition. Once they are done, or without a trip, it can be
    // tapped only if some barrier is the current spot. A missing challenge manager counts as not
    // done.
    if (mpLandSave->miTravellingToSpot != -1)
    {
        const ChallengeManager* challenges = ChallengeManager::GetInstance();
        // An empty list is not complete.
        const bool allComplete = challenges != nullptr && challenges->AreAllCaravanChallengesCompleted();
        if (!allComplete)
            return spotDefinition(mpLandSave->miTravellingToSpot) != nullptr;
    }
    for (const auto& entry : mBarriers)
    {
        if (getSpotState(entry.first) == LandSpotState::Current)
            return true;
    }
    return false;
}

void LandLayer::showTaxCountdownBubble(LandVillage* village)
{
    TimeManager* time = TimeManager::GetInstance();
    if (village == nullptr || time == nullptr || mpLandDefinition == nullptr || mpMapRoot == nullptr)
        return;
    // The countdown belongs to one village of one land. With no timer running under this tag there
    // is nothing to count down, and no bubble appears.
    const std::uint64_t tag = VillageBonusTag(mpLandDefinition->miId, village->miId, 4);
    if (!time->IsEventRunning(tag))
        return;
    const LandSpotDefinition* spot = spotDefinition(village->miId);
    const VillageDefinition* definition =
        spot != nullptr && spot->HasVillage() && config() != nullptr ? config()->GetVillageDefinition(spot->miVillageId)
                                                                     : nullptr;
    // Without a village definition the bubble still appears, with kind 0, which bonusIcon turns
    // into the influence icon, and an amount of 0.
    const int kind = definition != nullptr ? definition->GetBonusDropKind() : 0;
    const int amount = definition != nullptr ? definition->GetBonusDropAmount() : 0;
    const int secondsLeft = std::max(0, static_cast<int>(time->GetTimeLeft(tag)));
    const engine::Director* director = engine::Director::getInstance();
    const float visibleTop = director->getVisibleOrigin().y + director->getVisibleSize().height;
    // The screen's top is brought into map space because the touch is stored there. With the top
    // at 900 and a touch at 800 the distance is 100, below 150, so the bubble hangs under the
    // finger.
    const float topInMap = mpMapRoot->convertToNodeSpace(engine::Vec2(0.0f, visibleTop)).y;
    const bool nearTop = topInMap - mTouchStart.y < kNearTop;

    engine::Node* content = engine::Node::create();
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(bonusIcon(kind));
    engine::Label* label = KVButton::CreateLabel("+" + std::to_string(std::max(0, amount)) + "  " +
                                                 FormatTimeLeft(secondsLeft, true, true, true));
    float width = 0.0f;
    float height = 0.0f;
    if (icon != nullptr)
    {
        icon->setAnchorPoint(engine::Vec2::ZERO);
        content->addChild(icon);
        // The width grows as parts are added, so the label starts right after the icon: an icon 40
        // wide puts it at 46, and a label 100 wide makes the content 146. Without an icon the
        // label starts at 0.
        width = icon->getContentSize().width + 6.0f;
        height = icon->getContentSize().height;
    }
    if (label != nullptr)
    {
        label->setTextColor(engine::Color4B(99, 63, 39, 255));
        label->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        height = std::max(height, label->getContentSize().height);
        label->setPosition(engine::Vec2(width, height / 2));
        content->addChild(label);
        width += label->getContentSize().width;
    }
    content->setContentSize(engine::Size(width, height));
    const Profile* profile = Profile::GetInstance();
    const std::string title = profile != nullptr && spot != nullptr ? profile->GetVillageName(spot->miVillageId) : "";
    EntityBubble* bubble = EntityBubble::createPanel(title, content, nullptr);
    if (bubble == nullptr)
        return;
    // Must come before mpTaxBubble is overwritten, or the old bubble would stay on the map with
    // nothing pointing to it.
    removeTaxBubble();
    // Near the top the bubble hangs below the finger instead of standing over it.
    bubble->setPosition(nearTop ? mTouchStart - engine::Vec2(0.0f, bubble->getContentSize().height) : mTouchStart);
    mpMapRoot->addChild(bubble, std::numeric_limits<int>::max());
    bubble->popIn();
    mpTaxBubble = bubble;
}

// ---- Spots and the spoiler bubble ----

void LandLayer::onSpotClicked(LandSpot* spot)
{
    if (spot == nullptr)
        return;
    const int key = spot->miId;
    const bool barrier = mBarriers.count(key) > 0;
    // A second tap on the spot whose bubble is open closes it. An open barrier never gets a
    // bubble: the caravan sets off at once. A barrier in state None does nothing, while other
    // spots in that state still show their bubble with the waiting line. States not listed ignore
    // the tap.
    switch (getSpotState(key))
    {
    case LandSpotState::TravelTarget:
        hideVillageSpoilerBubble();
        onCaravanClicked(mpCaravan);
        break;
    case LandSpotState::Open:
        if (mpSpoilerBubble != nullptr && miSpoilerSpotId == key)
            hideVillageSpoilerBubble();
        else if (barrier)
        {
            playSound(kStartSound);
            setTravelTarget(key);
        }
        else
            showVillageSpoilerBubble(key);
        break;
    case LandSpotState::None:
        if (mpSpoilerBubble != nullptr && miSpoilerSpotId == key)
            hideVillageSpoilerBubble();
        else if (!barrier)
            showVillageSpoilerBubble(key);
        break;
    default:
        break;
    }
}

void LandLayer::showVillageSpoilerBubble(int spotKey)
{
    // Read before hiding, which clears the pointer. It decides whether the new bubble waits 0.2
    // for the old one to go.
    const bool wasOpen = mpSpoilerBubble != nullptr;
    hideVillageSpoilerBubble();
    const auto found = mSpots.find(spotKey);
    LandSpotDefinition* definition = spotDefinition(spotKey);
    if (found == mSpots.end() || definition == nullptr || mpMapRoot == nullptr)
        return;
    LandSpot* spot = found->second;

    const bool unlockedByRunes = mpLandSave != nullptr && mpLandSave->IsSpotUnlockedByRunes(spotKey);
    // Runes replace the requirements: once a spot is unlocked this way, its next bubble offers the
    // start button instead of the price.
    const bool startAllowed = areSpotRequirementsMet(spotKey) || unlockedByRunes;
    std::function<void()> action;
    // The action stays empty unless the spot is open and no other is in progress. An empty action
    // selects the waiting text below, so the choice of button and the choice of action cannot
    // disagree.
    if (getSpotState(spotKey) == LandSpotState::Open && isNoSpotInProgress())
    {
        if (startAllowed)
            action = [this, spotKey] { startSpot(spotKey); };
        else
            action = [this, spotKey] { unlockSpotByRunes(spotKey); };
    }

    // The body: the start or rune button when there is an action, else a line on the wait.
    engine::Node* content = nullptr;
    if (action)
    {
        const std::string text = startAllowed ? localisedText("spoiler_send_caravan")
                                              : localisedText("unlock_village_with_runes") + "  " +
                                                    std::to_string(definition->GetRunePrice());
        // The action is copied into the button's callback, since the local one is gone by the time
        // the button is pressed.
        KVButton* button = KVButton::create(2, startAllowed ? "" : "gui_rune.png", text,
                                            [action](engine::Ref*) { action(); }, 0.0f);
        if (button != nullptr)
        {
            engine::Menu* menu = engine::Menu::create();
            menu->setContentSize(button->getContentSize());
            button->setAnchorPoint(engine::Vec2::ZERO);
            button->setPosition(engine::Vec2::ZERO);
            menu->addChild(button);
            menu->setPosition(engine::Vec2::ZERO);
            content = menu;
        }
    }
    else
    {
        engine::Label* wait = KVButton::CreateLabel(localisedText("spoiler_wait"));
        if (wait != nullptr)
            wait->setTextColor(engine::Color4B(99, 63, 39, 255));
        content = wait;
    }
    const std::string title = definition->msName.empty() ? std::string() : localisedText(definition->msName);
    EntityBubble* bubble = EntityBubble::createPanel(title, content, nullptr);
    if (bubble == nullptr)
        return;

    engine::Director* director = engine::Director::getInstance();
    const engine::Size window = director->getWinSize();
    const engine::Vec2 centre = spot->getParent()->convertToWorldSpace(spot->getPosition());
    // Direction 4 stands above a spot in the lower half, 3 hangs below one in the upper half. With
    // a window 1000 high and a spot at 300 it is 4 with 700 of room: a bubble 600 tall fits within
    // 680, one 690 tall goes to the side.
    int direction = mpMapRoot->convertToWorldSpace(spot->getPosition()).y < window.height / 2 ? 4 : 3;
    const engine::Size size = bubble->getContentSize();
    const float room = direction == 4 ? window.height - centre.y : centre.y;
    engine::Vec2 position;
    if (size.height > room - kBubbleMargin)
    {
        const float sideRoom = std::max(centre.x, window.width - centre.x);
        direction = size.width < sideRoom - kBubbleMargin ? 1 : 2;
        position = direction == 1 ? centre + engine::Vec2(50.0f, 10.0f) : centre - engine::Vec2(50.0f, 10.0f);
        // Kept on the screen: the bubble stands on its point, so only its top may overflow.
        const float overflow = position.y + size.height - window.height;
        // Example: a bubble 700 tall placed at 500 in a window 1000 high runs over by 200 and is
        // lowered to 300.
        if (overflow > 0)
            position.y -= overflow;
        // The lower limit is applied last and so wins: a bubble taller than the window keeps its
        // bottom on the screen and runs over the top.
        position.y = std::max(position.y, 0.0f);
    }
    else
    {
        // The position is the bubble's bottom point, so hanging below the spot needs its whole
        // height taken off too: a spot at 700 and a height of 200 give 470, with the top at 670,
        // 30 under the spot.
        position = direction == 4 ? centre + engine::Vec2(0.0f, 30.0f) : centre - engine::Vec2(0.0f, 30.0f + size.height);
        keepBodyOnScreen(bubble, position.x, window.width);
    }
    if (direction == 3)
        pointTailUp(bubble);
    miSpoilerDirection = direction;
    engine::Node* host = mpScene != nullptr ? static_cast<engine::Node*>(mpScene) : this;
    // Everything so far is in world space. The bubble hangs on the scene, or on this layer without
    // one, and not on the map root, so its position is converted for that host.
    bubble->setPosition(host->convertToNodeSpace(position));
    host->addChild(bubble, kSpoilerBubbleZ);
    mpSpoilerBubble = bubble;

    mpMapRoot->stopActionByTag(kSpoilerSequenceTag);
    const int sound = spotBubbleSound(definition);
    engine::Action* sequence = engine::Sequence::create(
        engine::DelayTime::create(wasOpen ? 0.2f : 0.0f), engine::CallFunc::create([this, sound] {
            // The sequence runs on the map root, not on the bubble, so the bubble may be gone or
            // the scene may be on its way out by the time the delay ends.
            if (mbLeavingScene || mpSpoilerBubble == nullptr)
                return;
            playSound(sound);
            mpSpoilerBubble->popIn();
            postEvent("VillageSpoilerShown", kMRWEventVillageSpoilerShown);
        }),
        nullptr);
    // The tag has to be set before the run, as hideVillageSpoilerBubble stops a waiting pop-in by
    // tag alone.
    sequence->setTag(kSpoilerSequenceTag);
    mpMapRoot->runAction(sequence);
    miSpoilerSpotId = spotKey;
}

void LandLayer::hideVillageSpoilerBubble()
{
    if (mpSpoilerBubble == nullptr)
        return;
    // A pop-in still waiting for the old bubble would otherwise fire on the next one, too early
    // and with the wrong sound.
    if (mpMapRoot != nullptr)
        mpMapRoot->stopActionByTag(kSpoilerSequenceTag);
    // A bubble that has not popped in yet has nothing to shrink.
    if (mpSpoilerBubble->isVisible())
        mpSpoilerBubble->fadeOutAndCleanup(true);
    else
        mpSpoilerBubble->removeFromParentAndCleanup(true);
    mpSpoilerBubble = nullptr;
    // Cleared together with the pointer. onSpotClicked reads both to tell whether a tap should
    // close the bubble or open one.
    miSpoilerSpotId = -1;
}

void LandLayer::startSpot(int spotKey)
{
    const LandSpotDefinition* definition = spotDefinition(spotKey);
    DialogDefinition* dialog =
        definition != nullptr && config() != nullptr ? config()->GetDialogDefinition(spotDialogId(definition)) : nullptr;
    if (dialog != nullptr && MRWEventManager::GetInstance() != nullptr)
    {
        // The same callback is given for both slots of the dialog data, so the trip starts
        // whichever of them is called. The refresh and the hiding below do not wait for it, and
        // setTravelTarget refreshes the spots again when it runs.
        const auto start = [this, spotKey] {
            playSound(kStartSound);
            setTravelTarget(spotKey);
        };
        sendEvent(new MRWEventDisplayDialog("Displaying dialog notification", kMRWEventDisplayingDialogNotification,
                                            new DisplayDialogData(dialog, -1, start, start)));
    }
    else
    {
        playSound(kStartSound);
        setTravelTarget(spotKey);
    }
    refreshSpots(true);
    hideVillageSpoilerBubble();
}

void LandLayer::unlockSpotByRunes(int spotKey)
{
    const LandSpotDefinition* definition = spotDefinition(spotKey);
    Profile* profile = Profile::GetInstance();
    if (definition != nullptr && profile != nullptr)
    {
        // A negative price from the table becomes 0, so spending can never add runes. Having
        // exactly the price is enough: 5 runes at a price of 5 go through.
        const int price = std::max(0, definition->GetRunePrice());
        if (profile->GetCurrencyAmount(kRuneCurrency) < price)
        {
            if (mpScene != nullptr)
                mpScene->ShowPopupForMoreCurrency(static_cast<CurrencyType>(kRuneCurrency));
        }
        else
        {
            profile->SpendCurrency(kRuneCurrency, price);
            postEvent("UpdateTopBar", kMRWEventUpdateTopBar, new ActionIntBoolData(kRunesRefreshMask, true));
            if (mpLandSave != nullptr)
                mpLandSave->UnlockSpotByRunes(spotKey);
            refreshSpots(true);
        }
    }
    // Closed after a purchase and after a refusal alike. The button was chosen when the bubble was
    // built, so only a new bubble can show the start button.
    hideVillageSpoilerBubble();
}

void LandLayer::saveProfileAndLand()
{
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    // The land and the profile are written inside one transaction, as they hold parts of the same
    // progress. Without a save manager both are still written, just without the bracket around
    // them.
    if (saves != nullptr)
        saves->startSaveTransaction();
    SaveLand();
    if (Profile* profile = Profile::GetInstance())
        profile->Save();
    if (saves != nullptr)
        saves->finishSaveTransaction();
}

void LandLayer::setTravelTarget(int spotKey)
{
    if (Profile* profile = Profile::GetInstance())
        profile->ObstacleIndex = 0;
    if (mpLandSave != nullptr)
    {
        // The obstacle index is held in the profile and in the land save, and both restart at 0.
        // These fields are set before the caravan is spawned so that the spawn cannot work from
        // the previous trip.
        mpLandSave->miCurrentObstacleIndex = 0;
        mpLandSave->miTravellingToSpot = spotKey;
    }
    spawnWalkingCaravanToCurrentObstacle();
    if (mpLandSave != nullptr)
        mpLandSave->SetSpotState(spotKey, static_cast<int>(LandSpotState::TravelTarget));
    // Comes after the spot's state is set, so the save already holds the new target and its
    // TravelTarget state together.
    saveProfileAndLand();
    refreshSpots(true);
}

// ---- Villages ----

void LandLayer::tryToBuildVillageOnSpot(LandSpot* spot)
{
    if (spot == nullptr || mpScene == nullptr)
        return;
    const int key = spot->miId;
    const LandSpotDefinition* definition = spotDefinition(key);
    const int villageId = definition != nullptr ? definition->miVillageId : -1;
    // Captures the key, not a village pointer: the refresh below may change the villages before
    // the name is given, so the village is looked up when the callback runs.
    auto* data = new EnterVillageNameData(villageId, [this, key] {
        playSound(kVillageNamedSound);
        const auto village = mVillages.find(key);
        if (village != mVillages.end())
            enterVillage(village->second, {});
    });
    // When the popup is not accepted, no state changes at all. The spot is remembered, and
    // onPopupDestroyed starts the whole attempt again.
    if (!mpScene->TryToAddPopup(KVPopupTypeEnterVillageName, data, false))
    {
        miPendingSpotId = key;
        return;
    }
    if (mpLandSave != nullptr)
        mpLandSave->SetSpotState(key, static_cast<int>(LandSpotState::Current));
    if (mpCaravan != nullptr)
    {
        mpCaravan->removeFromParentAndCleanup(true);
        mpCaravan = nullptr;
    }
    // The state is Current and the caravan gone before this refresh, so the map is redrawn from
    // the new situation. The save comes last and includes the village status.
    refreshSpots(true);
    if (Profile* profile = Profile::GetInstance())
        profile->SetVillageStatus(villageId, 1);
    saveProfileAndLand();
}

void LandLayer::enterVillage(LandVillage* village, std::vector<MRWEvent*> events)
{
    const LandSpotDefinition* spot = village != nullptr ? spotDefinition(village->miId) : nullptr;
    VillageDefinition* definition =
        spot != nullptr && spot->HasVillage() && config() != nullptr ? config()->GetVillageDefinition(spot->miVillageId)
                                                                     : nullptr;
    if (definition == nullptr)
    {
        // This method owns the events it is given, so they must be freed on the path where no
        // scene will take them.
        for (MRWEvent* event : events)
            delete event;
        engine::showMessageBox("Invalid village!", "LandSpot::enter");
        return;
    }
    // The scene may never be built (a second request, a scene that is left another way): the
    // events stay owned here until the builder hands them on.
    auto pending = std::make_shared<std::vector<std::unique_ptr<MRWEvent>>>();
    for (MRWEvent* event : events)
        pending->emplace_back(event);
    village->retain();
    // Pairs the retain above with one release when the last copy of the builder goes, so the
    // village outlives a rebuild of the map while bonus drops are still being collected.
    auto keep = std::shared_ptr<LandVillage>(village, [](LandVillage* v) { v->release(); });
    changeScene([keep, definition, pending]() -> engine::Scene* {
        const engine::Vec2 point = keep->getParent() != nullptr
                                       ? keep->getParent()->convertToWorldSpace(keep->getPosition())
                                       : keep->getPosition();
        return TransitionCloudsZoomIn::create(
            [point, definition, pending]() -> engine::Scene* {
                engine::log("%f %f", point.x, point.y);
                definition->PreprocessEntities();
                const Profile* profile = Profile::GetInstance();
                const int id = definition->GetId();
                // Read before the scene is created and again after it, as creating it may change
                // the status. The event is left out only when the village turns finished in
                // between: 2 then 3 sends nothing, while 2 then 2 and 3 then 3 both send it.
                const bool finishedBefore = profile != nullptr && profile->GetVillageStatus(id) >= 3;
                VillageScene* scene = VillageScene::create(definition, 1, 1, nullptr);
                if (scene == nullptr)
                    return nullptr;
                const bool finishedNow = profile != nullptr && profile->GetVillageStatus(id) >= 3;
                if (finishedBefore || !finishedNow)
                    scene->SendOrQueueEvent(new MRWEventShowEndlessChallenges(
                        "ShowEndlessChallenges", kMRWEventShowEndlessChallenges, new MRWEventData<int>(id)));
                for (std::unique_ptr<MRWEvent>& event : *pending)
                    scene->SendOrQueueEvent(event.release());
                // Each release left a null pointer behind. Clearing them means a second run of the
                // builder would hand on nothing instead of nulls.
                pending->clear();
                return scene;
            },
            point, 5.0f);
    });
}

void LandLayer::changeScene(std::function<engine::Scene*()> builder)
{
    // One way out: a second request while leaving (a double tap, a back key) is dropped.
    if (mbLeavingScene)
        return;
    if (mpScene != nullptr)
        mpScene->SetNotificationsAllowed(false);
    if (mbTouchEnabled)
    {
        onTouchCancelled(nullptr, nullptr);
        mbTouchEnabled = false;
    }
    // Set before the collecting starts. From here SetTouchEnabled refuses to turn touches on, and
    // a delayed spoiler bubble does not pop in.
    mbLeavingScene = true;
    hideVillageSpoilerBubble();
    // Saving waits for the drops so that they are part of the save, and the next scene is built
    // only afterwards. An empty builder just collects and saves; a null scene leaves the current
    // one running.
    collectAllBonusDrops([this, builder] {
        saveProfileAndLand();
        if (!builder)
            return;
        if (engine::Scene* next = builder())
            engine::Director::getInstance()->replaceScene(next);
    });
}

void LandLayer::enterLastVillage(const std::string& text)
{
    const Profile* profile = Profile::GetInstance();
    if (profile == nullptr || config() == nullptr)
        return;
    int villageId = -1;
    // Status comes before age: the newest village with status 1 wins over a newer one with 3 or 4.
    // With history 5, 8, 9 and statuses 3, 1, 3 the answer is 8.
    for (int status : {1, 3, 4})
    {
        const auto found = std::find_if(profile->VillagesHistory.rbegin(), profile->VillagesHistory.rend(),
                                        [profile, status](int id) { return profile->GetVillageStatus(id) == status; });
        if (found != profile->VillagesHistory.rend())
        {
            villageId = *found;
            break;
        }
    }
    if (villageId == -1 && mpLandSave != nullptr)
    {
        // Used when the history gives nothing. The loop does not stop at a match, so the last
        // fitting spot in the map's order is taken; village 1 is passed over here.
        for (const auto& entry : mpLandSave->mmSpotsStates)
        {
            const LandSpotState state = static_cast<LandSpotState>(entry.second);
            if (state != LandSpotState::Current && state != LandSpotState::Finished &&
                state != LandSpotState::FinishedCaravanLeft)
                continue;
            const LandSpotDefinition* definition = spotDefinition(entry.first);
            if (definition != nullptr && definition->HasVillage() && definition->miVillageId != 1)
                villageId = definition->miVillageId;
        }
    }
    if (villageId == -1)
        return;
    const LandSpotDefinition* spot = config()->GetLandSpotDefinitionOfVillage(villageId);
    if (spot == nullptr)
        return;
    const auto village = mVillages.find(spot->miSpotKey);
    if (village == mVillages.end())
        return;
    // The event is created only after the checks above, because enterVillage takes ownership and
    // an earlier return would have no one to free it.
    enterVillage(village->second,
                 {new MRWEventOpenRoyalQuests("open royal quests", kMRWEventOpenRoyalQuests,
                                              new MRWEventData<std::pair<std::string, std::int32_t>>({text, 0}))});
}

void LandLayer::onPopupDestroyed()
{
    if (miPendingSpotId == -1)
        return;
    const auto found = mSpots.find(miPendingSpotId);
    // The request stays pending when its spot is not on the map, so a later popup closing can try
    // again.
    if (found == mSpots.end())
        return;
    // Cleared before the retry, since tryToBuildVillageOnSpot sets it again if its popup is turned
    // down once more. Clearing it afterwards would lose that request.
    miPendingSpotId = -1;
    if (mBarriers.count(found->first) > 0)
        tryToSetupAtBarrier(found->second);
    else
        tryToBuildVillageOnSpot(found->second);
}
