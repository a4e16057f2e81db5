/*
 * Checks how EndlessChallengeManager hands a tier's challenges to a village, counts progress on
 * them, lets them be claimed and saves them. Requests go in mostly as events, and results are read
 * from recorded events, message boxes, the challenge definitions and the save entry. A challenge
 * belongs to one village's list at a time, so the order in which villages ask for a tier matters.
 * Several tests delete the save entry first, so that its presence afterwards shows that the step
 * in between wrote it.
 */
#include "ManagerChallengeFixture.h"

#include "App/ChallengeWiring.h"
#include "Config/EndlessPresetDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Progress/EndlessChallengeManager.h"
#include "Progress/RoyalQuestsManager.h"
#include "UI/ChallengeNotification.h"
#include "UI/PNManager.h"

#include "support/RunningScene.h"

#include "director/Director.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Endless challenges in village 1 (the current one):
//  tier 1: 202 (collect piece 2, 3, order 1) and 201 (collect piece 1, 3, order 2);
//  tier 2: 211 (collect piece 1, 2) and 212 (collect piece 1, 2);
//  tier 3: 221 (type 11, 1) and 222 (type 0, 5).
class EndlessChallengeTest : public ManagerChallengeTest
{
protected:
    // Obtained from the challenge manager in SetUp, after Prepare has set that up; the tests do
    // not delete it.
    EndlessChallengeManager* endless = nullptr;

    void SetUp() override
    {
        // In each row the third number is the tier, followed by type, piece, objective and order.
        // Row 201 is thus tier 1, type 2 (collect), piece 1, three times, second in order. The
        // last list names the event types the fixture records for seen().
        Prepare({row(201, 2, 1, 2, 1, 3, 2), row(202, 2, 1, 2, 2, 3, 1), row(211, 2, 2, 2, 1, 2, 1),
                 row(212, 2, 2, 2, 1, 2, 2), row(221, 2, 3, 11, -1, 1), row(222, 2, 3, 0, -1, 5)},
                {}, {159, 160, 165, 200});
        endless = challenges->GetEndlessManager();
        activate(kChallengeManagerTypeEndless);
    }

    static void askTier(int village, int tier)
    {
        send(kMRWEventEnableEndlessChallengeTier, new ActionIntIntData(village, tier));
    }
    // For villages that already have a list, which may be empty. A village that never got one has
    // nullptr instead, and tests for that call GetChallengeList directly.
    std::vector<int> list(int village) const { return ids(endless->GetChallengeList(2, village)); }
};

TEST_F(EndlessChallengeTest, TheFirstVillageTakesTheWholeTierAndTheSecondFindsNone)
{
    askTier(1, 1);
    EXPECT_EQ(seen(200), (std::vector<int>{202, 201})) << "in offering order";
    EXPECT_EQ(list(1), (std::vector<int>{202, 201}));
    EXPECT_EQ(endless->GetEndlessTier(1), 1);
    // States as they appear in these tests: 0 not handed out, 1 running, 3 completed, 4 claimed.
    EXPECT_EQ(challenge(201)->miState, 1);
    EXPECT_TRUE(challenge(201)->mbEnabled);
    EXPECT_TRUE(boxes().empty());

    // Village 1 has already enabled both tier 1 challenges, so none are left for village 2. It is
    // left without a list and with tier -1, and no further offer is announced.
    askTier(2, 1);
    EXPECT_EQ(boxes(), std::vector<std::string>{"No challenges found for tier ID - 1 and village ID - 2! / Hola, hola"});
    EXPECT_EQ(endless->GetChallengeList(2, 2), nullptr);
    EXPECT_EQ(endless->GetEndlessTier(2), -1);
    EXPECT_EQ(seen(200).size(), 2u);
}

TEST_F(EndlessChallengeTest, ATierChangeWaitsForEveryChallengeToBeCompleted)
{
    askTier(1, 1);
    // Three of piece 1 complete 201, but 202 still needs piece 2, so the change to tier 2 is
    // refused and the list stays as it was.
    collect({1, 1, 1});
    ASSERT_EQ(challenge(201)->miState, 3);
    askTier(1, 2);
    EXPECT_EQ(boxes(),
              std::vector<std::string>{
                  "Not all challenges have been finished from village ID - 1! You cannot change to new tier! / Hola, hola"});
    EXPECT_EQ(list(1), (std::vector<int>{202, 201}));

    // Removes the refusal shown above, so that the next comparison sees just the new message.
    engine::clearShownMessageBoxes();
    collect({2, 2, 2});
    // Puts 212 at its objective of 2 before it is handed out. Such a challenge is reported and
    // left out, and the tier starts with 211 alone.
    challenge(212)->miProgress = 2;
    askTier(1, 2);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Challenge is completed! This shouldn't happen! / Endlesso Managerro"});
    EXPECT_EQ(list(1), std::vector<int>{211}) << "the completed ones' rewards are gone";
    EXPECT_EQ(challenge(211)->miState, 1);
    EXPECT_FALSE(challenge(212)->mbEnabled);
}

TEST_F(EndlessChallengeTest, ClaimingTheLastChallengeRefreshesTheAlmanacOnTheNextFrame)
{
    // The refresh after the last claim is sent while frames run, so a running scene has to exist.
    support::runNewScene();
    std::vector<std::string> names;
    MRWEventListenerFunctional named([&names](MRWEventListenerFunctional*, const MRWEvent& event) {
        names.push_back(event.GetName());
        return false;
    });
    registerForEvent(&named, kMRWEventRefreshStoryChallenges);
    registerForEvent(&named, kMRWEventEndlessChallengesInstructions);
    // The village's own pick of its endless preset asks for tier 1.
    profile->mpActiveVillage->PickEndlessPreset(1);
    ASSERT_NE(profile->mpActiveVillage->GetCurrentEndlessPreset(), nullptr);
    ASSERT_EQ(list(1), (std::vector<int>{202, 201}));
    // Completes both challenges, three of piece 1 for 201 and three of piece 2 for 202. The names
    // recorded so far are then dropped, leaving those the claims cause.
    collect({1, 1, 1, 2, 2, 2});
    names.clear();

    // A claim sets the progress back to 0 and takes the challenge off the village's list. The
    // second one empties the list, and that triggers the refresh.
    challenges->ClaimChallenge(challenge(202));
    EXPECT_EQ(challenge(202)->miState, 4);
    EXPECT_EQ(challenge(202)->miProgress, 0);
    EXPECT_EQ(list(1), std::vector<int>{201});
    challenges->ClaimChallenge(challenge(201));
    EXPECT_TRUE(list(1).empty());
    EXPECT_TRUE(endless->AreAllClaimed(1));
    EXPECT_TRUE(names.empty()) << "not during the claim";
    support::stepFrame();
    support::stepFrame();
    EXPECT_EQ(names, (std::vector<std::string>{"MRWeventRefreshStoryChallenges ", "EndlessChallengesInstructions"}));
    // The listener and the names it writes to are locals, so it must be unregistered before the
    // test returns.
    unregisterFromAllEvents(&named);
    // Keeps actions still waiting on the scene from running in a later test.
    engine::Director::getInstance()->getRunningScene()->stopAllActions();
}

TEST_F(EndlessChallengeTest, ProgressCountsTheCurrentVillagesListAndSaves)
{
    send(kMRWEventShowEndlessChallenges, new MRWEventData<int>(1));
    EXPECT_TRUE(seen(200).empty()) << "no list yet";
    // Gives the tier 1 challenges to village 2 while village 1 is current, so pieces collected now
    // must not count.
    askTier(2, 1);
    CloudSaveManager::GetInstance()->removeSave(EndlessChallengeManager::kSaveName);

    collect({1, 2});
    EXPECT_EQ(challenge(201)->miProgress, 0) << "village 1 is current, the list is village 2's";
    EXPECT_FALSE(CloudSaveManager::GetInstance()->doesSaveExist(EndlessChallengeManager::kSaveName));

    enterVillage(2);
    collect({1, 1, 3}, true);
    EXPECT_EQ(challenge(201)->miProgress, 0) << "the second flag keeps a collection out";
    // Piece 3 is no objective in this list; without a change in progress nothing is saved.
    collect({3});
    EXPECT_FALSE(CloudSaveManager::GetInstance()->doesSaveExist(EndlessChallengeManager::kSaveName)) << "no match";
    // Four pieces against an objective of 3: the last one neither raises the count nor announces
    // the completion a second time.
    collect({1, 1, 1, 1});
    EXPECT_EQ(challenge(201)->miProgress, 3) << "counting stops at completion";
    EXPECT_EQ(challenge(201)->miState, 3);
    EXPECT_EQ(seen(159), std::vector<int>{201});
    EXPECT_TRUE(CloudSaveManager::GetInstance()->doesSaveExist(EndlessChallengeManager::kSaveName));

    mSeen.clear();
    send(kMRWEventShowEndlessChallenges, new MRWEventData<int>(2));
    // The whole list is offered again, including 201, which is completed but not yet claimed.
    EXPECT_EQ(seen(200), (std::vector<int>{202, 201}));
}

TEST_F(EndlessChallengeTest, YearEventsResetAndCompleteTheYearChallengesAndSave)
{
    askTier(1, 3);
    // Sets the count directly, to give the reset something to clear.
    challenge(222)->miProgress = 2;
    CloudSaveManager::GetInstance()->removeSave(EndlessChallengeManager::kSaveName);
    send(kMRWEventResetOneYearChallenges);
    EXPECT_EQ(challenge(222)->miProgress, 0);
    EXPECT_TRUE(CloudSaveManager::GetInstance()->doesSaveExist(EndlessChallengeManager::kSaveName));

    CloudSaveManager::GetInstance()->removeSave(EndlessChallengeManager::kSaveName);
    // The year-end event completes 221 by its type 11, without progress being counted and without
    // the usual completion event 159.
    send(kMRWEventValidateEndYearChallenges);
    EXPECT_TRUE(challenge(221)->mbCompleted);
    EXPECT_EQ(challenge(221)->miState, 3);
    EXPECT_FALSE(challenge(222)->mbCompleted) << "type 0 is not a year-end goal";
    EXPECT_TRUE(seen(159).empty()) << "no completion event";
    EXPECT_TRUE(CloudSaveManager::GetInstance()->doesSaveExist(EndlessChallengeManager::kSaveName));
}

TEST_F(EndlessChallengeTest, TheEntryRoundTripsAndReadsTolerantly)
{
    askTier(1, 1);
    askTier(2, 2);
    // 201 is saved at 2 of 3 and must come back running. 202 is saved at 3 of 3 with its state
    // untouched, so the completed state seen after loading is derived from the count.
    challenge(201)->miProgress = 2;
    challenge(202)->miProgress = 3;
    endless->Save();
    const std::string saved = readSave(EndlessChallengeManager::kSaveName);

    struct Case
    {
        const char* name;
        std::string text;
        SaveLoadOperationStatus status;
        // The ids expected in village 1's list after loading.
        std::vector<int> village1;
    };
    // In the odd case 202 alone survives: 999 is an unknown id, 1.5 is no whole count and "201" is
    // a string. The second entry for village 1 is ignored, and village 2 has an object where an
    // array belongs.
    const std::vector<Case> cases = {
        {"saved", saved, SaveLoadOperationStatus::Success, {202, 201}},
        {"missing", "", SaveLoadOperationStatus::FileNotFound, {}},
        {"unparsable", "{\"EndlessVillages\":", SaveLoadOperationStatus::Failure, {}},
        {"village twice, odd shapes",
         R"({"EndlessVillages":{"EndlessChallenges":[{"ID":1,"Challenges":[{"ID":202,"CurrentCount":3},
            {"ID":999,"CurrentCount":1},{"ID":201,"CurrentCount":1.5},{"ID":"201","CurrentCount":1}]},
            {"ID":1,"Challenges":[{"ID":201,"CurrentCount":1}]},{"ID":2,"Challenges":{}},{"ID":3.5,"Challenges":[]}]}})",
         SaveLoadOperationStatus::Success, {202}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        CloudSaveManager::GetInstance()->removeSave(EndlessChallengeManager::kSaveName);
        if (!test.text.empty())
            writeSave(EndlessChallengeManager::kSaveName, test.text);
        EndlessChallengeManager fresh(challenges);
        for (int id : {201, 202, 211, 212})
        {
            // Works on copies with progress and state cleared, so that whatever the checks find
            // was put there by Load and the fixture's own challenges stay unchanged.
            auto* copy = new ChallengeDefinition(*challenge(id));
            copy->miProgress = 0;
            copy->mbCompleted = false;
            copy->mbEnabled = false;
            copy->miState = 0;
            fresh.AddChallenge(copy);
        }
        EXPECT_EQ(fresh.Load(), test.status);
        if (test.status != SaveLoadOperationStatus::Success)
        {
            EXPECT_EQ(fresh.GetChallengeList(2, 1), nullptr);
            continue;
        }
        EXPECT_EQ(ids(fresh.GetChallengeList(2, 1)), test.village1);
        const ChallengeDefinition* full = fresh.GetChallengeById(202);
        EXPECT_EQ(full->miProgress, 3);
        EXPECT_EQ(full->miState, 3) << "a count at the objective comes back completed";
        EXPECT_TRUE(full->mbCompleted);
        EXPECT_TRUE(full->mbEnabled);
        if (test.text == saved)
        {
            EXPECT_EQ(fresh.GetChallengeById(201)->miState, 1);
            EXPECT_EQ(fresh.GetChallengeById(201)->miProgress, 2);
            EXPECT_EQ(ids(fresh.GetChallengeList(2, 2)), (std::vector<int>{211, 212}));
            fresh.Save();
            // Saving what was just loaded must give the same text, character for character.
            EXPECT_EQ(readSave(EndlessChallengeManager::kSaveName), saved);
        }
        else
        {
            EXPECT_EQ(fresh.GetChallengeList(2, 2), nullptr) << "a village whose challenges are no array";
            EXPECT_EQ(fresh.GetChallengeById(201)->miState, 0) << "the second list of village 1 is not read";
        }
        EXPECT_EQ(fresh.Load(), SaveLoadOperationStatus::Success) << "read once";
    }
}

TEST_F(EndlessChallengeTest, TheWiredPresetListOffersTheVillagesPresets)
{
    // Connect replaces hooks that are static and would outlast this test, so the current ones are
    // copied here and put back at the end.
    const VillageServices services = VillageDefinition::sServices;
    const PNManagerHooks queue = PNManager::GetHooks();
    const ChallengeNotificationHooks banner = ChallengeNotification::GetHooks();
    ChallengeWiring::Connect();
    const std::vector<EndlessPresetDefinition*> presets = VillageDefinition::sServices.endlessPresetsOf(1);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0]->miId, 1);
    EXPECT_TRUE(VillageDefinition::sServices.endlessPresetsOf(2).empty());
    profile->mpActiveVillage->PickEndlessPreset(1);
    EXPECT_EQ(list(1), (std::vector<int>{202, 201})) << "the picked preset asked for its tier";
    VillageDefinition::sServices = services;
    PNManager::SetHooks(queue);
    ChallengeNotification::SetHooks(banner);
    RoyalQuestsManager::SetServer(nullptr);
}
