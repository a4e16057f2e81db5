/*
 * Takes a caravan journey through its stages by sending game events: the start picks a group of
 * challenges, progress events count them, arrival ends the journey, and claiming closes each
 * finished challenge. Results are read from the challenge records, from the recorded events and
 * from the save entry, which is either parsed as JSON or loaded into a second manager. In these
 * tests a challenge's state is 0 while it runs, 3 once completed and 4 once claimed. SetUp
 * activates the caravan manager, because progress events do not count for an inactive one.
 */
#include "ManagerChallengeFixture.h"

#include "Config/CaravanDefinition.h"
#include "Progress/CaravanChallengeManager.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>
#include <vector>

// Caravan challenges: group 5 holds 501 (collect piece 1, 3), 502 (type 11, 2) and 503 (reach
// level 12); group 6 holds 601 (collect piece 2, 2). Caravan 900 travels with group 5, 901 with 6.
class CaravanChallengeTest : public ManagerChallengeTest
{
protected:
    CaravanChallengeManager* caravans = nullptr;

    void SetUp() override
    {
        // In each row the id is followed by the category 3, the group, the type, the parameter and
        // the objective, so 501 is group 5, type 2, piece 1, three times.
        Prepare({row(501, 3, 5, 2, 1, 3), row(502, 3, 5, 11, -1, 2), row(503, 3, 5, 16, -1, 12),
                 row(601, 3, 6, 2, 2, 2)},
                {{900, 5}, {901, 6}}, {159, 196, 279});
        caravans = challenges->GetCaravanManager();
        activate(kChallengeManagerTypeCaravan);
    }

    static CaravanDefinition* caravan(int id) { return Config::GetInstance()->GetCaravanDefinition(id); }
    static void start(int id)
    {
        send(kMRWEventActivateCaravanTier, new MRWEventData<CaravanDefinition*>(caravan(id)));
    }
    static void forceFinish(ChallengeDefinition* challenge)
    {
        send(kMRWEventForceCaravanChallengeFinish, new MRWEventData<ChallengeDefinition*>(challenge));
    }
    // Works together with forget(): the test removes the entry, runs one step, and written() then
    // tells whether that step saved it again.
    static bool written()
    {
        return CloudSaveManager::GetInstance()->doesSaveExist(CaravanChallengeManager::kSaveName);
    }
    static void forget() { CloudSaveManager::GetInstance()->removeSave(CaravanChallengeManager::kSaveName); }

    // A second manager over copies of the records, reading the entry as it stands.
    struct Fresh
    {
        CaravanChallengeManager manager{nullptr};
        SaveLoadOperationStatus status;
        explicit Fresh(const ChallengeManager& challenges)
        {
            // The records are copied so that loading cannot touch those of the manager under test.
            // Progress, completion and state are reset, so whatever a test finds in them
            // afterwards came from the entry.
            for (int id : {501, 502, 503, 601})
            {
                auto* copy = new ChallengeDefinition(*challenges.FindChallengeById(id));
                copy->miProgress = 0;
                copy->mbCompleted = false;
                copy->miState = 0;
                manager.AddChallenge(copy);
            }
            // Read only after the records are added, since the entry holds counts by id and needs
            // a record to put each one into.
            status = manager.Deserialize();
        }
    };
};

TEST_F(CaravanChallengeTest, AJourneyStartsWithItsGroupClearedAnnouncedAndSaved)
{
    // Both groups get a count before the start, to show that only the group of caravan 900 is
    // cleared.
    challenge(501)->miProgress = 2;
    challenge(601)->miProgress = 1;
    start(900);
    EXPECT_EQ(seen(196), (std::vector<int>{501, 502, 503}));
    EXPECT_EQ(ids(caravans->GetChallengeList(3, -1)), (std::vector<int>{501, 502, 503}));
    EXPECT_EQ(challenge(501)->miProgress, 0);
    EXPECT_EQ(challenge(601)->miProgress, 1) << "other groups keep their counts";
    EXPECT_EQ(challenges->GetActiveCaravanDefinition(), caravan(900));
    EXPECT_EQ(challenges->GetChallengeAt(2, 3, -1), challenge(503));
    EXPECT_EQ(challenges->GetChallengeAt(3, 3, -1), nullptr);

    rapidjson::Document entry;
    entry.Parse(readSave(CaravanChallengeManager::kSaveName).c_str());
    // Indexing a value that is no object trips RapidJSON's own assertion, so a failed parse has to
    // end the test here.
    ASSERT_TRUE(entry.IsObject());
    EXPECT_EQ(entry["Caravan"]["ActiveDefinition"].GetInt(), 900);
    EXPECT_EQ(entry["Caravan"]["CaravanChallenges"].Size(), 4u) << "every caravan challenge";
}

TEST_F(CaravanChallengeTest, ForcedFinishesCompleteAtTheObjectiveAndWriteAtOnce)
{
    start(900);
    // start() has already saved the entry; it is removed so that written() speaks for the forced
    // finish alone.
    forget();
    forceFinish(challenge(501));
    EXPECT_EQ(challenge(501)->miProgress, 3);
    EXPECT_EQ(challenge(501)->miState, 3);
    EXPECT_EQ(seen(159), std::vector<int>{501});
    EXPECT_TRUE(written());

    // Completes 502 without a forced finish. 501 is done already and is not announced again, so
    // event 159 is seen once for each.
    send(kMRWEventValidateEndYearChallenges);
    EXPECT_EQ(challenge(502)->miProgress, 2) << "a year goal with count 0 is met";
    EXPECT_TRUE(challenge(502)->mbCompleted);
    EXPECT_EQ(seen(159), (std::vector<int>{501, 502}));

    // The level is compared with the objective and not added to a count: 11 leaves 503 open and 12
    // completes it.
    send(kMRWEventPlayerLeveledUp, new MRWEventData<int>(11));
    EXPECT_FALSE(challenge(503)->mbCompleted);
    send(kMRWEventPlayerLeveledUp, new MRWEventData<int>(12));
    EXPECT_EQ(challenge(503)->miState, 3);
    EXPECT_TRUE(caravans->AreAllChallengesCompleted());

    for (bool matched : {false, true})
    {
        SCOPED_TRACE(matched);
        forget();
        // 501 asks for piece 1 and no challenge here asks for piece 3, yet the entry is written in
        // both rounds, even with the whole group completed.
        collect({matched ? 1 : 3});
        EXPECT_TRUE(written()) << "every progress event writes the entry";
    }
    EXPECT_EQ(challenge(501)->miProgress, 3) << "completed challenges count no more";
}

TEST_F(CaravanChallengeTest, ArrivalEndsTheCaravanButKeepsItsChallenges)
{
    start(900);
    collect({1, 1});
    EXPECT_EQ(challenge(501)->miProgress, 2);
    forget();
    send(kMRWEventCaravanArrivedSpot);
    // Only the caravan is dropped; the group's three challenges stay in the list, and the entry
    // stores -1 as the caravan's id.
    EXPECT_EQ(challenges->GetActiveCaravanDefinition(), nullptr);
    EXPECT_EQ(challenges->GetChallengeCount(3, -1), 3);
    EXPECT_TRUE(written());
    rapidjson::Document entry;
    entry.Parse(readSave(CaravanChallengeManager::kSaveName).c_str());
    EXPECT_EQ(entry["Caravan"]["ActiveDefinition"].GetInt(), -1);
}

TEST_F(CaravanChallengeTest, AClaimedChallengeStaysClaimedAcrossAReload)
{
    start(900);
    forceFinish(challenge(501));
    forceFinish(challenge(502));
    challenges->ClaimChallenge(challenge(501));
    EXPECT_EQ(seen(279).size(), 1u);
    EXPECT_EQ(challenge(501)->miState, 4);
    // The flag stays on while a completed challenge waits to be claimed. Once 502 is claimed it
    // goes off, although 503 is still running.
    EXPECT_TRUE(profile->GetAlmanacTabFlag(2, 2)) << "502 is still to claim";
    challenges->ClaimChallenge(challenge(502));
    EXPECT_FALSE(profile->GetAlmanacTabFlag(2, 2));
    challenges->ClaimChallenge(challenge(503));
    EXPECT_EQ(challenge(503)->miState, 0) << "a running challenge is not claimed";

    // The test makes no save call of its own, so the claims read back here were saved by claiming.
    Fresh fresh(*challenges);
    ASSERT_EQ(fresh.status, SaveLoadOperationStatus::Success);
    EXPECT_EQ(fresh.manager.GetActiveCaravanDefinition(), caravan(900));
    EXPECT_EQ(ids(fresh.manager.GetChallengeList(3, -1)), (std::vector<int>{501, 502, 503}));
    EXPECT_EQ(fresh.manager.GetChallengeById(501)->miState, 4);
    EXPECT_EQ(fresh.manager.GetChallengeById(502)->miState, 4);
    EXPECT_EQ(fresh.manager.GetChallengeById(503)->miState, 0);
}

TEST_F(CaravanChallengeTest, TheEntryIsReadTolerantly)
{
    struct Case
    {
        const char* name;
        std::string text;
        SaveLoadOperationStatus status;
        CaravanDefinition* active;
        std::vector<int> list;
    };
    // 999 names no record and the count of 601 is a string; both are passed over without stopping
    // the read. 501 gets 4 against an objective of 3 and is not completed, while 502 gets exactly
    // its 2 and is.
    const std::string counts = R"("CaravanChallenges":[{"ID":501,"CurrentCount":4},{"ID":502,"CurrentCount":2},
        {"ID":999,"CurrentCount":1},{"ID":601,"CurrentCount":"2"}])";
    const std::vector<Case> cases = {
        {"missing", "", SaveLoadOperationStatus::FileNotFound, nullptr, {}},
        {"unparsable", "{\"Caravan\":", SaveLoadOperationStatus::Failure, nullptr, {}},
        {"running", "{\"Caravan\":{" + counts + ",\"ActiveDefinition\":900}}", SaveLoadOperationStatus::Success,
         caravan(900), {501, 502, 503}},
        {"unknown caravan", "{\"Caravan\":{" + counts + ",\"ActiveDefinition\":77}}", SaveLoadOperationStatus::Success,
         nullptr, {}},
        {"caravan id not an int", "{\"Caravan\":{" + counts + ",\"ActiveDefinition\":\"900\"}}",
         SaveLoadOperationStatus::Success, nullptr, {}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        forget();
        // An empty text leaves the entry absent, which makes the first case a missing save and not
        // an empty one.
        if (!test.text.empty())
            writeSave(CaravanChallengeManager::kSaveName, test.text);
        Fresh fresh(*challenges);
        EXPECT_EQ(fresh.status, test.status);
        EXPECT_EQ(fresh.manager.GetActiveCaravanDefinition(), test.active);
        EXPECT_EQ(ids(fresh.manager.GetChallengeList(3, -1)), test.list);
        // The counts are checked after each successful read, also where the caravan id is
        // unusable: a bad id costs the caravan and its list, not the progress.
        if (test.status != SaveLoadOperationStatus::Success)
            continue;
        EXPECT_EQ(fresh.manager.GetChallengeById(501)->miProgress, 4);
        EXPECT_FALSE(fresh.manager.GetChallengeById(501)->mbCompleted) << "a count above the objective";
        EXPECT_EQ(fresh.manager.GetChallengeById(502)->miState, 3);
        EXPECT_EQ(fresh.manager.GetChallengeById(601)->miProgress, 0) << "a count that is no int";
    }
}
