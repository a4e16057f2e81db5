/*
 * Tests how a trade port fills its slots with timed offers, replaces them when they end or are
 * rerolled, and recovers them from the save. The fixture loads an offer table, sets up ports
 * through the same actions a village runs, and moves a clock of its own, so an offer's end is
 * reached without waiting. A listener records announcements and list refreshes, and message boxes
 * are recorded too. Load must come before any other helper, since it creates the config and the
 * time manager. The last test runs a separate program twice under a shifted clock.
 */
#include "Config/TradePort.h"

#include "Config/Config.h"
#include "Config/TradeOfferDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Foundation/TradeOfferData.h"

#include "data/FileUtils.h"
#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"

#include "support/BareSave.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kVillage = 3;
const char* const kNoOffers = "There are no offers to choose from! Too many slots, too few definitions!";
const char* const kTooManySlots = "There are more unlocked slots than there are definitions!";

// An offer row of pool `pool`: 10 of resource 8 for 100 coins.
std::string row(int id, int duration, int pool = 1, int weight = 1)
{
    // For example, row(7, 10) gives "7,2;8;10,1;1;100,10,1,1".
    return std::to_string(id) + ",2;8;10,1;1;100," + std::to_string(duration) + "," + std::to_string(pool) + "," +
           std::to_string(weight);
}

// The offer table of the test's own bundle, a hub, and a time manager on a clock the test moves.
class TradePortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(mBundle.path());
        engine::clearShownMessageBoxes();
        MRWEventManager::Create();
        mSave = std::make_unique<testsupport::BareSave>(mBundle.path());
        // The clock has to be in place before Load creates the time manager, which would otherwise
        // start on another time.
        TimeManager::SetClock([this] { return mNow; });
        // One listener serves both events and tells them apart by the type of their data. An
        // announcement without an offer is recorded with id -1.
        mListener = std::make_unique<MRWEventListenerFunctional>([this](MRWEventListenerFunctional*, const MRWEvent& event) {
            if (const auto* offer = dynamic_cast<const TradeOfferData*>(event.GetData()))
                mvAnnounced.emplace_back(offer->miVillageId, offer->mpOffer != nullptr ? offer->mpOffer->miId : -1);
            if (const auto* village = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
                mvRefreshed.push_back(village->GetValue());
            return false;
        });
        registerForEvent(mListener.get(), kMRWEventNewTradeOffer);
        registerForEvent(mListener.get(), kMRWEventRefreshTradeOfferList);
    }

    void TearDown() override
    {
        // Ports and listener go while the time manager and the hub they are attached to still
        // exist; the ports also point at offers owned by the config.
        mPorts.clear();
        mListener.reset();
        TimeManager::Destroy();
        // The clock captures this fixture, so it must not stay behind after the test.
        TimeManager::SetClock(nullptr);
        Config::Destroy();
        mSave.reset();
        MRWEventManager::Destroy();
        engine::FileUtils::destroyInstance();
        engine::clearShownMessageBoxes();
    }

    void Load(const std::vector<std::string>& rows)
    {
        // Each call writes the whole table anew, and the static pass is the one run here.
        std::string table = "id,asked,given,duration,group,weight\r\n";
        for (const std::string& r : rows)
            table += r + "\r\n";
        mBundle.write("Config/trade_port.csv", table);
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        TimeManager::Create();
    }

    // A port as the village's actions leave it: `slots` slots and pool 1 enabled.
    TradePort* Port(int slots, int village = kVillage)
    {
        // The fixture owns the port, and the returned pointer is valid until mPorts is cleared, as
        // Restart does. The port draws no offers until the test calls Activate.
        mPorts.push_back(std::make_unique<TradePort>(village));
        TradePort* port = mPorts.back().get();
        port->RunAction(75, static_cast<float>(slots), 0);
        port->RunAction(74, 1, 1);
        return port;
    }
    // The game starting again: the port and the time manager come back from the save.
    void Restart()
    {
        // The ports go before the time manager they listen to. The clock stands still meanwhile,
        // so running offers keep their time left, and the config with its definitions stays
        // loaded.
        mPorts.clear();
        TimeManager::GetInstance()->Save(false);
        TimeManager::Destroy();
        TimeManager::Create();
    }
    void Pass(int seconds)
    {
        mNow += seconds;
        // The step passed is zero: events end by the clock alone. Ended offers are handled within
        // this call, so a test can check the replacements right after it.
        TimeManager::GetInstance()->Update(0.0f);
    }

    static std::set<int> Ids(const TradePort* port)
    {
        // A set drops the order, which depends on time left; tests that care about order read
        // GetActiveOffers directly.
        std::set<int> ids;
        for (const TradeOfferDefinition* offer : port->GetActiveOffers())
            ids.insert(offer->miId);
        return ids;
    }
    static std::vector<std::string> Boxes()
    {
        std::vector<std::string> boxes;
        // Title and message are joined as "title: message", and the tests compare that text and
        // the order of the boxes exactly.
        for (const engine::MessageBoxRecord& box : engine::getShownMessageBoxes())
            boxes.push_back(box.title + ": " + box.message);
        return boxes;
    }
    static bool Running(int offerId, int village = kVillage)
    {
        return TimeManager::GetInstance()->IsEventRunning(TradePort::OfferTag(village, offerId));
    }
    static TradeOfferDefinition* Offer(int id)
    {
        // Gives null for an id that is not in the loaded table.
        for (TradeOfferDefinition* offer : Config::GetInstance()->GetTradeOffers())
            if (offer->miId == id)
                return offer;
        return nullptr;
    }

    testsupport::TempDir mBundle;
    std::unique_ptr<testsupport::BareSave> mSave;
    std::unique_ptr<MRWEventListenerFunctional> mListener;
    std::vector<std::unique_ptr<TradePort>> mPorts;
    std::int64_t mNow = 50000;
    std::vector<std::pair<int, int>> mvAnnounced; // (village, offer) of 305
    std::vector<int> mvRefreshed;                 // village of 304
};

TEST_F(TradePortTest, TagsAndIdTexts)
{
    Load({row(7, 10), row(42, 10), row(123, 10)});
    std::vector<std::string> texts;
    for (const TradeOfferDefinition* offer : Config::GetInstance()->GetTradeOffers())
        texts.push_back(offer->msIdText);
    EXPECT_EQ(texts, (std::vector<std::string>{"007", "042", "123"})) << "in the table's order";

    const std::uint64_t tag = TradePort::OfferTag(0x12345, 42);
    // The type 6 sits in the low bits, the village in bits 32 to 47 and the offer from bit 48. The
    // village keeps its low 16 bits, so 0x12345 comes back as 0x2345.
    EXPECT_EQ(tag, 6u | (0x2345ull << 32) | (42ull << 48));
    EXPECT_EQ(TradePort::TagType(tag), 6u);
    EXPECT_EQ(TradePort::TagVillage(tag), 0x2345);
    EXPECT_EQ(TradePort::TagOffer(tag), 42);
    EXPECT_EQ(TradePort(9).TagOf(Offer(123)), TradePort::OfferTag(9, 123));
}

TEST_F(TradePortTest, SlotAndPoolActions)
{
    Load({row(1, 10), row(2, 10)});
    TradePort port(kVillage);
    // Action 75 adds slots and drops fractions: 2.7 and then 1 make 3.
    EXPECT_TRUE(port.RunAction(75, 2.7f, 0));
    EXPECT_TRUE(port.RunAction(75, 1, 0));
    EXPECT_EQ(port.GetSlotCount(), 3);
    EXPECT_TRUE(port.GetActiveOffers().empty()) << "slots fill at the next draw";
    EXPECT_TRUE(mvAnnounced.empty());
    EXPECT_TRUE(port.RunAction(75, -10, 0));
    EXPECT_EQ(port.GetSlotCount(), 0) << "never below none";

    // Any third argument other than 0 enables the pool, even a negative one. Pool 9 is enabled
    // twice but listed once, and the list is sorted.
    EXPECT_TRUE(port.RunAction(74, 9, 1));
    EXPECT_TRUE(port.RunAction(74, 2, 5));
    EXPECT_TRUE(port.RunAction(74, 9, -1));
    EXPECT_TRUE(port.RunAction(74, 4, 1));
    EXPECT_EQ(port.GetEnabledPools(), (std::vector<int>{2, 4, 9}));
    EXPECT_TRUE(port.RunAction(74, 4, 0));
    // Disabling a pool that is not enabled still counts as handled and changes nothing.
    EXPECT_TRUE(port.RunAction(74, 7, 0));
    EXPECT_EQ(port.GetEnabledPools(), (std::vector<int>{2, 9}));
    // A parameter no int holds is taken and changes nothing.
    EXPECT_TRUE(port.RunAction(74, 1e20f, 1));
    EXPECT_EQ(port.GetEnabledPools(), (std::vector<int>{2, 9}));

    for (int other : {0, 73, 76, 85, -75})
        EXPECT_FALSE(port.RunAction(other, 1, 1)) << other;
}

TEST_F(TradePortTest, AnEndedOfferMakesWayForOneThatIsNeitherShownNorJustEnded)
{
    // Every duration is the id times 100, so the offer with the smaller id ends first and its end
    // can be worked out from the id.
    Load({row(1, 100), row(2, 200), row(3, 300)});
    TradePort* port = Port(2);
    port->Activate();
    ASSERT_EQ(port->GetActiveOffers().size(), 2u);
    const std::set<int> before = Ids(port);
    const int ending = port->GetActiveOffers().back()->miId; // the least time left
    const int staying = port->GetActiveOffers().front()->miId;
    // The ids add up to 6, so with 1 and 3 shown the remaining offer is 6 - 1 - 3 = 2.
    int third = 6 - ending - staying;
    EXPECT_EQ(before, (std::set<int>{ending, staying}));

    // This reaches the end of one offer exactly; the other has at least 100 seconds more.
    Pass(ending * 100);
    EXPECT_EQ(Ids(port), (std::set<int>{staying, third}));
    EXPECT_FALSE(Running(ending));
    EXPECT_TRUE(Running(third));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TradePortTest, OneOfferForTwoSlotsComesBackWithTheFirstBox)
{
    // The first draw leaves the second slot empty without a box. When offer 5 ends it is at first
    // passed over as just ended, which leaves no candidate; the box appears and the offer is then
    // drawn after all.
    Load({row(5, 60)});
    TradePort* port = Port(2);
    port->Activate();
    EXPECT_EQ(Ids(port), (std::set<int>{5}));
    EXPECT_TRUE(Boxes().empty());

    Pass(60);
    EXPECT_EQ(Ids(port), (std::set<int>{5}));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string("Trejd porto: ") + kNoOffers}));
    EXPECT_EQ(mvAnnounced, (std::vector<std::pair<int, int>>{{kVillage, 5}, {kVillage, 5}}));
    // The full 60 seconds show that the offer was started anew.
    EXPECT_EQ(TimeManager::GetInstance()->GetTimeLeft(port->TagOf(Offer(5))), 60.0f);
}

TEST_F(TradePortTest, MoreSlotsThanOffersAfterLoadingShowBothBoxesAndAddNothing)
{
    Load({row(1, 100), row(2, 200)});
    // With as many slots as offers both must be drawn, whatever the random numbers are.
    Port(2)->Activate();
    ASSERT_TRUE(Running(1) && Running(2));
    Restart();
    mvAnnounced.clear();

    // A third slot after the restart has no offer left to fill it, because the two in the table
    // are already running.
    TradePort* port = Port(3);
    port->Activate();
    EXPECT_EQ(Ids(port), (std::set<int>{1, 2})) << "the running offers come back";
    EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string("Trejd porto: ") + kNoOffers,
                                                 std::string("Trejd porto: ") + kTooManySlots}));
    EXPECT_TRUE(mvAnnounced.empty()) << "running offers are not announced again";
    EXPECT_TRUE(port->IsActive());
}

TEST_F(TradePortTest, AddedSlotsFillAtTheNextEndOrReroll)
{
    // Six offers of equal length make the counts work out. After the first one ends, two slots are
    // filled from the other five. With two more slots, the reroll leaves out the two shown, and
    // the remaining 6 - 2 = 4 fill the four slots exactly.
    Load({row(1, 100), row(2, 100), row(3, 100), row(4, 100), row(5, 100), row(6, 100)});
    TradePort* port = Port(1);
    port->Activate();
    const int first = *Ids(port).begin();
    EXPECT_TRUE(port->RunAction(75, 1, 0));
    EXPECT_EQ(port->GetActiveOffers().size(), 1u);

    Pass(100);
    std::set<int> ids = Ids(port);
    EXPECT_EQ(ids.size(), 2u) << "both free slots filled";
    EXPECT_EQ(ids.count(first), 0u);

    port->RunAction(75, 2, 0);
    port->RerollAllOffers();
    const std::set<int> rerolled = Ids(port);
    EXPECT_EQ(rerolled.size(), 4u);
    for (int id : ids)
    {
        EXPECT_EQ(rerolled.count(id), 0u) << "no offer of before the reroll comes back";
        // A rerolled offer's time event is stopped too; left running, it would later end an offer
        // that is no longer shown.
        EXPECT_FALSE(Running(id));
    }
    for (int id : rerolled)
        EXPECT_TRUE(Running(id));
}

TEST_F(TradePortTest, ARerollWithAsManyOffersAsSlotsDrawsTheSameOnesAfterTheFirstBox)
{
    Load({row(1, 100), row(2, 200)});
    TradePort* port = Port(2);
    port->Activate();
    mvAnnounced.clear();
    // Ten seconds pass so that a restarted offer can be told from one that just kept running: 200
    // seconds left instead of 190.
    Pass(10);
    port->RerollAllOffers();
    EXPECT_EQ(Ids(port), (std::set<int>{1, 2}));
    // One box for the whole reroll, although both slots lacked a candidate.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string("Trejd porto: ") + kNoOffers}));
    EXPECT_EQ(mvAnnounced.size(), 2u) << "started anew";
    EXPECT_EQ(TimeManager::GetInstance()->GetTimeLeft(port->TagOf(Offer(2))), 200.0f);
}

TEST_F(TradePortTest, SurplusOffersAfterLoadingGoClosestToTheirEndFirst)
{
    // After the restart three offers run for two slots. Offer 2 has 100 seconds left, the least,
    // so it is dropped; 1 and 3 stay, ordered by the longest time left.
    Load({row(1, 300), row(2, 100), row(3, 200)});
    Port(3)->Activate();
    Restart();
    TradePort* port = Port(2);
    port->Activate();
    ASSERT_EQ(port->GetActiveOffers().size(), 2u);
    EXPECT_EQ(port->GetActiveOffers()[0]->miId, 1);
    EXPECT_EQ(port->GetActiveOffers()[1]->miId, 3);
    EXPECT_FALSE(Running(2)) << "its event went with it";
    EXPECT_TRUE(Running(1) && Running(3));
}

TEST_F(TradePortTest, WeightsGiveTheirShareAndWeightZeroIsNeverChosen)
{
    Load({row(1, 10, 1, 1), row(2, 10, 1, 3), row(3, 10, 1, 0), row(4, 10, 1, -5)});
    std::vector<TradeOfferDefinition*> candidates;
    // The order of candidates fixes the meaning of the counts: index 0 is offer 3 with weight 0,
    // index 1 offer 1 with weight 1, index 2 offer 4 with weight -5, index 3 offer 2 with weight
    // 3.
    for (int id : {3, 1, 4, 2})
        candidates.push_back(Offer(id));
    // A fixed seed keeps the draws the same from run to run.
    std::srand(2027);
    int counts[4] = {};
    for (int draw = 0; draw < 4000; ++draw)
    {
        const std::size_t chosen = TradePort::ChooseByWeight(candidates);
        ASSERT_LT(chosen, candidates.size());
        ++counts[chosen];
    }
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[2], 0);
    // The weights that count add up to 1 + 3 = 4, so 4000 draws give about 1000 and 3000. A
    // negative weight counts as zero and does not lower the sum.
    EXPECT_NEAR(counts[1], 1000, 120);
    EXPECT_NEAR(counts[3], 3000, 120);

    // When nothing can be chosen the result is the number of candidates, one past the last index,
    // so a caller must compare it with the size before using it.
    EXPECT_EQ(TradePort::ChooseByWeight({Offer(3), Offer(4)}), 2u) << "nothing weighs";

    // A port whose only offers weigh nothing stays empty.
    TradePort* port = Port(2);
    // This switches off the pool that Port enabled, so the port has no pool to draw from.
    port->RunAction(74, 1, 0);
    port->Activate();
    EXPECT_TRUE(port->GetActiveOffers().empty());
}

TEST_F(TradePortTest, NewOffersAreAnnouncedOnceSavedAndSortedByTimeLeft)
{
    // Offer 9 lasts longest but belongs to pool 2, which is not enabled, so it must not appear.
    Load({row(1, 100), row(2, 300), row(3, 200), row(9, 500, 2)});
    TradePort* port = Port(3);
    port->Activate();
    ASSERT_EQ(port->GetActiveOffers().size(), 3u);
    EXPECT_EQ(port->GetActiveOffers()[0]->miId, 2);
    EXPECT_EQ(port->GetActiveOffers()[1]->miId, 3);
    EXPECT_EQ(port->GetActiveOffers()[2]->miId, 1);
    std::vector<std::pair<int, int>> announced = mvAnnounced;
    // The draw order is random, so the announcements are sorted before comparing.
    std::sort(announced.begin(), announced.end());
    EXPECT_EQ(announced, (std::vector<std::pair<int, int>>{{kVillage, 1}, {kVillage, 2}, {kVillage, 3}}));
    // The list is refreshed once for the whole draw, not once for each of the three offers.
    EXPECT_EQ(mvRefreshed, (std::vector<int>{kVillage}));
    EXPECT_EQ(TimeManager::GetInstance()->GetEventEndTime(port->TagOf(Offer(2))), mNow + 300);
    // No test code saves here, so finding the tag in the entry shows that the draw itself saved
    // the time events.
    const std::string saved = CloudSaveManager::GetInstance()->readSave(TimeManager::kEntryName);
    EXPECT_NE(saved.find(std::to_string(port->TagOf(Offer(3)))), std::string::npos);
}

TEST_F(TradePortTest, FinishAndRerollEventsReachOnlyTheirVillagesPort)
{
    Load({row(1, 100), row(2, 100), row(3, 100), row(4, 100)});
    TradePort* port = Port(1);
    TradePort* neighbour = Port(1, kVillage + 1);
    port->Activate();
    neighbour->Activate();
    const int shown = *Ids(port).begin();
    const int theirs = *Ids(neighbour).begin();

    // None of these three may change anything: a finish for another village, a finish without an
    // offer, and a reroll for another village.
    postEvent("Finish trade offer", kMRWEventFinishTradeOffer, new TradeOfferData(kVillage + 7, Offer(shown)));
    postEvent("Finish trade offer", kMRWEventFinishTradeOffer, new TradeOfferData(kVillage, nullptr));
    postEvent("Reroll all trade offers", kMRWEventRerollAllTradeOffers, new MRWEventData<int>(kVillage + 7));
    EXPECT_EQ(*Ids(port).begin(), shown);
    EXPECT_EQ(*Ids(neighbour).begin(), theirs);

    postEvent("Finish trade offer", kMRWEventFinishTradeOffer, new TradeOfferData(kVillage, Offer(shown)));
    const int replaced = *Ids(port).begin();
    EXPECT_NE(replaced, shown);
    EXPECT_FALSE(TimeManager::GetInstance()->HasEvent(port->TagOf(Offer(shown)))) << "finished and removed";
    EXPECT_EQ(*Ids(neighbour).begin(), theirs);

    postEvent("Reroll all trade offers", kMRWEventRerollAllTradeOffers, new MRWEventData<int>(kVillage));
    EXPECT_NE(*Ids(port).begin(), replaced);
    EXPECT_EQ(*Ids(neighbour).begin(), theirs);

    // Other kinds of events, and other villages' offers, are not the port's.
    TimeManager::TimeEvent other;
    // Taking away the type 6 and adding 1 gives a tag with the same village and offer but another
    // type.
    other.tag = TradePort::OfferTag(kVillage, shown) - 6 + 1;
    EXPECT_FALSE(port->OnTimeEvent(other));
    other.tag = TradePort::OfferTag(kVillage + 1, theirs);
    EXPECT_FALSE(port->OnTimeEvent(other));
}

TEST_F(TradePortTest, ADestroyedPortNoLongerHearsTheTimeManager)
{
    Load({row(1, 100), row(2, 100)});
    TradePort* port = Port(1);
    port->Activate();
    mPorts.clear();
    mvAnnounced.clear();
    // The offer's time event outlives the port and ends here, but with the port gone nothing draws
    // or announces a replacement.
    Pass(100);
    EXPECT_TRUE(mvAnnounced.empty());
}

// Two runs of a small program on one data folder, the second after the first offer ended.
TEST(TradePortRestart, AnOfferThatEndedWhileTheGameWasClosedIsReplacedOnActivation)
{
    // The shell looks the tool up on the path; without it the test is skipped, not failed.
    if (std::system("command -v faketime >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "faketime is not installed (scripts/setup installs it)";
    testsupport::TempDir dir;
    const auto run = [&dir](const std::string& when, const char* name) {
        // faketime preloads its library, and the address sanitizer refuses to start when its own
        // runtime is not loaded first, so that check is switched off. Paths are in single quotes
        // in case they hold spaces.
        const std::string command = "ASAN_OPTIONS=verify_asan_link_order=0 faketime -f '" + when + "' '" +
                                    KV2_TRADE_PORT_RESTART_PATH + "' '" + dir.path() + "' >'" + dir.file(name) +
                                    ".out' 2>&1";
        const int raw = std::system(command.c_str());
        // The status from system is encoded, so a normal exit and its code are read separately. On
        // failure the program's whole output is shown.
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << testsupport::readFile(dir.file(name) + ".out");
        const std::string out = testsupport::readFile(dir.file(name) + ".out");
        // The last "offers " is taken, so log lines printed before the result do not matter.
        // Without one the empty string makes sscanf convert nothing, and the caller's check for 3
        // fails.
        const std::size_t line = out.rfind("offers ");
        return line == std::string::npos ? std::string() : out.substr(line);
    };
    int firstA = 0, firstB = 0, announcedFirst = 0;
    ASSERT_EQ(std::sscanf(run("@2030-01-01 00:00:00", "first").c_str(), "offers %d %d announced %d", &firstA, &firstB,
                          &announcedFirst),
              3);
    EXPECT_EQ(std::set<int>({firstA, firstB}), (std::set<int>{1, 2})) << "offer 3 is the longest and weighs least";
    EXPECT_EQ(announcedFirst, 2);
    // Offer 1 lasts 100 s, offer 2 an hour.
    int secondA = 0, secondB = 0, announcedSecond = 0;
    // The second start is 200 seconds after the first: offer 1 ended 100 seconds ago, while offer
    // 2 still has most of its hour. Offer 3 is the one left that is neither shown nor just ended.
    ASSERT_EQ(std::sscanf(run("@2030-01-01 00:03:20", "second").c_str(), "offers %d %d announced %d", &secondA,
                          &secondB, &announcedSecond),
              3);
    EXPECT_EQ(std::set<int>({secondA, secondB}), (std::set<int>{2, 3}));
    EXPECT_EQ(announcedSecond, 1) << "only the replacement";
}

} // namespace
