/*
 * Checks how the best of several save copies is chosen, and how single values are read from a save
 * archive held in memory. The ranking tests write real containers to disk and expect the index of
 * the winner, while the others pass archive bytes and a length directly. Throughout, a value of
 * the wrong JSON type counts as absent instead of failing the read. A tie in the ranking goes to
 * the later copy, so many expectations put the copy under test first, where it can win only by a
 * real lead.
 */
#include "Foundation/SaveHelper.h"

#include "Game/Progress/SaveTestFixture.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Writes its containers through a manager of its own, made once the base class has set up the
// storage. The shared manager is dropped after each test, before the base class tears down.
class SaveHelperTest : public SaveStorageTest
{
protected:
    std::unique_ptr<CloudSaveManager> _writer;

    void SetUp() override
    {
        SaveStorageTest::SetUp();
        _writer = makeManager();
    }
    void TearDown() override
    {
        CloudSaveManager::DestroyInstance();
        SaveStorageTest::TearDown();
    }

    // One container per element, named copy0, copy1, ...; an empty list of entries leaves no file.
    std::vector<std::string> copies(const std::vector<Entries>& contents)
    {
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < contents.size(); ++i)
        {
            paths.push_back(doc("copy" + std::to_string(i)));
            // The same names are used again by each call within a test. Without the removal, an
            // empty list would leave the container of an earlier call in place, and the case of a
            // copy that does not open would compare a readable one.
            std::remove(paths.back().c_str());
            if (!contents[i].empty())
                writeContainerFile(*_writer, paths.back(), contents[i]);
        }
        return paths;
    }
    static Entries profile(const std::string& members) { return {{"profile.mrw", profileInfo(members)}}; }
    // Takes the array elements as raw JSON text, so that a test can mix in elements of the wrong
    // type.
    static std::string caravan(const std::string& challenges)
    {
        return "{\"Caravan\": {\"CaravanChallenges\": [" + challenges + "]}}";
    }
};

} // namespace

TEST_F(SaveHelperTest, EachCounterOutranksTheOnesAfterItAndEqualCopiesGoToTheLaterOne)
{
    struct Case
    {
        const char* what;
        Entries better;
        Entries worse;
    };
    // In most rows the worse copy is far ahead in a lower counter, so adding the counters up would
    // choose wrongly: 2.5 against 1.5 in-app value wins over 99999 experience. The experience
    // 18446744073709551615 is the largest unsigned 64-bit number; read as signed it would be -1
    // and lose to 7. An in-app value of 12 has no fraction and counts as zero, so an experience of
    // 1 beats it, while 12.5 beats 100.
    const Case cases[] = {
        {"in-app value over experience", profile("\"InappsValueSum\": 2.5, \"ExpTotal\": 1"),
         profile("\"InappsValueSum\": 1.5, \"ExpTotal\": 99999, \"ObstacleIndex\": 50")},
        {"experience over obstacles", profile("\"ExpTotal\": 18446744073709551615"),
         profile("\"ExpTotal\": 7, \"ObstacleIndex\": 50")},
        {"obstacles over caravans", profile("\"ObstacleIndex\": 2"),
         {{"profile.mrw", profileInfo("\"ObstacleIndex\": 1")}, {"CaravanChallenges.mrw", caravan("{\"CurrentCount\": 9}")}}},
        {"caravans over village buildings",
         {{"profile.mrw", profileInfo("")}, {"CaravanChallenges.mrw", caravan("{\"CurrentCount\": 1}")}},
         profile("\"ConstructionsInAllVillagesCount\": 40, \"ConstructionsInAllLandsCount\": 40")},
        {"village buildings over land buildings", profile("\"ConstructionsInAllVillagesCount\": 2"),
         profile("\"ConstructionsInAllVillagesCount\": 1, \"ConstructionsInAllLandsCount\": 40")},
        {"land buildings last", profile("\"ConstructionsInAllLandsCount\": 1"), profile("")},
        {"an integral in-app value is not read", profile("\"ExpTotal\": 1"), profile("\"InappsValueSum\": 12")},
        {"a fractional one is", profile("\"InappsValueSum\": 12.5"), profile("\"ExpTotal\": 100")},
        {"a copy that does not open", profile("\"ConstructionsInAllLandsCount\": 1"), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The better copy wins from either place.
        EXPECT_EQ(SaveHelper::getBestSaveIndex(copies({c.better, c.worse})), 0);
        // With one order alone, code that always chose the same position would pass.
        EXPECT_EQ(SaveHelper::getBestSaveIndex(copies({c.worse, c.better})), 1);
    }
    const Entries same = profile("\"ExpTotal\": 5, \"InappsValueSum\": 1.0");
    EXPECT_EQ(SaveHelper::getBestSaveIndex(copies({same, same, same})), 2);
}

TEST_F(SaveHelperTest, UnreadableValuesCountZeroAndUnreadableCopiesRankLast)
{
    LogRecorder log;
    // A negative experience would pass for a huge one if it were read unsigned.
    EXPECT_EQ(SaveHelper::getBestSaveIndex(copies({profile("\"ExpTotal\": -5"), profile("")})), 1);
    // Text and a fraction are no integers, so both counters stay zero. The copy then only ties
    // with the empty profile, and the later index wins.
    EXPECT_EQ(SaveHelper::getBestSaveIndex(copies({profile("\"ExpTotal\": \"900\", \"ObstacleIndex\": 2.5"), profile("")})), 1);

    // Missing, damaged and empty copies, and profiles that are no JSON or no object.
    std::vector<std::string> paths = copies({{}, {}, {}, {}, {}});
    // All five paths start without a file and the first stays that way. The next two hold no
    // container, and the last two are proper containers with a cut-off profile and with an array
    // in place of the object.
    _documents.write("copy1", std::string(4000, 'z'));
    _documents.write("copy2", "");
    writeContainerFile(*_writer, paths[3], {{"profile.mrw", "{\"ProfileInfo\": {\"ExpTotal\": 9"}});
    writeContainerFile(*_writer, paths[4], {{"profile.mrw", "[1, 2]"}});
    // There is no error value: even with nothing readable the caller gets a valid index.
    EXPECT_EQ(SaveHelper::getBestSaveIndex(paths), 4) << "all unreadable: the last";
    EXPECT_TRUE(log.has("SaveHelper::getBestSaveIndex pathsSize=5"));
    EXPECT_TRUE(log.has("Chose better save with tag=4"));

    // One obstacle in the first copy is enough to beat four unreadable ones behind it.
    writeContainerFile(*_writer, paths[0], profile("\"ObstacleIndex\": 1"));
    EXPECT_EQ(SaveHelper::getBestSaveIndex(paths), 0);
}

TEST_F(SaveHelperTest, CaravanProgressSumsTheIntegralCountsAndClampsAtTheIntRange)
{
    const auto sum = [](const std::string& caravanText) {
        const std::string archive = archiveOf({{"CaravanChallenges.mrw", caravanText}});
        return SaveHelper::sumCaravanChallengeCounts(archive.data(), static_cast<std::int64_t>(archive.size()));
    };
    // Only 3, -1 and 5 are added, which gives 7. The fraction, the text, the empty object and the
    // bare number are skipped without ending the sum, and a negative count does lower it.
    EXPECT_EQ(sum(caravan("{\"CurrentCount\": 3}, {\"CurrentCount\": 4.5}, {\"CurrentCount\": \"9\"}, {}, 7, "
                          "{\"CurrentCount\": -1}, {\"CurrentCount\": 5}")),
              7);
    // The true sum is 4294967294, which would wrap to -2 in a 32-bit int.
    EXPECT_EQ(sum(caravan("{\"CurrentCount\": 2147483647}, {\"CurrentCount\": 2147483647}")), INT_MAX);
    EXPECT_EQ(sum("{\"Caravan\": {\"CaravanChallenges\": {\"CurrentCount\": 3}}}"), 0);
    EXPECT_EQ(sum("{\"Caravan\": ["), 0);
    EXPECT_EQ(SaveHelper::sumCaravanChallengeCounts(nullptr, 0), 0) << "an empty save archive";
}

TEST_F(SaveHelperTest, VillageHistoryAndLockReadOnlyWhatTheyExpect)
{
    // The number in the entry name selects the village. Each entry after the first of its kind
    // breaks one expectation: a wrong type, a wrong parent or text that is cut off. Village 6 has
    // no entry at all.
    const std::string archive = archiveOf({
        {"VillageDefs/villageDefSave2.mrw",
         "{\"VillageDefinition\": {\"BuildingsHistory\": [17, \"x\", 66, 2.5, null, true, 5, -3]}}"},
        {"VillageDefs/villageDefSave3.mrw", "{\"VillageDefinition\": {\"BuildingsHistory\": 17}}"},
        {"VillageDefs/villageDefSave4.mrw", "{\"VillageDefinition\": [17]}"},
        {"VillageDefs/villageDefSave5.mrw", "{\"VillageDefinition\": {\"BuildingsHistory\": [17"},
        {"VillageScenes/villageSceneSave1.mrw", "{\"VillageInfo\": {\"VillageLocked\": true}}"},
        {"VillageScenes/villageSceneSave2.mrw", "{\"VillageInfo\": {\"VillageLocked\": 1}}"},
        {"VillageScenes/villageSceneSave3.mrw", "{\"VillageInfo\": {\"VillageLocked\": \"true\"}}"},
        {"VillageScenes/villageSceneSave4.mrw", "{\"VillageInfo\": true}"},
        {"VillageScenes/villageSceneSave5.mrw", "{\"VillageInfo\": {\"VillageLocked\": true"},
    });
    const char* data = archive.data();
    const auto length = static_cast<std::int64_t>(archive.size());
    // Elements that are no integers drop out one by one, and the rest keep their order.
    EXPECT_EQ(SaveHelper::getVillageBuildingsHistory(2, data, length), (std::vector<int>{17, 66, 5, -3}));
    for (int village : {3, 4, 5, 6})
        EXPECT_TRUE(SaveHelper::getVillageBuildingsHistory(village, data, length).empty()) << village;
    EXPECT_TRUE(SaveHelper::isVillageLocked(1, data, length));
    // Only a JSON true locks a village; 1 and the text "true" do not. The cut-off entry reads as
    // unlocked even though its true comes before the cut.
    for (int village : {2, 3, 4, 5, 6})
        EXPECT_FALSE(SaveHelper::isVillageLocked(village, data, length)) << village;
}
