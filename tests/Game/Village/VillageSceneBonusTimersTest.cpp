/*
 * Checks the bonuses that buildings yield after a set time, from starting the timer to showing,
 * collecting and restarting it. The fixture puts its own clock under TimeManager and gives the
 * town hall and the portal a duration of 100 s, so Advance brings a bonus due without waiting.
 * Timers are found by a 64-bit tag, and the indicator as a tagged child of the building's graphic.
 * The last test works without the fixture: it runs a separate program twice under faketime and
 * compares the lines it prints.
 */
#include "VillageFlowFixture.h"

#include "Config/BonusDropInfo.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/TimeManager.h"
#include "Progress/Profile.h"
#include "UI/BonusDrop.h"
#include "UI/DisplayAdRewardDialogNotificationData.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <string>
#include <vector>

namespace {

// The building ids appear again as numbers in the BuildingHistory lists of the save entries below,
// so both have to change together.
constexpr int kTownHall = 3;
constexpr int kPortal = 17;
constexpr int kWood = 8;

// Spots 1 and 2 both carry the town hall.
const char* const kTwoTownHalls = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 1, "BuildingHistory": [3], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 2, "BuildingHistory": [3], "Colors": [0, 0, 0, 0, 0, 0]}]}})";

// The portal on spot 1, the town hall on spot 2.
const char* const kPortalAndTownHall = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 1, "BuildingHistory": [17], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 2, "BuildingHistory": [3], "Colors": [0, 0, 0, 0, 0, 0]}]}})";

EntityDefinition* Entity(int id)
{
    // This is the configuration's own definition, not a copy. What a test writes into it holds for
    // the scene too, until it is set back or the configuration is destroyed.
    return Config::GetInstance()->GetEntityDefinition(id);
}

// A bonus record by id, amount and kind.
EntityTimedEntry Record(int id, int amount, int kind)
{
    // In these tests kind 1 is a currency (id 1 gold, id 3 influence), kind 2 pieces and kind 3 a
    // resource.
    EntityTimedEntry record;
    record.miFirst = id;
    record.miSecond = amount;
    record.miThird = kind;
    return record;
}

std::uint64_t Tag(std::uint64_t kind, std::uint64_t low, std::uint64_t high = 0)
{
    // The kind fills the lower 32 bits, `low` starts at bit 32 and `high` at bit 48. Tag(1, 3, 17)
    // is 0x0011000300000001. `low` must stay below 65536 or it runs into `high`; the 65000 used
    // below still fits.
    return kind | (low << 32) | (high << 48);
}

} // namespace

// Adds four event types to those the base records. They go to mvTimed, which Run does not clear,
// so events sent while the scene enters remain in it.
class VillageSceneBonusTimersTest : public VillageFlowFixture
{
protected:
    void SetUp() override
    {
        VillageFlowFixture::SetUp();
        // The manager already knows the time: the replaced clock goes on from there.
        miNow = TimeManager::GetCurrentTime();
        TimeManager::SetClock([this] { return miNow; });
        for (const int type : {223, 225, 273, 274})
            mvListeners.push_back(runOnEvent(type, [this, type](const MRWEvent& event) {
                // An int is kept as it is, and a pair becomes first * 1000 + second, so (2, 7)
                // reads as 2007. Other payloads leave -1.
                int value = -1;
                if (const auto* number = dynamic_cast<const MRWEventData<std::int32_t>*>(event.GetData()))
                    value = number->GetValue();
                if (const auto* pair = dynamic_cast<const ActionIntIntData*>(event.GetData()))
                    value = pair->miFirst * 1000 + pair->miSecond;
                mvTimed.push_back({type, value});
                return false;
            }));
        // Every 100 s the town hall gives 5 gold and the portal 2 influence.
        Entity(kTownHall)->miDuration = 100;
        Entity(kTownHall)->mvTimedEntries = {Record(1, 5, 1)};
        Entity(kPortal)->miDuration = 100;
        Entity(kPortal)->mvTimedEntries = {Record(3, 2, 1)};
        // Makes village 1 the last active one; whether a timer is dropped depends on this, as the
        // scheduling test shows.
        Profile::GetInstance()->LastActiveVillageID = 1;
    }

    void TearDown() override
    {
        // The clock is reset after the base's teardown, which may still ask for the time. It must
        // not stay, because the lambda reads miNow of this object.
        VillageFlowFixture::TearDown();
        TimeManager::SetClock(nullptr);
    }

    // One frame past the clock's move.
    void Advance(std::int64_t seconds)
    {
        // The clock moves before the frames so that they already see the new time. Advance(0) only
        // gives timers that are already due a chance to finish.
        miNow += seconds;
        mDriver->step(2);
    }

    static engine::Node* Indicator(const VillageScene* scene, int slotId)
    {
        // Gives null both for a slot without a building graphic and for a graphic without an
        // indicator. An unknown slot id makes at() throw.
        const MapSlotDefinition* slot = scene->mmSlots.at(slotId);
        return slot->mpBuildingGraphic != nullptr ? slot->mpBuildingGraphic->getChildByTag(160) : nullptr;
    }

    static TimeManager* Time()
    {
        return TimeManager::GetInstance();
    }

    std::int64_t miNow = 0;
    std::vector<std::pair<int, int>> mvTimed;
};

TEST_F(VillageSceneBonusTimersTest, TheTagHoldsVillageAndEntityAndDelaysAreWholeSeconds)
{
    // Kind 1 marks a building bonus, with the village in the low part and the entity in the high
    // part.
    EXPECT_EQ(VillageScene::VillageBonusTag(3, 17), Tag(1, 3, 17));
    Profile* profile = Profile::GetInstance();
    profile->miBonusDropSpeedFactor = 0; // hand-edited: counts as 1
    EXPECT_FLOAT_EQ(VillageScene::GetBonusInterval(Entity(kTownHall)), 100.0f);
    profile->miBonusDropSpeedFactor = 1;

    // Half a second is no whole second: the timer is due at once.
    Entity(kTownHall)->miDuration = 1;
    // Set before the scene opens, because opening starts the timer: 1 s / 2 = 0.5 s, cut to 0 s.
    // That is why Advance(0) is enough.
    profile->miBonusDropSpeedFactor = 2;
    VillageScene* scene = RunWithLayout(FlowLayout(), kTwoTownHalls);
    ASSERT_NE(scene, nullptr);
    Advance(0);
    EXPECT_TRUE(Time()->IsEventFinished(VillageScene::VillageBonusTag(1, kTownHall)));
    EXPECT_NE(Indicator(scene, 1), nullptr);
}

TEST_F(VillageSceneBonusTimersTest, TwoSpotsShareOneTimerTheFirstShowsItAndEitherCollects)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kTwoTownHalls);
    ASSERT_NE(scene, nullptr);
    scene->SetNotificationsShowing(false);
    // Clears away drops that may already lie on the map, so that the count taken further down is
    // steady. The 180 frames do not move the replaced clock, and the timer keeps its full 100 s.
    scene->CollectAllBonusDrops(nullptr);
    Frames(3.0f);
    const std::uint64_t tag = VillageScene::VillageBonusTag(1, kTownHall);
    ASSERT_TRUE(Time()->IsEventRunning(tag));
    EXPECT_NEAR(Time()->GetTimeLeft(tag), 100.0f, 1.0f);
    EXPECT_FALSE(scene->CollectBuildingBonus(scene->mmSlots.at(2))) << "not due yet";

    // One second beyond the duration of 100.
    Advance(101);
    ASSERT_TRUE(Time()->IsEventFinished(tag));
    EXPECT_NE(Indicator(scene, 1), nullptr) << "the first spot in id order";
    EXPECT_EQ(Indicator(scene, 2), nullptr) << "one indicator only";
    EXPECT_TRUE(Indicator(scene, 1)->isVisible());

    // The entry is blanked so that a non-empty read further down can only come from the
    // collection.
    CloudSaveManager::GetInstance()->writeSave(TimeManager::kEntryName, "", -1);
    const std::size_t lying = scene->msBonusDrops.size();
    // Spot 2 collects although the indicator hangs on spot 1, because the timer belongs to village
    // and entity. Collecting starts it again, so spot 1 has nothing left to give.
    EXPECT_TRUE(scene->CollectBuildingBonus(scene->mmSlots.at(2)));
    EXPECT_EQ(scene->msBonusDrops.size(), lying + 1) << "the five gold, without experience";
    EXPECT_EQ(Indicator(scene, 1), nullptr);
    EXPECT_TRUE(Time()->IsEventRunning(tag));
    EXPECT_NEAR(Time()->GetTimeLeft(tag), 100.0f, 1.0f);
    EXPECT_FALSE(CloudSaveManager::GetInstance()->readSave(TimeManager::kEntryName).empty()) << "saved";
    EXPECT_FALSE(scene->CollectBuildingBonus(scene->mmSlots.at(1))) << "collected once";
}

TEST_F(VillageSceneBonusTimersTest, TheIndicatorStaysHiddenOutsideNormalModeOrWithIconsHidden)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kTwoTownHalls);
    ASSERT_NE(scene, nullptr);
    scene->SetNotificationsShowing(false);
    // Each pass has a single reason to hide: first hidden icons in normal mode, then swap mode
    // with icons shown.
    for (const bool iconsHidden : {true, false})
    {
        SCOPED_TRACE(iconsHidden ? "icons hidden" : "swap mode");
        // Takes away the previous indicator, so that ShowBonusIndicator has to make one under the
        // new settings.
        scene->RemoveBonusIndicator(kTownHall);
        scene->mbIconsHidden = iconsHidden;
        scene->meCurrentMode = iconsHidden ? kVillageModeNormal : kVillageModeSwap;
        scene->ShowBonusIndicator(kTownHall);
        ASSERT_NE(Indicator(scene, 1), nullptr);
        EXPECT_FALSE(Indicator(scene, 1)->isVisible());
    }
    scene->meCurrentMode = kVillageModeNormal;
    scene->mbIconsHidden = false;
}

TEST_F(VillageSceneBonusTimersTest, WhichBuildingsMayYieldReadsTheRecordsInOrder)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kTwoTownHalls);
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = Village(1);
    EntityDefinition* hall = Entity(kTownHall);
    // A resource the village's boards bring now, and one they do not.
    int active = -1;
    int inactive = -1;
    // The conditional picks which variable receives the id, so the last resource of each sort
    // wins. A sort that does not occur leaves -1 and stops the test at the assertions.
    for (const auto& entry : Config::GetInstance()->GetResourceDefinitions())
        (village->IsPuzzleActive(entry.first) ? active : inactive) = entry.first;
    ASSERT_NE(active, -1);
    ASSERT_NE(inactive, -1);
    struct Row
    {
        const char* what;
        std::vector<EntityTimedEntry> records;
        int state;
        bool expected;
    };
    // States 1, 3 and 4 are building, finished and closed. A resource that the boards do not bring
    // is passed over, and the pieces behind it still count. Gold in a closed village gives false
    // even with pieces after it.
    const std::vector<Row> rows = {
        {"nothing", {}, 1, false},
        {"an unknown resource", {Record(9999, 1, 3)}, 1, false},
        {"a resource the boards bring", {Record(active, 1, 3)}, 1, true},
        {"a resource the boards do not bring", {Record(inactive, 1, 3)}, 1, false},
        {"a resource that cannot, then pieces", {Record(inactive, 1, 3), Record(5, 1, 2)}, 1, true},
        {"gold while building", {Record(1, 5, 1)}, 1, true},
        {"gold once finished", {Record(1, 5, 1)}, 3, false},
        {"gold once closed, before pieces", {Record(1, 5, 1), Record(5, 1, 2)}, 4, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        hall->mvTimedEntries = row.records;
        village->meVillageState = row.state;
        EXPECT_EQ(scene->CanEntityDropBonus(hall), row.expected);
    }
    // The loop ended with the village closed, so it is put back to building.
    village->meVillageState = 1;
}

TEST_F(VillageSceneBonusTimersTest, OpeningAVillageStartsMissingTimersAndAFinishedOneKeepsInfluenceOnly)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kPortalAndTownHall);
    ASSERT_NE(scene, nullptr);
    const std::uint64_t hall = VillageScene::VillageBonusTag(1, kTownHall);
    const std::uint64_t portal = VillageScene::VillageBonusTag(1, kPortal);
    // Neither timer was added by the test: opening the scene started both.
    EXPECT_TRUE(Time()->IsEventRunning(hall));
    EXPECT_TRUE(Time()->IsEventRunning(portal));

    struct Row
    {
        int state;
        int lastActive;
        bool hallKept;
        bool portalKept;
    };
    // While building, both timers stay whichever village was last active. In state 4 the hall's
    // gold timer always goes, but the portal's influence timer goes only if village 1 is the last
    // active one.
    for (const Row& row : {Row{1, 1, true, true}, Row{4, 2, false, true}, Row{4, 1, false, false}, Row{1, 2, true, true}})
    {
        SCOPED_TRACE("state " + std::to_string(row.state) + " last active " + std::to_string(row.lastActive));
        // Puts back what an earlier row removed, so each row starts with both timers. Without this
        // the last row would start with neither, as the one before it removes both.
        for (const std::uint64_t tag : {hall, portal})
            if (!Time()->HasEvent(tag))
                Time()->AddEventIn(100, tag, false);
        Village(1)->meVillageState = row.state;
        Profile::GetInstance()->LastActiveVillageID = row.lastActive;
        scene->ScheduleBuildingBonusDrops();
        EXPECT_EQ(Time()->HasEvent(hall), row.hallKept);
        EXPECT_EQ(Time()->HasEvent(portal), row.portalKept);
    }

    // A building that no longer yields loses its timer only in the last active village.
    Village(1)->meVillageState = 1;
    // Without records the hall yields nothing. The first call, with village 2 last active, must
    // still leave its timer alone.
    Entity(kTownHall)->mvTimedEntries.clear();
    Profile::GetInstance()->LastActiveVillageID = 2;
    scene->ScheduleBuildingBonusDrops();
    EXPECT_TRUE(Time()->HasEvent(hall));
    Profile::GetInstance()->LastActiveVillageID = 1;
    scene->ScheduleBuildingBonusDrops();
    EXPECT_FALSE(Time()->HasEvent(hall));
}

TEST_F(VillageSceneBonusTimersTest, TimeEventsByKind)
{
    WriteFile("Villages/village_01.json", FlowLayout());
    WriteEntry(1, kTwoTownHalls);
    VillageScene* scene = CreateScene(1); // not entered: the events wait
    ASSERT_NE(scene, nullptr);
    // Drops earlier message boxes, so that the count of one below belongs to the negative duration
    // alone.
    engine::clearShownMessageBoxes();

    // A return of false leaves the event to others, and true means it was dealt with, even if
    // nothing came of it. The 2 in the tag is the village, while this scene is village 1.
    EXPECT_FALSE(scene->onTimeEvent(Tag(1, 2, kTownHall), true)) << "another village's bonus";
    EXPECT_TRUE(scene->onTimeEvent(Tag(1, 1, 4444), true)) << "an unknown entity is ignored";

    // A negative duration is reported in a message box and no indicator appears, yet the event
    // still counts as handled.
    Entity(kTownHall)->miDuration = -1;
    EXPECT_TRUE(scene->onTimeEvent(Tag(1, 1, kTownHall), true));
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message,
              "BonusDrop time event finished for entityDefinition with bonusTime < 0");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Hola, hola");
    EXPECT_EQ(scene->mmSlots.at(1)->mpBuildingGraphic->getChildByTag(160), nullptr);
    Entity(kTownHall)->miDuration = 100;

    // The ad reward waits for the scene; its callback drops the reward and forgets the timer.
    const std::uint64_t ad = Tag(2, 2, 7);
    // The event is registered as well as passed in by hand, so that its removal by the callback
    // can be checked.
    Time()->AddEventIn(0, ad, false);
    EXPECT_TRUE(scene->onTimeEvent(ad, true));
    ASSERT_EQ(scene->GetQueuedEvents().size(), 1u);
    EXPECT_EQ(scene->GetQueuedEvents()[0]->GetType(), 273);
    const auto* dialog = dynamic_cast<const MRWEventData<const DisplayAdRewardDialogNotificationData*>*>(
        scene->GetQueuedEvents()[0]->GetData());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetValue()->miCurrencyType, 2);
    EXPECT_EQ(dialog->GetValue()->miAmount, 7);
    dialog->GetValue()->mCallback();
    // The callback posts event 274 at once with currency 2 and amount 7, recorded as 2 * 1000 + 7.
    EXPECT_EQ(mvTimed, (std::vector<std::pair<int, int>>{{274, 2007}}));
    EXPECT_FALSE(Time()->HasEvent(ad));
    mvTimed.clear();

    // The heralds: a known land spot's village, an unknown key removed without an event.
    const LandSpotDefinition* spot = Config::GetInstance()->GetLandSpotDefinitionOfVillage(2);
    ASSERT_NE(spot, nullptr);
    const std::uint64_t herald = Tag(7, static_cast<std::uint64_t>(spot->miSpotKey));
    const std::uint64_t lost = Tag(7, 65000);
    const std::uint64_t castle = Tag(11, 12);
    const std::uint64_t experience = Tag(8, 0);
    // All four kinds are handled and their timers removed, but only the herald and the castle
    // queue an event. With the ad dialog at index 0 that makes three, in the order of this loop.
    for (const std::uint64_t tag : {herald, lost, castle, experience})
    {
        Time()->AddEventIn(0, tag, false);
        EXPECT_TRUE(scene->onTimeEvent(tag, true));
        EXPECT_FALSE(Time()->HasEvent(tag));
    }
    ASSERT_EQ(scene->GetQueuedEvents().size(), 3u);
    EXPECT_EQ(scene->GetQueuedEvents()[1]->GetType(), 223);
    EXPECT_EQ(scene->GetQueuedEvents()[2]->GetType(), 225);
    // The herald's spot key has been turned back into its village, 2, while the castle's event
    // carries the 12 from its tag unchanged.
    EXPECT_EQ(dynamic_cast<const MRWEventData<std::int32_t>*>(scene->GetQueuedEvents()[1]->GetData())->GetValue(), 2);
    EXPECT_EQ(dynamic_cast<const MRWEventData<std::int32_t>*>(scene->GetQueuedEvents()[2]->GetData())->GetValue(), 12);
    EXPECT_FALSE(scene->onTimeEvent(Tag(42, 0), true)) << "other kinds are someone else's";
    EXPECT_TRUE(mvTimed.empty()) << "nothing went out before the scene was ready";
}

TEST_F(VillageSceneBonusTimersTest, AFasterBonusShortensEachRunningTimerOnce)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kTwoTownHalls);
    ASSERT_NE(scene, nullptr);
    const std::uint64_t hall = VillageScene::VillageBonusTag(1, kTownHall);
    ASSERT_NEAR(Time()->GetTimeLeft(hall), 100.0f, 1.0f);
    // A finished timer of a building elsewhere on the map is not started again.
    const std::uint64_t portal = VillageScene::VillageBonusTag(1, kPortal);
    // No spot in this entry holds a portal, so its timer stands for a building that is not on the
    // map. It is already finished when the speed changes.
    Time()->AddEventIn(0, portal, false);
    Advance(0);
    ASSERT_TRUE(Time()->IsEventFinished(portal));

    Profile::GetInstance()->miBonusDropSpeedFactor = 2;
    // Kind 5 asks for the running timers to be recalculated. The event removes its own timer when
    // handled.
    const std::uint64_t reschedule = Tag(5, 0);
    Time()->AddEventIn(0, reschedule, false);
    EXPECT_TRUE(scene->onTimeEvent(reschedule, true));
    EXPECT_FALSE(Time()->HasEvent(reschedule));
    // 100 s / 2 = 50 s. Shortening once per spot would leave 25 s, outside the tolerance.
    EXPECT_NEAR(Time()->GetTimeLeft(hall), 50.0f, 1.0f) << "two spots, one timer, halved once";
    EXPECT_TRUE(Time()->IsEventFinished(portal));
    Profile::GetInstance()->miBonusDropSpeedFactor = 1;
}

TEST_F(VillageSceneBonusTimersTest, CollectingAllDropsWaitsForTheFlightsOnlyWhenThereAreDrops)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kTwoTownHalls);
    ASSERT_NE(scene, nullptr);
    scene->SetNotificationsShowing(false);
    // Starts from an empty map, whatever drops entering the scene may have left.
    scene->CollectAllBonusDrops(nullptr);
    Frames(3.0f);
    ASSERT_TRUE(scene->msBonusDrops.empty());

    int calls = 0;
    // Without drops the callback runs inside the call, before any frame, and the spots are not
    // disabled.
    scene->CollectAllBonusDrops([&calls] { ++calls; });
    EXPECT_EQ(calls, 1) << "at once";
    EXPECT_TRUE(scene->mbSpotsInteractive) << "the scene was never disabled";

    scene->SpawnBonusDrop(new BonusDropInfo(2, 5, engine::Vec2(300.0f, 300.0f), -1, false));
    ASSERT_EQ(scene->msBonusDrops.size(), 1u);
    // Blanked so that the read at the end shows whether collecting the last drop saved the
    // village.
    CloudSaveManager::GetInstance()->writeSave(VillageScene::SaveEntryName(1), "", -1);
    scene->CollectAllBonusDrops([&calls] { ++calls; });
    EXPECT_FALSE(scene->mbSpotsInteractive);
    // 48 frames end just short of the 0.9 s wait. The 120 after them leave ample time for the
    // flight, the callback and the spots to be enabled again.
    Frames(0.8f);
    EXPECT_EQ(calls, 1) << "not before 0.9 s";
    Frames(2.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(scene->mbSpotsInteractive);
    EXPECT_TRUE(scene->msBonusDrops.empty());
    EXPECT_FALSE(ReadEntry(1).empty()) << "the last drop collected saved the village";
}

// Two runs of the first village on one data directory, the second an hour and more later in
// faked time: the bakery's timer, started by the first, has finished and its indicator shows.
TEST(VillageBonusRestart, ABonusThatFinishedWhileTheGameWasClosedShowsItsIndicator)
{
    // The skip keeps a machine without the tool from reporting a failure.
    if (std::system("command -v faketime >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "faketime is not installed (scripts/setup installs it)";
    // Both runs share this directory, so the second finds the timer that the first one saved.
    testsupport::TempDir dir;
    const auto run = [&dir](const std::string& when, const std::string& name) {
        const std::string out = dir.file(name + ".out");
        // The sanitizers' run-time only has to come first in the link, not in the preload.
        const std::string command = "ASAN_OPTIONS=verify_asan_link_order=0 SDL_VIDEODRIVER=offscreen "
                                    "SDL_AUDIODRIVER=dummy faketime -f '" + when + "' '" +
                                    KV2_VILLAGE_BONUS_RESTART_PATH + "' '" + dir.path() + "' >'" + out + "' 2>&1";
        // The output goes to a file of its own for each run, and is shown if the program was
        // killed or ended with a non-zero status.
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << testsupport::readFile(out);
        const std::string text = testsupport::readFile(out);
        // Takes the text from the last "now " to the end of its line, as other output may come
        // before it. If there is none, the empty string makes sscanf match nothing and the
        // assertion on 3 fails.
        const std::size_t line = text.rfind("now ");
        return line == std::string::npos ? std::string() : text.substr(line, text.find('\n', line) - line);
    };
    long long first = 0;
    // The width in %15s leaves the sixteenth byte for the terminator.
    char timer[16] = {};
    int indicator = -1;
    ASSERT_EQ(std::sscanf(run("@2030-01-01 00:00:00", "first").c_str(), "now %lld timer %15s indicator %d", &first,
                          timer, &indicator),
              3);
    EXPECT_STREQ(timer, "running");
    EXPECT_EQ(indicator, 0);
    long long second = 0;
    ASSERT_EQ(std::sscanf(run("@2030-01-01 01:05:00", "second").c_str(), "now %lld timer %15s indicator %d", &second,
                          timer, &indicator),
              3);
    // The second run starts 65 minutes, or 3900 s, after the first. Asking for only 3600 leaves
    // room for differences in start-up time.
    EXPECT_GE(second - first, 3600);
    EXPECT_STREQ(timer, "finished");
    EXPECT_EQ(indicator, 1);
}
