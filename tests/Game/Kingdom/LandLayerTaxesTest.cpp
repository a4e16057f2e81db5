/*
 * Checks the taxes that finished villages and the castle pay on the kingdom map, from the timer
 * that makes them due to the currency in the profile. landWithTaxes prepares the land file and the
 * save before it makes the layer, because the layer starts its tax timers while it is created. The
 * tests then end a timer by hand, tap the village or the castle, and let time pass with runFor
 * while the drop flies. A drop is followed in three places: as a node on the drops layer, as a
 * record in the save and as an amount in the profile.
 */
#include "LandStage.h"

#include "Config/BonusDropInfo.h"
#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Kingdom/LandDecorSpot.h"
#include "Kingdom/LandVillage.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "UI/BonusDrop.h"
#include "UI/EntityGraphicalRepresentation.h"

#include "director/Director.h"
#include "scene/Scene.h"

#include <memory>
#include <vector>

using namespace landsupport;

namespace {

// The save takes spot states as plain ints, so the enum values are cast once here.
constexpr int kCurrent = static_cast<int>(LandSpotState::Current);
constexpr int kFinished = static_cast<int>(LandSpotState::Finished);
constexpr int kOpen = static_cast<int>(LandSpotState::Open);

// Records events for as long as the object lives: the constructor registers it and the destructor
// takes it out again, so no event reaches a dead stack object. Events sent before it is made are
// missed, so a test has to create it ahead of the step it watches.
class Seen : public MRWEventListener
{
public:
    Seen() { RegisterEvents(); }
    ~Seen() override { unregisterFromAllEvents(this); }
    void RegisterEvents() override
    {
        registerForEvent(this, kMRWEventRunesCollectedFromTaxesOnKingdom);
        registerForEvent(this, kMRWEventBonusesSpawnedFromVillage);
    }
    bool HandleEvent(const MRWEvent& event) override
    {
        // Two event types are registered, so whatever is not the respawn event is the runes event.
        // One without an int payload adds nothing to taxRunes, and the test's comparison of the
        // list would fail.
        if (event.GetType() == kMRWEventBonusesSpawnedFromVillage)
            ++respawned;
        else if (const auto* amount = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
            taxRunes.push_back(amount->GetValue());
        return false;
    }
    int respawned = 0;
    std::vector<int> taxRunes;
};

class LandTaxesTest : public LandStage
{
protected:
    // Spot 1 in progress, 2 and 3 finished (their villages pay runes and influence), the castle
    // (entity 1) built on the castle's decoration spot.
    LandLayer* landWithTaxes(bool castle = true)
    {
        LandFile file = smallLand();
        file.add("decors", "{\"decorSpotId\":1,\"decorSpotType\":1,\"transformation\":{\"x\":300,\"y\":400,\"depth\":7}}");
        _land->write(file);
        LandSave* land = save();
        // Emptied first, so that the three states set next are the whole table.
        land->mmSpotsStates.clear();
        land->SetSpotState(1, kCurrent);
        land->SetSpotState(2, kFinished);
        land->SetSpotState(3, kFinished);
        if (castle)
            land->mmSpotsDecorsHistory[1] = {1};
        land->Serialize();
        return makeLayer();
    }
    static TimeManager* time() { return TimeManager::GetInstance(); }
    // Picks the drops out of the layer's children by type. The pointers are not owned and hold
    // only until the drop is collected, so the tests call this again after each step instead of
    // keeping the list.
    static std::vector<BonusDrop*> drops(LandLayer* layer)
    {
        std::vector<BonusDrop*> found;
        for (engine::Node* child : layer->mpBonusDropsLayer->getChildren())
            if (auto* drop = dynamic_cast<BonusDrop*>(child))
                found.push_back(drop);
        return found;
    }
    static const VillageDefinition* village(int id) { return Config::GetInstance()->GetVillageDefinition(id); }
};

TEST_F(LandTaxesTest, ADueVillagePaysOnATapAndTheNextTapEntersIt)
{
    LandLayer* layer = landWithTaxes();
    LandVillage* two = layer->mVillages.at(2);
    const int interval = village(2)->GetBonusDropInterval();
    ASSERT_GT(interval, 0);
    // The tag names land 1, spot 2 and the kind of timer: 4 is the village's tax, 7 its herald.
    ASSERT_TRUE(time()->IsEventRunning(LandLayer::VillageBonusTag(1, 2, 4))) << "started with the layer";
    EXPECT_TRUE(layer->onVillageClicked(two)) << "nothing due yet: the village is entered";

    // Ending the timer by hand stands for waiting out the interval. The exclamation mark appears
    // within this call, without a frame being run.
    time()->FinishEventNow(LandLayer::VillageBonusTag(1, 2, 4));
    EXPECT_TRUE(two->hasExclamation());
    // The return value tells the caller whether to enter the village: false means the tap was used
    // up by the tax.
    EXPECT_FALSE(layer->onVillageClicked(two)) << "the tap takes the tax";
    EXPECT_FALSE(two->hasExclamation());
    ASSERT_EQ(drops(layer).size(), 1u);
    const BonusDrop* drop = drops(layer)[0];
    EXPECT_EQ(drop->GetInfo()->miDropType, BonusDropInfo::kRunes);
    EXPECT_EQ(drop->GetInfo()->miCount, village(2)->GetBonusDropAmount());
    EXPECT_EQ(drop->getPosition(), two->getPosition());
    EXPECT_EQ(drop->GetState(), BonusDropState::Bounce);
    // Both timers start again at the tap, with the full interval, and do not wait for the drop to
    // arrive.
    EXPECT_FLOAT_EQ(time()->GetTimeLeft(LandLayer::VillageBonusTag(1, 2, 4)), static_cast<float>(interval));
    EXPECT_FLOAT_EQ(time()->GetTimeLeft(LandLayer::VillageBonusTag(1, 2, 7)), static_cast<float>(interval));
    ASSERT_EQ(save()->mvBonusDrops.size(), 1u) << "kept until it arrives";
    EXPECT_TRUE(layer->onVillageClicked(two)) << "a second tap enters";

    // Made after the tap but before the drop arrives, because the runes event comes with the
    // arrival. The balance is read at the same point, so the difference below is this one payment.
    Seen seen;
    const int runes = Profile::GetInstance()->GetCurrencyAmount(2);
    // Nobody taps the drop: it collects itself within these 2.4 seconds, and its record leaves the
    // save along with it.
    runFor(2.4f);
    EXPECT_TRUE(drops(layer).empty());
    EXPECT_EQ(Profile::GetInstance()->GetCurrencyAmount(2), runes + village(2)->GetBonusDropAmount());
    EXPECT_TRUE(save()->mvBonusDrops.empty());
    EXPECT_EQ(seen.taxRunes, std::vector<int>{village(2)->GetBonusDropAmount()});

    // A village in progress is entered; an open spot's is not.
    EXPECT_TRUE(layer->onVillageClicked(layer->mVillages.at(1)));
    // The state changes in the save under a living layer, without a refresh. The next tap must
    // already follow it, so the click has to read the save and not a copy made at creation.
    save()->SetSpotState(3, kOpen);
    EXPECT_FALSE(layer->onVillageClicked(layer->mVillages.at(3)));
    // A village the save has lost is ignored with a line in the log.
    save()->mmSpotsStates.erase(3);
    EXPECT_FALSE(layer->onVillageClicked(layer->mVillages.at(3)));
    EXPECT_EQ(logCount("spot 3 has no state in the land save"), 1);
}

TEST_F(LandTaxesTest, AVillageTaxCurrencyBeyondCoinsAndRunesPaysInfluence)
{
    LandLayer* layer = landWithTaxes();
    // Guards the premise: currency kind 3 is neither coins nor runes, and has to come out as an
    // influence drop.
    ASSERT_EQ(village(3)->GetBonusDropKind(), 3);
    time()->FinishEventNow(LandLayer::VillageBonusTag(1, 3, 4));
    layer->onVillageClicked(layer->mVillages.at(3));
    ASSERT_EQ(drops(layer).size(), 1u);
    EXPECT_EQ(drops(layer)[0]->GetInfo()->miDropType, BonusDropInfo::kInfluence);
    // Another land's timers are not this layer's.
    time()->AddEventIn(5, LandLayer::VillageBonusTag(2, 2, 4), false);
    // Spot and kind are the same as for this land's village 2, and just the land number differs. A
    // handler that ignored the land part of the tag would mark the wrong village here.
    time()->FinishEventNow(LandLayer::VillageBonusTag(2, 2, 4));
    EXPECT_FALSE(layer->mVillages.at(2)->hasExclamation());
}

TEST_F(LandTaxesTest, TheCastlePaysItsRunesWhenDueAndOtherwiseShowsItsCountdown)
{
    LandLayer* layer = landWithTaxes();
    EntityGraphicalRepresentation* castle = layer->findCastleGraphic();
    ASSERT_NE(castle, nullptr);
    // The castle's tags carry the land and the kind but no spot: 9 is its tax timer, 11 its
    // herald.
    const std::uint64_t tag = LandLayer::CastleBonusTag(1, 9);
    ASSERT_GT(layer->miCastleTaxAmount, 0);
    ASSERT_GT(layer->miCastleTaxInterval, 0);

    layer->onCastleClicked();
    EXPECT_TRUE(drops(layer).empty());
    ASSERT_NE(layer->mpTaxBubble, nullptr) << "not due: the countdown";
    // The bubble hangs on the map root, so it moves with the map and not with the screen.
    EXPECT_EQ(layer->mpTaxBubble->getParent(), layer->mpMapRoot);

    // Another land's castle is left to its own listeners.
    time()->AddEventIn(5, LandLayer::CastleBonusTag(2, 9), false);
    time()->FinishEventNow(LandLayer::CastleBonusTag(2, 9));
    EXPECT_FALSE(layer->isCastleMarkerVisible());

    time()->FinishEventNow(tag);
    EXPECT_TRUE(layer->isCastleMarkerVisible());
    // 160 is the tag under which the castle graphic carries its marker. The marker is a child, so
    // its position is in the castle's own space: half the width and the full height give the
    // middle of the top edge.
    engine::Node* mark = castle->getChildByTag(160);
    EXPECT_EQ(mark->getPosition(), engine::Vec2(castle->getContentSize().width / 2, castle->getContentSize().height));
    layer->hideCastleExclamation();
    EXPECT_FALSE(layer->isCastleMarkerVisible());
    layer->showCastleExclamation();

    // Build mode keeps the castle's taps for building.
    layer->miTouchMode = 1;
    // The tax is due at this point and the tap still yields nothing. It is not lost either: the
    // same tap pays below, once the mode is back to 0.
    layer->onCastleClicked();
    EXPECT_TRUE(drops(layer).empty());
    layer->miTouchMode = 0;

    layer->onCastleClicked();
    ASSERT_EQ(drops(layer).size(), 1u);
    EXPECT_EQ(drops(layer)[0]->GetInfo()->miDropType, BonusDropInfo::kRunes);
    EXPECT_EQ(drops(layer)[0]->GetInfo()->miCount, layer->miCastleTaxAmount);
    EXPECT_EQ(drops(layer)[0]->getPosition(), castle->getPosition());
    EXPECT_EQ(castle->getChildByTag(160), nullptr);
    EXPECT_FLOAT_EQ(time()->GetTimeLeft(tag), static_cast<float>(layer->miCastleTaxInterval));
    EXPECT_FLOAT_EQ(time()->GetTimeLeft(LandLayer::CastleBonusTag(1, 11)), static_cast<float>(layer->miCastleTaxInterval));

    // A castle that pays nothing gets no new timer after its collection.
    time()->FinishEventNow(tag);
    // Set after the timer has ended, so the tax counts as due and the tap takes the collecting
    // path with an amount of zero.
    layer->miCastleTaxAmount = 0;
    layer->onCastleClicked();
    EXPECT_FALSE(time()->HasEvent(tag));
    // The herald was started again by the earlier collection and is still running before this tap,
    // so it has to be removed too, not just left unstarted.
    EXPECT_FALSE(time()->HasEvent(LandLayer::CastleBonusTag(1, 11)));
}

TEST_F(LandTaxesTest, DropsLeftLyingComeBackAndLeavingCollectsThemAllInNinetyHundredths)
{
    {
        LandFile file = smallLand();
        _land->write(file);
        // The records go straight into the save, as if an earlier visit had ended with two drops
        // on the ground.
        save()->mvBonusDrops.push_back(std::make_unique<BonusDropInfo>(BonusDropInfo::kCoins, 7, engine::Vec2(200, 300), -1, false));
        save()->mvBonusDrops.push_back(std::make_unique<BonusDropInfo>(BonusDropInfo::kRunes, 3, engine::Vec2(400, 300), -1, false));
        save()->Serialize();
    }
    // Has to exist before the layer, which sends the respawn event while it is created: one event
    // for both drops together.
    Seen seen;
    LandLayer* layer = makeLayer();
    ASSERT_EQ(drops(layer).size(), 2u);
    EXPECT_EQ(seen.respawned, 1);
    EXPECT_EQ(save()->mvBonusDrops.size(), 2u) << "the same records, not doubled";

    bool left = false;
    // The records leave the save at once, although the callback waits for the flight, so a drop
    // already on its way cannot come back with the next layer. Touches stay off until the callback
    // has run.
    layer->collectAllBonusDrops([&left] { left = true; });
    EXPECT_TRUE(save()->mvBonusDrops.empty());
    EXPECT_FALSE(left);
    EXPECT_FALSE(layer->mbTouchEnabled);
    // The two runs bracket the 0.9 seconds: at 0.85 the callback is still pending, at 0.95 it has
    // run.
    runFor(0.85f);
    EXPECT_FALSE(left);
    runFor(0.1f);
    EXPECT_TRUE(left);
    EXPECT_TRUE(layer->mbTouchEnabled);

    // Nothing on the map: at once.
    runFor(2.0f);
    bool now = false;
    // With no drop to wait for, the callback runs inside the call itself, so no frame is needed
    // before the check.
    layer->collectAllBonusDrops([&now] { now = true; });
    EXPECT_TRUE(now);
}

TEST_F(LandTaxesTest, TheRatingIsAskedOnceAfterTheNextDropAndADropOutlivingItsLayerStillPays)
{
    LandLayer* layer = landWithTaxes();
    layer->mbAskForRating = true;
    time()->FinishEventNow(LandLayer::VillageBonusTag(1, 2, 4));
    layer->onVillageClicked(layer->mVillages.at(2));
    runFor(2.4f);
    EXPECT_FALSE(layer->mbAskForRating);

    // The drop is on its way above the bars (where the top bar would have taken it) when the map
    // goes: it still pays, and calls back no one.
    time()->FinishEventNow(LandLayer::VillageBonusTag(1, 3, 4));
    layer->onVillageClicked(layer->mVillages.at(3));
    // An empty callback is allowed. The call sends the drop off straight away, without the wait it
    // would have on its own.
    layer->collectAllBonusDrops({});
    BonusDrop* drop = drops(layer).at(0);
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    // The reference held here keeps the drop alive between its two parents, as removal gives up
    // the old parent's. Passing false for the cleanup leaves its running actions in place, so the
    // flight goes on under the scene.
    drop->retain();
    drop->removeFromParentAndCleanup(false);
    scene->addChild(drop, 50);
    drop->release();
    const int influence = Profile::GetInstance()->GetInfluence();
    // The drop now belongs to the scene and outlives the layer. The payment therefore cannot
    // depend on anything the layer owns.
    layer->removeFromParent();
    runFor(1.0f);
    EXPECT_EQ(Profile::GetInstance()->GetInfluence(), influence + village(3)->GetBonusDropAmount());
}

} // namespace
