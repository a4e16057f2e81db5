// The land layer's taxes: finished villages and the castle pay on timers; a due tax shows an
// exclamation mark, and a tap on it throws a bonus drop that flies to its counter. Drops on the
// map are kept in the land save until they arrive, so a drop left lying reappears next time.
#include "Kingdom/LandLayer.h"

#include "Config/BonusDropInfo.h"
#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/TimeManager.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandDecorSpot.h"
#include "Kingdom/LandVillage.h"
#include "Online/SystemNotificationsManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "UI/BonusDrop.h"
#include "UI/EntityBubble.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KVButton.h"
#include "UI/KVScene.h"
#include "UI/PNManager.h"
#include "UI/PaintPopupData.h"
#include "UI/TopBar.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// The kind sits in a timer tag. A payment and its herald share land and spot, so their numbers
// must differ; onTimeEvent acts on the two drop kinds and lets the heralds pass.
constexpr int kVillageDrop = 4;
constexpr int kVillageHerald = 7;
constexpr int kCastleDrop = 9;
constexpr int kCastleHerald = 11;
constexpr int kCastleSpotType = 1;
// Marks the exclamation among the castle picture's children. Showing, hiding and removing the mark
// find it by this number, so no pointer to it is kept.
constexpr int kCastleMarkerTag = 160;
constexpr int kTopZOrder = INT_MAX;
constexpr float kCollectAllDelay = 0.9f;

bool isFinished(LandSpotState state)
{
    return state == LandSpotState::Finished || state == LandSpotState::FinishedCaravanLeft;
}

// Null when there is no config, no such spot, or a spot without a village. The spot stays null
// without a config, so one test covers both pointers.
const VillageDefinition* villageOfSpot(int spotKey)
{
    const Config* config = Config::GetInstance();
    const LandSpotDefinition* spot = config != nullptr ? config->GetLandSpotDefinition(spotKey) : nullptr;
    if (spot == nullptr || !spot->HasVillage())
        return nullptr;
    return config->GetVillageDefinition(spot->miVillageId);
}

int dropTypeForCurrency(int currency)
{
    if (currency == 1)
        return BonusDropInfo::kCoins;
    if (currency == 2)
        return BonusDropInfo::kRunes;
    return BonusDropInfo::kInfluence;
}

// Matches a drop's own copy with its stored copy by value. The coordinates are compared exactly,
// so a position changed in either copy means no match.
bool sameDrop(const BonusDropInfo& a, const BonusDropInfo& b)
{
    return a.miDropType == b.miDropType && a.miCount == b.miCount && a.miParameter == b.miParameter &&
           a.mfX == b.mfX && a.mfY == b.mfY;
}

void saveTime()
{
    if (TimeManager* time = TimeManager::GetInstance())
        time->Save(false);
}

} // namespace

// ---- Timers ----

void LandLayer::scheduleVillageBonusDrop(int spotKey)
{
    TimeManager* time = TimeManager::GetInstance();
    const VillageDefinition* village = villageOfSpot(spotKey);
    // With a negative interval no timer starts, and a running one is left alone. Zero passes this
    // test, unlike the one in onVillageClicked, which asks for more than zero.
    if (time == nullptr || village == nullptr || mpLandDefinition == nullptr || village->GetBonusDropInterval() < 0)
        return;
    const int interval = village->GetBonusDropInterval();
    const int landId = mpLandDefinition->miId;
    // A timer already running starts over.
    for (const int kind : {kVillageDrop, kVillageHerald})
    {
        time->RemoveEvent(VillageBonusTag(landId, spotKey, kind));
        time->AddEventIn(interval, VillageBonusTag(landId, spotKey, kind), false);
    }
    time->Save(false);
    scheduleBonusDropNotification(static_cast<float>(interval));
}

// Clears a village's schedule in three places: the two timers, the system notification and the
// queued banner. They are handled separately, so one absent manager does not stop the others from
// being cleared.
void LandLayer::cancelVillageBonusDrop(int spotKey)
{
    if (mpLandDefinition == nullptr)
        return;
    const int landId = mpLandDefinition->miId;
    const std::uint64_t drop = VillageBonusTag(landId, spotKey, kVillageDrop);
    if (TimeManager* time = TimeManager::GetInstance())
    {
        time->RemoveEvent(drop);
        time->RemoveEvent(VillageBonusTag(landId, spotKey, kVillageHerald));
        time->Save(false);
    }
    if (SystemNotificationsManager* notifications = SystemNotificationsManager::GetInstance())
        notifications->cancelNotificationWithTag(drop);
    const LandSpotDefinition* spot = Config::GetInstance() != nullptr
                                         ? Config::GetInstance()->GetLandSpotDefinition(spotKey)
                                         : nullptr;
    PNManager* banners = PNManager::GetInstance();
    if (banners != nullptr && spot != nullptr)
    {
        const int place = banners->GetQueuePositionOfIntNotification(spot->miVillageId);
        if (place >= 1)
            banners->RemoveNotifications(PNManager::kNotificationVillageTaxes, place);
    }
}

// Returns true when this land has dealt with the event. Heralds and events tagged for another land
// get false and change nothing here.
bool LandLayer::onTimeEvent(std::uint64_t tag, bool)
{
    if (mpLandDefinition == nullptr)
        return false;
    // The low 32 bits hold the kind, the next 16 the spot key and the top 16 the land id. A tag of
    // 0x0003000C00000004 is kind 4, spot 12, land 3.
    const int kind = static_cast<int>(tag & 0xFFFFFFFFu);
    const int landId = mpLandDefinition->miId;
    if (kind == kVillageDrop && static_cast<int>((tag >> 48) & 0xFFFF) == (landId & 0xFFFF))
    {
        onVillageBonusDropReady(static_cast<int>((tag >> 32) & 0xFFFF));
        return true;
    }
    // Another land's castle may have listeners of its own.
    if (kind == kCastleDrop && tag == CastleBonusTag(landId, kCastleDrop))
    {
        onCastleBonusDropReady();
        return true;
    }
    return false;
}

// A spot without a village node is passed over. The next timer does not start here but when the
// tax is tapped, so an untapped tax does not pile up.
void LandLayer::onVillageBonusDropReady(int spotKey)
{
    const auto found = mVillages.find(spotKey);
    if (found == mVillages.end())
        return;
    LandVillage* village = found->second;
    village->showExclamation();
    if (miTouchMode == 1)
        village->hideMarker();
}

// ---- Villages ----

bool LandLayer::onVillageClicked(LandVillage* village)
{
    if (village == nullptr)
        return false;
    const int spotKey = village->miId;
    const LandSpotState state = getSpotState(spotKey);
    // A village on the map always has a state; a damaged save may have lost it.
    if (state == LandSpotState::None)
    {
        engine::log("LandLayer::onVillageClicked: spot %i has no state in the land save; the tap is ignored", spotKey);
        return false;
    }
    // A tax is due when its exclamation is in the overlay layer; the timer is not asked. The tag
    // is the spot key plus an offset, so villages can share that layer. This must be read before
    // removeMarker runs below.
    const bool due = mpVillageOverlayLayer != nullptr &&
                     mpVillageOverlayLayer->getChildByTag(spotKey + LandVillage::kExclamationTagOffset) != nullptr;
    if (isFinished(state) && due)
    {
        spawnBonusDrop(spotKey);
        // Must come before the new schedule below; after it, this call would remove the fresh
        // timers.
        cancelVillageBonusDrop(spotKey);
        village->removeMarker();
        const VillageDefinition* definition = villageOfSpot(spotKey);
        const ChallengeManager* challenges = ChallengeManager::GetInstance();
        const auto* endless =
            challenges != nullptr && definition != nullptr ? challenges->GetChallengeList(2, definition->GetId()) : nullptr;
        if ((endless == nullptr || endless->empty()) && mbNoCaravanActive)
            village->showQuestionMark();
        if (definition != nullptr && definition->GetBonusDropInterval() > 0)
            scheduleVillageBonusDrop(spotKey);
        // Comes after spawnBonusDrop, which put the drop into the land save's list, so the waiting
        // drop is written too.
        SaveLand();
        return false;
    }
    return state == LandSpotState::Current || isFinished(state);
}

void LandLayer::spawnBonusDrop(int spotKey)
{
    const VillageDefinition* village = villageOfSpot(spotKey);
    const auto node = mVillages.find(spotKey);
    if (village == nullptr || node == mVillages.end())
    {
        engine::log("LandLayer::spawnBonusDrop: spot %i has no village to pay taxes", spotKey);
        return;
    }
    const BonusDropInfo info(dropTypeForCurrency(village->GetBonusDropKind()), village->GetBonusDropAmount(),
                             node->second->getPosition(), -1, false);
    addBonusDrop(info);
}

// ---- Castle ----

EntityGraphicalRepresentation* LandLayer::findCastleGraphic() const
{
    const auto spot = mDecorSpotsByType.find(kCastleSpotType);
    if (spot == mDecorSpotsByType.end())
        return nullptr;
    const auto placed = mPlacedDecorations.find(spot->second);
    return placed != mPlacedDecorations.end() ? placed->second : nullptr;
}

void LandLayer::onCastleBonusDropReady()
{
    showCastleExclamation();
}

// Puts up one mark at most: an existing child with the tag ends the call, even if
// hideCastleExclamation has made it invisible.
void LandLayer::showCastleExclamation()
{
    EntityGraphicalRepresentation* castle = findCastleGraphic();
    if (castle == nullptr || castle->getChildByTag(kCastleMarkerTag) != nullptr)
        return;
    SamAnim::SamAnimNode* mark =
        SamAnim::SamAnimNode::Create(engine::FileUtils::getInstance()->fullPathForFilename("Animations/exclamation.sam"));
    if (mark == nullptr)
    {
        engine::log("LandLayer::showCastleExclamation: Animations/exclamation.sam cannot be opened");
        return;
    }
    mark->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Size size = castle->getContentSize();
    // Centres the mark on the castle's upper edge: a picture of 200 by 150 gets it at (100, 150),
    // in the castle's own coordinates.
    mark->setPosition(engine::Vec2(size.width / 2.0f, size.height));
    mark->PlaySection("01", true);
    mark->setVisible(miTouchMode != 1);
    castle->addChild(mark, kTopZOrder, kCastleMarkerTag);
}

// Keeps the mark as a child, so showCastleExclamation still counts it as present;
// removeCastleExclamation is what makes room for a new one.
void LandLayer::hideCastleExclamation()
{
    if (EntityGraphicalRepresentation* castle = findCastleGraphic())
        if (engine::Node* mark = castle->getChildByTag(kCastleMarkerTag))
            mark->setVisible(false);
}

void LandLayer::removeCastleExclamation()
{
    if (EntityGraphicalRepresentation* castle = findCastleGraphic())
        if (engine::Node* mark = castle->getChildByTag(kCastleMarkerTag))
            mark->removeFromParentAndCleanup(true);
}

// Without a finished timer the tap opens the bubble with the time left. Readiness is read from the
// timer, not from the mark as with villages, so a castle whose mark failed to load still pays.
void LandLayer::onCastleClicked()
{
    if (miTouchMode == 1 || mpLandDefinition == nullptr)
        return;
    TimeManager* time = TimeManager::GetInstance();
    const std::uint64_t castle = CastleBonusTag(mpLandDefinition->miId, kCastleDrop);
    if (time == nullptr || !time->IsEventFinished(castle))
    {
        showCastleTaxBubble();
        return;
    }
    spawnCastleBonusDrop();
    removeCastleExclamation();
    // Removes the finished event that let this tap pay, so the next tap does not find it again.
    restartCastleTaxTimer();
    SaveLand();
    if (PNManager* banners = PNManager::GetInstance())
        banners->RemoveNotifications(PNManager::kNotificationCastleRunes, 1);
}

// Clears the old timers even when the castle pays nothing, so that a stale one does not come due.
// New ones start when both amount and interval are above zero; the save at the end keeps either
// outcome.
void LandLayer::restartCastleTaxTimer()
{
    TimeManager* time = TimeManager::GetInstance();
    if (time == nullptr || mpLandDefinition == nullptr)
        return;
    const int landId = mpLandDefinition->miId;
    const std::uint64_t castle = CastleBonusTag(landId, kCastleDrop);
    if (SystemNotificationsManager* notifications = SystemNotificationsManager::GetInstance())
        notifications->cancelNotificationWithTag(castle);
    time->RemoveEvent(castle);
    time->RemoveEvent(CastleBonusTag(landId, kCastleHerald));
    if (miCastleTaxAmount > 0 && miCastleTaxInterval > 0)
    {
        time->AddEventIn(miCastleTaxInterval, castle, false);
        time->AddEventIn(miCastleTaxInterval, CastleBonusTag(landId, kCastleHerald), false);
        scheduleBonusDropNotification(static_cast<float>(miCastleTaxInterval));
    }
    saveTime();
}

void LandLayer::spawnCastleBonusDrop()
{
    const EntityGraphicalRepresentation* castle = findCastleGraphic();
    const engine::Vec2 at = castle != nullptr ? castle->getPosition() : mTouchStart;
    addBonusDrop(BonusDropInfo(BonusDropInfo::kRunes, miCastleTaxAmount, at, -1, false));
}

// The last entry of the spot's history counts as the built castle: a history of 5, 8, 9 gives the
// definition of 9. An empty or absent history gives null.
const CastleEntityDefinition* LandLayer::getBuiltCastle() const
{
    const Config* config = Config::GetInstance();
    const auto spot = mDecorSpotsByType.find(kCastleSpotType);
    if (config == nullptr || mpLandSave == nullptr || spot == mDecorSpotsByType.end())
        return nullptr;
    const std::vector<int>* history = mpLandSave->GetSpotHistory(spot->second->miId);
    return history != nullptr && !history->empty() ? config->GetCastleEntityDefinition(history->back()) : nullptr;
}

// A castle from getBuiltCastle also proves that the land save exists, so the colours are read
// below without another test.
bool LandLayer::openCastlePaint()
{
    const CastleEntityDefinition* castle = getBuiltCastle();
    if (castle == nullptr || mpScene == nullptr)
        return false;
    auto* painted = const_cast<CastleEntityDefinition*>(castle);
    return mpScene->TryToAddPopup(KVPopupTypePaint,
                                  new PaintPopupData(static_cast<BaseEntity*>(painted), mpLandSave->mCastleRoofColor,
                                                     mpLandSave->mCastleWallsColor),
                                  false);
}

// Builds one row from left to right: castle picture, amount with time, rune, paint button. `width`
// and `height` track the space used so far, and a piece that cannot be created takes none.
void LandLayer::showCastleTaxBubble()
{
    if (mpMapRoot == nullptr || mpLandSave == nullptr || mpLandDefinition == nullptr)
        return;
    if (mpTaxBubble != nullptr)
    {
        mpTaxBubble->removeFromParentAndCleanup(true);
        // Cleared at once, because the returns further down would otherwise leave the member
        // pointing at a removed bubble.
        mpTaxBubble = nullptr;
    }
    mpLandSave->RefreshAvailableDecors();
    const Config* config = Config::GetInstance();
    const CastleEntityDefinition* last = getBuiltCastle();
    if (last == nullptr)
        return;

    // The castle in its colours, what it pays and when.
    engine::Node* content = engine::Node::create();
    // The castle found above also proves that the config exists, so `config` needs no test of its
    // own.
    EntityGraphicalRepresentation* picture = config->CreateEntityGraphicalRepresentation(last, true);
    float width = 0.0f;
    float height = 0.0f;
    if (picture != nullptr)
    {
        picture->SetPrimaryColor(mpLandSave->mCastleRoofColor);
        picture->SetSecondaryColor(mpLandSave->mCastleWallsColor);
        const engine::Size size = picture->getContentSize();
        // Shrinks tall pictures to a height of 80 and leaves smaller ones alone: 300 by 200 is
        // scaled by 0.4 to 120 by 80.
        const float scale = size.height > 80.0f ? 80.0f / size.height : 1.0f;
        picture->setScale(scale);
        picture->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        content->addChild(picture);
        width = size.width * scale;
        height = size.height * scale;
    }
    const TimeManager* time = TimeManager::GetInstance();
    const std::uint64_t castle = CastleBonusTag(mpLandDefinition->miId, kCastleDrop);
    const long left = time != nullptr && time->IsEventRunning(castle) ? static_cast<long>(time->GetTimeLeft(castle)) : 0L;
    char text[64];
    // The hours are not wrapped into days: 3725 seconds give 01:02:05, and 360000 give 100:00:00.
    // A timer that is not running shows 00:00:00.
    std::snprintf(text, sizeof text, "+%i  %02ld:%02ld:%02ld", miCastleTaxAmount, left / 3600, left / 60 % 60, left % 60);
    if (engine::Label* label = engine::Label::createWithSystemFont(text, "DejaVu Sans", 22))
    {
        label->setTextColor(engine::Color4B(99, 63, 39, 255));
        label->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        label->setPosition(engine::Vec2(width + 10.0f, height / 2.0f));
        if (engine::Sprite* rune = engine::Sprite::createWithSpriteFrameName("gui_rune.png"))
        {
            rune->setScale(0.6f);
            rune->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
            // The label starts 10 after the picture, and the rune 4 after the label. With a
            // picture 120 wide, a label of 90 and a rune of 24 after scaling, they start at 130
            // and 224, and the row ends at 248.
            rune->setPosition(engine::Vec2(width + 14.0f + label->getContentSize().width, height / 2.0f));
            content->addChild(rune);
            width += rune->getContentSize().width * 0.6f + 4.0f;
        }
        content->addChild(label);
        width += 10.0f + label->getContentSize().width;
        height = std::max(height, label->getContentSize().height);
    }
    // The bubble is the layer's child: the icon cannot outlive it.
    if (KVButton* paint = KVButton::create(2, "paint_icon.png", "", [this](engine::Ref*) { openCastlePaint(); }, 68.0f))
    {
        engine::Menu* menu = engine::Menu::create();
        const engine::Size size = paint->getContentSize();
        paint->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        paint->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        menu->addChild(paint);
        menu->setContentSize(size);
        menu->setAnchorPoint(engine::Vec2::ZERO);
        // Centres the button in the row: 60 high in a row of 80 sits at 10. A button taller than
        // the row starts at 0 and raises the row's height.
        menu->setPosition(engine::Vec2(width + 10.0f, std::max(0.0f, (height - size.height) / 2)));
        content->addChild(menu);
        width += 10.0f + size.width;
        height = std::max(height, size.height);
    }
    content->setContentSize(engine::Size(width, height));
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    const std::string title = strings != nullptr ? strings->GetString(last->GetNameKey()) : last->GetNameKey();
    EntityBubble* bubble = EntityBubble::createPanel(title, content, last);
    if (bubble == nullptr)
        return;
    bubble->setPosition(mTouchStart);
    mpMapRoot->addChild(bubble, kTopZOrder);
    // A castle near the top of the screen would push the panel past it: the panel comes down.
    const engine::Director* director = engine::Director::getInstance();
    // Keeps a margin of 10: origin 0 and height 720 give 710. With a top bar, the margin is added
    // back so that the bar is given the real edge, then taken off its answer: 640 becomes 630.
    float visibleTop = director->getVisibleOrigin().y + director->getVisibleSize().height - 10.0f;
    // The top bar stands over the map: the panel stays below it, where its words can be read.
    if (const TopBar* bar = mpScene != nullptr ? mpScene->GetTopBar() : nullptr)
        visibleTop = bar->GetLowestEdge(visibleTop + 10.0f) - 10.0f;
    // The limit is in world coordinates, while the bubble's box is in those of the map root, so
    // its upper edge is converted before the comparison.
    const float top = mpMapRoot->convertToWorldSpace(engine::Vec2(0.0f, bubble->getBoundingBox().getMaxY())).y;
    if (top > visibleTop)
        bubble->setPositionY(bubble->getPositionY() - (top - visibleTop));
    bubble->popIn();
    mpTaxBubble = bubble;
}

// ---- Drops ----

BonusDrop* LandLayer::addBonusDrop(const BonusDropInfo& info)
{
    if (mpBonusDropsLayer == nullptr)
        return nullptr;
    BonusDrop* drop = BonusDrop::create(nullptr, new BonusDropInfo(info), 1);
    if (drop == nullptr)
    {
        engine::log("LandLayer: a bonus drop of type %i has no picture; its %i are not dropped", info.miDropType,
                    info.miCount);
        return nullptr;
    }
    // A drop flies out of the layer to the bars and may still be flying when the layer goes.
    std::weak_ptr<int> alive = mpLifeToken;
    drop->mCollectedCallback = [this, alive](BonusDrop* collected) {
        // The token is tested before the callback touches the layer through `this`; once it has
        // expired, the callback does nothing.
        if (!alive.expired())
            onBonusDropCollected(collected);
    };
    drop->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    drop->setPosition(info.GetPosition());
    mpBonusDropsLayer->addChild(drop);
    drop->SetState(BonusDropState::Bounce);
    if (mpLandSave != nullptr)
    {
        // A stored entry is recognised by its address, not its value. respawnStoredBonusDrops
        // passes entries of the list itself: they must not be added twice, and a push_back would
        // also break the loop walking the list. Two equal new drops are both stored.
        bool stored = false;
        for (const auto& saved : mpLandSave->mvBonusDrops)
            stored = stored || (saved != nullptr && saved.get() == &info);
        if (!stored)
            mpLandSave->mvBonusDrops.push_back(std::make_unique<BonusDropInfo>(info));
    }
    return drop;
}

// Takes the drop out of the land save, then writes land and profile inside one cloud save
// transaction. Without a cloud save manager both are still saved, just without the transaction.
void LandLayer::onBonusDropCollected(BonusDrop* drop)
{
    if (drop == nullptr || drop->GetInfo() == nullptr)
        return;
    const BonusDropInfo& info = *drop->GetInfo();
    if (mpLandSave != nullptr)
    {
        auto& saved = mpLandSave->mvBonusDrops;
        for (auto it = saved.begin(); it != saved.end(); ++it)
            if (*it != nullptr && sameDrop(**it, info))
            {
                // Erasing invalidates the iterator, so the loop must end here. With two drops
                // alike, one collection removes one entry and the other stays stored.
                saved.erase(it);
                break;
            }
    }
    if (info.miDropType == BonusDropInfo::kRunes)
        postEvent("MRWEventType::kMRWEventRunesCollectedFromTaxesOnKingdom", kMRWEventRunesCollectedFromTaxesOnKingdom,
                  new MRWEventData<int>(info.miCount));
    if (mbAskForRating)
    {
        mbAskForRating = false;
        if (mpScene != nullptr)
            mpScene->TryToAddPopup(KVPopupTypeRateGame, nullptr, true);
    }
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    if (saves != nullptr)
        saves->startSaveTransaction();
    SaveLand();
    if (Profile* profile = Profile::GetInstance())
        profile->Save();
    if (saves != nullptr)
        saves->finishSaveTransaction();
}

// Relies on addBonusDrop leaving the list unchanged for entries already in it. An entry whose drop
// cannot be created stays stored. The event is posted once after the loop, whatever the number of
// drops.
void LandLayer::respawnStoredBonusDrops()
{
    if (mpLandSave == nullptr || mpLandSave->mvBonusDrops.empty())
        return;
    for (const auto& saved : mpLandSave->mvBonusDrops)
        if (saved != nullptr)
            addBonusDrop(*saved);
    postEvent("MRWEventType::kMRWEventBonusesSpawnedFromVillage", kMRWEventBonusesSpawnedFromVillage);
}

// `then` runs at once when the layer is empty and after the delay otherwise. Without a `then`
// there is no wait, and touches stay as they are.
void LandLayer::collectAllBonusDrops(std::function<void()> then)
{
    if (mpBonusDropsLayer == nullptr || mpBonusDropsLayer->getChildrenCount() == 0)
    {
        if (then)
            then();
        return;
    }
    // Collecting takes a drop out of the layer: walk a copy.
    const auto children = mpBonusDropsLayer->getChildren();
    for (engine::Node* child : children)
        if (auto* drop = dynamic_cast<BonusDrop*>(child))
            if (drop->GetState() == BonusDropState::Bounce)
                drop->SetState(BonusDropState::Collect);
    // The list is emptied right away, not as the drops arrive, so their callbacks find none of
    // these entries left to erase.
    if (mpLandSave != nullptr)
        mpLandSave->mvBonusDrops.clear();
    if (!then)
        return;
    // Remembers whether touches were on: a layer that had them off must not get them switched on
    // after the wait.
    const bool touches = mbTouchEnabled;
    if (touches)
        SetTouchEnabled(false);
    runAction(engine::Sequence::create(engine::DelayTime::create(kCollectAllDelay),
                                       engine::CallFunc::create([this, touches, then] {
                                           // Touches come back before `then` runs, so `then` can
                                           // switch them off again and have the last word.
                                           if (touches)
                                               SetTouchEnabled(true);
                                           then();
                                       })));
}
