/*
 * Checks which managers a game event reaches, how calls are routed to them by category, and how
 * one event changes the count of one challenge. Most tests start in village 1 with the fixture's
 * table, switch on a tier and send events; RecordingManager joins as an extra listener to show
 * what the shared base class lets through. The counting rule is also called directly through
 * ApplyProgress(), on records that belong to no manager. Tests that close the server or
 * royal-quests switch in the shared Config open it again before they end.
 */
#include "ChallengeFixture.h"

#include "Progress/CaravanChallengeManager.h"
#include "Progress/EndlessChallengeManager.h"
#include "Progress/RoyalQuestProgress.h"
#include "Progress/RoyalQuestsManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A manager of a given type that records what reaches it.
class RecordingManager : public ChallengeManagerInterface
{
public:
    explicit RecordingManager(ChallengeManagerType type) : meType(type) {}

    ChallengeManagerType GetManagerType() const override { return meType; }
    // These overrides hold no records and answer null, because only the delivery of events is of
    // interest here.
    void AddChallenge(ChallengeDefinition*) override {}
    ChallengeDefinition* GetChallengeById(int) const override { return nullptr; }
    ChallengeDefinition* GetChallenge(int, int, int) const override { return nullptr; }
    const std::vector<ChallengeDefinition*>* GetChallengeList(int, int) const override { return nullptr; }
    void ClearNewlyUnlockedMarks() override {}

    // Types in order of arrival, limited to events the base class passes on to OnEvent().
    std::vector<int> mvReached;
    // Size of the last collected list as OnEvent() gets it, after the base class has added the
    // linked pieces.
    std::size_t miPiecesSeen = 0;
    int miActivations = 0;

protected:
    bool OnEvent(const MRWEvent& event) override
    {
        mvReached.push_back(event.GetType());
        if (const auto* collected = dynamic_cast<const PuzzlesCollectedData*>(event.GetData()))
            miPiecesSeen = collected->mvPuzzles.size();
        // False, like the real managers, so that listeners registered later still get the event.
        return false;
    }
    // Adds no types of its own; a test picks them with registerForEvent(), so the recorded list
    // holds no surprises.
    void RegisterManagerEvents() override {}
    void OnActivated() override { ++miActivations; }

private:
    ChallengeManagerType meType;
};

} // namespace

using ChallengeManagerTest = ChallengeTest;

TEST_F(ChallengeManagerTest, ASecondCreateStops)
{
    // gtest runs the statement in a child process, so the fixture's manager survives, and looks
    // for the text in what that process prints to stderr.
    EXPECT_DEATH(ChallengeManager::Create(), "spInstance == nullptr");
}

TEST_F(ChallengeManagerTest, TheRoyalManagerListensOnlyWithTheGateOpen)
{
    Config& config = *Config::GetInstance();
    for (bool open : {false, true})
    {
        // The manager is rebuilt in each round with the switch set in between, so it starts up
        // under the value being tested.
        ChallengeManager::Destroy();
        config.mbServerEnabled = open;
        LifecycleLog::Clear();
        ChallengeManager::Create();
        ChallengeManager& manager = *ChallengeManager::GetInstance();
        ASSERT_NE(manager.GetRoyalQuestsManager(), nullptr) << "always created";
        activate(3);
        EXPECT_EQ(manager.GetRoyalQuestsManager()->IsActive(), open);
        // Activating one manager switches the others off, so with the gate open this also shows
        // the royal manager going inactive again.
        activate(1);
        EXPECT_TRUE(manager.GetCaravanManager()->IsActive());
        EXPECT_FALSE(manager.GetVillageManager()->IsActive());
        EXPECT_FALSE(manager.GetEndlessManager()->IsActive());
        EXPECT_FALSE(manager.GetRoyalQuestsManager()->IsActive());
    }
    config.mbServerEnabled = true;
}

TEST_F(ChallengeManagerTest, RecordsNoManagerTakesAreDeletedWithTheManager)
{
    Config::GetInstance()->mbRoyalQuestsEnabled = false;
    auto* royal = new ChallengeDefinition(900);
    // Category 4 belongs to the royal manager, whose gate is closed here, and 7 to no manager at
    // all. Both records are still accepted and can be found by id.
    royal->miManagerType = 4;
    auto* odd = new ChallengeDefinition(901);
    odd->miManagerType = 7;
    EXPECT_TRUE(challenges->AddChallenge(royal));
    EXPECT_TRUE(challenges->AddChallenge(odd));
    EXPECT_EQ(challenges->FindChallengeById(900), royal);
    EXPECT_EQ(challenges->GetManagerForCategory(4), nullptr);
    Config::GetInstance()->mbRoyalQuestsEnabled = true;
    // The address sanitiser's leak check sees both go with the manager.
    ChallengeManager::Destroy();
    // From here on the fixture's challenges pointer and both records are stale, and the test does
    // not use them again.
    EXPECT_EQ(ChallengeManager::GetInstance(), nullptr);
    ChallengeManager::Create();
}

TEST_F(ChallengeManagerTest, ActivationRunsOnceAndOnlyTheListedTypesPassWhileInactive)
{
    RecordingManager caravan(kChallengeManagerTypeCaravan);
    // Hooks up the activation event; the types under test are added one by one below.
    caravan.RegisterEvents();
    const std::vector<int> types = {34, 35, 69, 87, 112, 146, 159, 199, 245, 246, 262, 282, 302};
    for (int type : types)
        registerForEvent(&caravan, type);

    for (int type : types)
        send(type);
    // While the manager is inactive, 87, 112, 146, 159 and 302 are held back and the other eight
    // arrive in the order sent.
    EXPECT_EQ(caravan.mvReached, (std::vector<int>{34, 35, 69, 199, 245, 246, 262, 282}));
    EXPECT_EQ(caravan.miActivations, 0);

    activate(1);
    // Neither the repeated type, sent as the enum this time, nor the event without data activates
    // the manager again or switches it off.
    send(kMRWEventActivateGivenChallengeManager, new MRWEventData<ChallengeManagerType>(kChallengeManagerTypeCaravan));
    send(kMRWEventActivateGivenChallengeManager);
    EXPECT_EQ(caravan.miActivations, 1);
    EXPECT_TRUE(challenges->GetCaravanManager()->IsActive());
    EXPECT_FALSE(village->IsActive());
    caravan.mvReached.clear();
    // 302 was held back before the activation and passes now.
    send(302);
    EXPECT_EQ(caravan.mvReached, std::vector<int>{302});

    // Inactive, the village counts no collected piece; a tier change still reaches it.
    tier(6, true);
    EXPECT_EQ(ids(village->GetStoryList()), (std::vector<int>{601, 602, 603, 604, 605, 606}));
    collect({{1, 0}});
    EXPECT_EQ(challenge(605)->miProgress, 0);
    activate(0);
    // Activating the village switches the caravan manager off without running its OnActivated()
    // again.
    EXPECT_EQ(caravan.miActivations, 1);
    EXPECT_FALSE(caravan.IsActive());
    collect({{1, 0}});
    EXPECT_EQ(challenge(605)->miProgress, 1);
}

TEST_F(ChallengeManagerTest, CollectedPiecesAreExtendedInPlaceWithTheirLinkedPieces)
{
    PuzzleDefinition immovable;
    immovable.miID = 263;
    // A piece 1 with a 2 linked to it, a plain piece 3, and a piece 2 with a 1 linked to it.
    std::vector<Puzzle*> list = pieces({{1, 2}, {3, 0}, {2, 1}});
    mPieces.push_back(std::make_unique<ChallengeTestPiece>(&immovable));
    Puzzle* under = mPieces.back().get();
    mPieces.push_back(std::make_unique<ChallengeTestPiece>(puzzle(3)));
    // Linked like the others, but under piece 263; this 3 must not be added to the list.
    under->mpLinkedPuzzle = mPieces.back().get();
    list.push_back(under);

    // Given the village type so that activate(0) turns it on together with the real village
    // manager.
    RecordingManager first(kChallengeManagerTypeVillage);
    first.RegisterEvents();
    registerForEvent(&first, kMRWEventPuzzlesCollected);
    activate(0);
    std::vector<PuzzleDefinition*> later;
    MRWEventListenerFunctional after([&later](MRWEventListenerFunctional*, const MRWEvent& event) {
        for (const BoardPiece* piece : dynamic_cast<const PuzzlesCollectedData*>(event.GetData())->mvPuzzles)
            later.push_back(piece->GetDefinition());
        return false;
    });
    // Registered after both managers, so it sees the list with everything they added.
    registerForEvent(&after, kMRWEventPuzzlesCollected);

    tier(6, true);
    send(kMRWEventPuzzlesCollected, new PuzzlesCollectedData(list, true, false));
    // The village manager and the recording one each add the links: every manager answers false.
    const std::vector<PuzzleDefinition*> expected = {puzzle(1), puzzle(3), puzzle(2), &immovable, puzzle(2),
                                                     puzzle(1), puzzle(2), puzzle(1)};
    // The four sent pieces come first. The village manager appends the linked 2 and 1; the
    // recording one goes over the same list and appends them again, which makes eight. The 3 under
    // piece 263 is missing.
    EXPECT_EQ(later, expected);
    EXPECT_EQ(first.miPiecesSeen, expected.size());
    // The village counts before the second pair is appended, so the 1 added by the recording
    // manager does not make it 3.
    EXPECT_EQ(challenge(605)->miProgress, 2) << "piece 1 and the 1 linked under piece 2";
}

// A piece known by its record alone, as the managers see every piece.
struct RecordedPiece : BoardPiece
{
    // Keeps plain pointers and owns neither, so the definition and the linked piece must outlive
    // it.
    RecordedPiece(PuzzleDefinition* kind, BoardPiece* linked) : mpKind(kind), mpLinked(linked) {}
    PuzzleDefinition* GetDefinition() const override { return mpKind; }
    PUZZLE_ID GetPuzzleId() const override { return mpKind->miID; }
    BoardPiece* GetLinkedPiece() const override { return mpLinked; }

    PuzzleDefinition* mpKind;
    BoardPiece* mpLinked;
};

TEST_F(ChallengeManagerTest, PiecesAreCountedAndLinkedThroughTheirRecordAlone)
{
    RecordedPiece under(puzzle(1), nullptr);
    RecordedPiece top(puzzle(2), &under);
    activate(0);
    tier(6, true);
    std::vector<BoardPiece*> seen;
    MRWEventListenerFunctional after([&seen](MRWEventListenerFunctional*, const MRWEvent& event) {
        seen = dynamic_cast<const PuzzlesCollectedData*>(event.GetData())->mvPuzzles;
        return false;
    });
    registerForEvent(&after, kMRWEventPuzzlesCollected);
    send(kMRWEventPuzzlesCollected, new PuzzlesCollectedData({&top}, true, false));
    // Without a recording manager the linked piece is appended once only.
    EXPECT_EQ(seen, (std::vector<BoardPiece*>{&top, &under}));
    EXPECT_EQ(challenge(605)->miProgress, 1) << "the 1 linked under piece 2";
}

TEST_F(ChallengeManagerTest, AddingRefusesNullTheRoyalBoardTypeAndRepeatedIds)
{
    EXPECT_FALSE(challenges->AddChallenge(nullptr));
    // Records on the stack work here because a refused record stays with the caller; an accepted
    // one would be deleted with the manager.
    ChallengeDefinition royalBoard(950);
    royalBoard.miType = 21;
    royalBoard.miManagerType = 0;
    EXPECT_FALSE(challenges->AddChallenge(&royalBoard));
    EXPECT_EQ(village->GetChallengeById(950), nullptr);

    engine::clearShownMessageBoxes();
    ChallengeDefinition repeat(101);
    // The table's 101 is in category 0 and this one names category 1, so ids have to be unique
    // across the managers and not only within one.
    repeat.miManagerType = 1;
    EXPECT_FALSE(challenges->AddChallenge(&repeat));
    EXPECT_TRUE(boxShown("Challenge has non-unique ID: 101! Cannot add it to challenge manager", "Error"));
    EXPECT_EQ(village->GetChallengeById(101), challenge(101));
    EXPECT_NE(challenge(101), &repeat);
}

TEST_F(ChallengeManagerTest, QueriesRouteByCategory)
{
    tier(3, true);
    ASSERT_EQ(ids(village->GetStoryList()), (std::vector<int>{302, 301}));
    auto* royal = new ChallengeDefinition(960);
    royal->miManagerType = 4;
    royal->miProgress = 7;
    // Closed before the record is added, so it stays outside the royal-quests manager. That is why
    // its count reads 7 now and -1 once the gate opens.
    Config::GetInstance()->mbRoyalQuestsEnabled = false;
    ASSERT_TRUE(challenges->AddChallenge(royal));

    EXPECT_EQ(challenges->GetChallengeCount(2, -1), 0);
    EXPECT_EQ(challenges->GetChallengeCount(1, 1), 2);
    EXPECT_EQ(challenges->GetChallengeCount(3, 1), 0);
    EXPECT_EQ(challenges->GetChallengeAt(0, 4, 1), nullptr);
    EXPECT_EQ(challenges->GetChallengeAt(1, 1, 1), challenge(301));
    EXPECT_EQ(challenges->GetChallengeAt(5, 1, 1), nullptr);
    // The addresses are compared: the caller gets the village's own list and not a copy.
    EXPECT_EQ(challenges->GetChallengeList(0, 1), &village->GetGenericShown());
    EXPECT_EQ(challenges->GetChallengeList(4, 1), nullptr);
    EXPECT_EQ(challenges->GetChallengeProgress(12345), -1);
    EXPECT_EQ(challenges->GetChallengeProgress(960), 7) << "closed gate: the record's count";
    EXPECT_EQ(challenges->GetEndlessTier(0, 1), -1);
    // 301 and 302, 401, 501 to 505 and 601 to 606 make 14; tiers that are not switched on count
    // too.
    EXPECT_EQ(challenges->GetRemainingStoryChallengeCount(1), 14) << "every story challenge of village 1";
    EXPECT_EQ(challenges->GetRemainingStoryChallengeCount(0), 0);

    // Closed gate: every royal forwarder answers its empty value.
    EXPECT_EQ(challenges->SaveRoyalQuests(), 0);
    EXPECT_EQ(challenges->GetActiveRoyalQuestDefinition(), nullptr);
    EXPECT_EQ(challenges->GetFirstOpenQuest(), nullptr);
    EXPECT_EQ(challenges->GetRoyalQuestsUserID(), "");
    EXPECT_EQ(challenges->FindQuestProgress("u"), nullptr);
    EXPECT_TRUE(challenges->GetRolledQuestDefinitions().empty());
    EXPECT_EQ(challenges->GetVisibleQuests(), nullptr);
    EXPECT_FALSE(challenges->CanJoinMoreQuestsToday());
    EXPECT_FALSE(challenges->CanBuyMoreQuestsPerDay());
    EXPECT_FALSE(challenges->BuyMoreQuestsPerDay());
    EXPECT_EQ(challenges->GetQuestsLeftToday(), 0);
    EXPECT_EQ(challenges->GetNextRefreshTime(), 0u);
    challenges->AddQuestJoinedToday();
    // Asks the royal-quests manager itself, because the forwarder answers its empty value while
    // the gate is closed and would hide a wrong count.
    EXPECT_EQ(challenges->GetRoyalQuestsManager()->GetQuestsJoinedDailyCount(), 0);
    ServerQuestData joined;
    // The same data is sent twice: with the gate closed it is dropped, with the gate open it is
    // stored.
    joined.QuestID = "q";
    joined.QuestState = 1;
    joined.Participants.emplace_back("f", true, 0, false, false);
    challenges->OnQuestJoined("me", &joined);
    EXPECT_TRUE(challenges->GetRoyalQuestsManager()->GetQuestProgress().empty());

    // Open gate: the royal-quests manager answers.
    Config::GetInstance()->mbRoyalQuestsEnabled = true;
    EXPECT_EQ(challenges->GetChallengeProgress(960), -1);
    challenges->OnQuestJoined("me", &joined);
    // The progress is found by the participant's id "f", while "me" is kept as the user's own id.
    EXPECT_NE(challenges->FindQuestProgress("f"), nullptr);
    EXPECT_EQ(challenges->GetRoyalQuestsUserID(), "me");
    // Joining a quest does not write the cache; the explicit save below does.
    EXPECT_FALSE(CloudSaveManager::GetInstance()->doesCacheExist(RoyalQuestsManager::kSaveName));
    challenges->SaveRoyalQuests();
    EXPECT_TRUE(CloudSaveManager::GetInstance()->doesCacheExist(RoyalQuestsManager::kSaveName));
    challenges->AddQuestJoinedToday();
    EXPECT_EQ(challenges->GetQuestsJoinedDailyCount(), 1);
}

TEST_F(ChallengeManagerTest, AnUnlockedPieceSkipsTheChallengesThatGiveItAway)
{
    // A failed ASSERT_TRUE leaves only this lambda and not the test, and it needs the lambda to
    // return void.
    auto rewarding = [this](int id, int category, int piece) {
        auto* c = new ChallengeDefinition(id);
        // Sets the place in the list: with their ids as order, 971 and 972 come after 302 and 301,
        // whose orders are 1 and 2.
        c->miColumn14Value = id;
        c->miManagerType = category;
        c->miType = 3;
        c->miTier = 3;
        c->mvParameters = {1};
        // The reward {3, piece} is what the skipping looks at: 970 gives piece 13, 971 piece 14
        // and 972 piece 2.
        c->mvRewards = {{1, 10}, {3, piece}};
        ASSERT_TRUE(challenges->AddChallenge(c));
    };
    rewarding(970, 2, 13);
    rewarding(971, 1, 14);
    rewarding(972, 1, 2);
    // Village 1 is left and entered again after the records were added, so that its lists are
    // drawn up with them.
    challenges->SetCurrentVillage(Config::GetInstance()->GetVillageDefinition(2));
    challenges->SetCurrentVillage(v1);
    tier(3, true);
    ASSERT_EQ(ids(village->GetStoryList()), (std::vector<int>{302, 301, 971, 972}));

    // Marks without validating.
    profile->UnlockedPuzzles = {13, 2};
    // 970 and 972 are marked because 13 and 2 are unlocked, but the story list still shows 972
    // until the lists are validated.
    challenges->SkipChallengesOfUnlockedPuzzles();
    EXPECT_TRUE(profile->IsOneTimeChallengeSkipped(970));
    EXPECT_TRUE(profile->IsOneTimeChallengeSkipped(972));
    EXPECT_FALSE(profile->IsOneTimeChallengeSkipped(971));
    EXPECT_EQ(ids(village->GetStoryList()), (std::vector<int>{302, 301, 971, 972}));

    // Marks, then validates the village lists.
    challenges->OnPuzzleUnlocked(14);
    EXPECT_TRUE(profile->IsOneTimeChallengeSkipped(971));
    // Validating drops 971, marked just now, together with 972, which was marked earlier.
    EXPECT_EQ(ids(village->GetStoryList()), (std::vector<int>{302, 301}));
}

TEST(ChallengeProgressRule, TypeParamAndValueDecideAMatchAndTheCountChange)
{
    using Change = ChallengeManagerInterface::CountChange;
    struct Case
    {
        int type, param, value, amount;
        Change change;
        bool matched;
        int count;
    };
    // Each record starts at 3 with an objective of 12. Add makes 3 + 1 = 4 and Set replaces 3 by
    // 9. Equal takes the amount only when it is exactly the objective: 12 is stored, while 13 and
    // 11 leave 3, though the event still matches. A param of -1 accepts piece 5 for type 2 but not
    // for type 14.
    const std::vector<Case> cases = {
        {2, 5, 5, 1, Change::Add, true, 4},      {2, -1, 5, 1, Change::Add, true, 4},
        {2, 6, 5, 1, Change::Add, false, 3},     {14, -1, 5, 1, Change::Add, false, 3},
        {14, 5, 5, 1, Change::Add, true, 4},     {19, -1, -1, 9, Change::Set, true, 9},
        {16, -1, -1, 12, Change::Equal, true, 12}, {16, -1, -1, 13, Change::Equal, true, 3},
        {4, -1, -1, 11, Change::Equal, true, 3},
    };
    for (const Case& c : cases)
    {
        ChallengeDefinition challenge(1);
        challenge.miType = c.type;
        challenge.miTargetId = c.param;
        challenge.miTargetAmount = 12;
        challenge.miProgress = 3;
        EXPECT_EQ(ChallengeManagerInterface::ApplyProgress(challenge, c.type, c.value, c.amount, c.change), c.matched)
            << "type " << c.type << " param " << c.param;
        EXPECT_EQ(challenge.miProgress, c.count) << "type " << c.type << " param " << c.param;
    }

    // The types that match an event about 42 while the record's target id is left at its default;
    // the others in the range must refuse it.
    const std::vector<int> anyTypes = {0, 1, 2, 5, 6, 7, 8, 9, 12, 13, 20, 22, 23, 24, 25};
    for (int type = 0; type <= 26; ++type)
    {
        ChallengeDefinition challenge(1);
        challenge.miType = type;
        challenge.miTargetAmount = 100;
        const bool any = std::find(anyTypes.begin(), anyTypes.end(), type) != anyTypes.end();
        EXPECT_EQ(ChallengeManagerInterface::ApplyProgress(challenge, type, 42, 1, Change::Add), any) << type;
    }

    // A completed challenge still matches but counts no further.
    ChallengeDefinition done(1);
    done.miType = 2;
    done.mbCompleted = true;
    EXPECT_TRUE(ChallengeManagerInterface::ApplyProgress(done, 2, -1, 5, Change::Add));
    EXPECT_EQ(done.miProgress, 0);
}

TEST_F(ChallengeManagerTest, ReachingTheObjectiveCompletesAndAnnouncesTheChallenge)
{
    // Held by no manager, and still completed and announced: the rule itself sends event 159 with
    // the challenge's id.
    ChallengeDefinition challenge(77);
    challenge.miType = 7;
    challenge.miTargetId = 3;
    challenge.miTargetAmount = 10;
    // 9 of 10 leaves the challenge open and unannounced; the single step below reaches 10 and does
    // both.
    EXPECT_TRUE(ChallengeManagerInterface::ApplyProgress(challenge, 7, 3, 9, ChallengeManagerInterface::CountChange::Add));
    EXPECT_FALSE(challenge.mbCompleted);
    EXPECT_TRUE(seen(159).empty());
    ChallengeManagerInterface::ApplyProgress(challenge, 7, 3, 1, ChallengeManagerInterface::CountChange::Add);
    EXPECT_TRUE(challenge.mbCompleted);
    EXPECT_EQ(challenge.miState, 3);
    EXPECT_EQ(seen(159), (std::vector<Seen>{{159, 77}}));
}
