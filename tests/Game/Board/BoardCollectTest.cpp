/*
 * Checks what happens when a chain or another collecting action takes pieces off the board:
 * acceptance, move cost, chest rewards, presents, grown pieces and removal. A test puts pieces on
 * the grid, edits their definitions, writes mvPuzzleChain directly and calls Collect(). The board
 * notes each collection in collections, with its pieces, the moves used and whether a chain made
 * it, and each requested state in states. The pieces stay on the grid after a noted collection, so
 * a test can chain the same cells again. Grown pieces appear in the factory's queue, which keeps
 * its contents from one Collect() to the next.
 */
#include "CollectStage.h"

#include "Board/ChalkLine.h"
#include "Board/PuzzleFactory.h"
#include "BoardScene/NextCollectibleBubble.h"
#include "Config/ChestDefinition.h"
#include "Config/CollectionDefinition.h"
#include "Config/PuzzleConnectionRules.h"
#include "Config/PuzzleDefinition.h"
#include "Config/TreasureDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Rules/PuzzleFreeMoveDoneData.h"
#include "UI/KVPopupFactory.h"
#include "support/board/ExperienceDropRecorder.h"

#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "support/ScriptedRand.h"

#include <gtest/gtest.h>

#include <any>
#include <tuple>

namespace {

using testsupport::BoardContent;

// Adds the shorthands that the chain tests share. The chain is written straight into the board, so
// the checks made while a player drags do not take place.
class BoardCollectTest : public CollectStage
{
protected:
    // The chain of the cells, as the player made it.
    void chain(const std::vector<std::pair<int, int>>& cells)
    {
        // Neighbourhood is not checked: a chain may jump from (0, 0) to (0, 2). The cells must
        // hold pieces, as an empty one would add a null to the chain.
        mBoard->mvPuzzleChain.clear();
        for (const auto& cell : cells)
            mBoard->mvPuzzleChain.push_back(mBoard->GetPuzzle(cell.first, cell.second));
    }
    // Wheat grows into carrots, one per `length` pieces; long chains of wheat unlock wheat 2.
    void growWheatIntoCarrots(int length)
    {
        // Without this switch a kind that is still locked is not grown into. The last checks on
        // the chain length show it as -1.
        ruleset()->SetAllNextPuzzlesUnlocked(true);
        def(BoardContent::kWheat)->miNextGroupId = BoardContent::kCarrotGroup;
        def(BoardContent::kWheat)->miNextPieceCount = length;
    }
    // A reference to the factory's live queue, so sizes read through it add up over the
    // collections of a test.
    std::deque<Puzzle*>& queued() { return mBoard->GetPuzzleFactory()->mdSpawnedPuzzles; }
};

// Collect() returns false for a chain that falls short. It then empties the chain, sends one
// cancel event, and neither collects nor requests a state.
TEST_F(BoardCollectTest, IncompleteChainsAreCancelledAndTheStateStays)
{
    EventRecorder events({kMRWEventCollectCancelled});
    ChestDefinition treasure;
    // Counts the pieces between map and chest. Two wheats, a chain of four cells, are one short,
    // and three wheats make it.
    treasure.miChainThreshold = 3;
    mBoard->mpMapTreasure = &treasure;
    mBoard->put(0, 0, BoardContent::kMap);
    for (int row = 1; row < 5; ++row)
        mBoard->put(0, row, BoardContent::kWheat);
    mBoard->put(0, 5, BoardContent::kChest);
    // A morpher chain must be longer than this count: two pieces are cancelled and three are
    // collected.
    mBoard->put(1, 0, BoardContent::kMorpher)->miObstacleCounter = 2;
    mBoard->put(1, 1, BoardContent::kWheat);
    mBoard->put(1, 2, BoardContent::kWheat);
    mBoard->put(2, 0, BoardContent::kCarrot);
    // With a minimum of 1 the length no longer decides about a single carrot, so those cases
    // depend on the hint timer and the bubble alone.
    def(BoardContent::kCarrot)->SetMinChainLength(1);

    const struct
    {
        const char* name;
        std::vector<std::pair<int, int>> cells;
        bool map;
        bool morpher;
        bool morpherRecord;
        bool hintRunning;
        bool bubble;
        bool collected;
    } cases[] = {
        {"map chain one short", {{0, 0}, {0, 2}, {0, 3}, {0, 5}}, true, false, false, true, false, false},
        {"map chain reaching the chest", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 5}}, true, false, false, true, false, true},
        {"morpher chain of its count", {{1, 0}, {1, 1}}, false, true, true, true, false, false},
        {"morpher chain above its count", {{1, 0}, {1, 1}, {1, 2}}, false, true, true, true, false, true},
        {"morpher without a record", {{1, 0}, {1, 1}, {1, 2}}, false, true, false, true, false, false},
        {"one piece within the second", {{2, 0}}, false, false, false, true, false, true},
        {"one piece after the hint timer", {{2, 0}}, false, false, false, false, false, false},
        {"one piece under a bubble", {{2, 0}}, false, false, false, true, true, false},
        {"too short", {{1, 1}, {1, 2}}, false, false, false, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mBoard->collections.clear();
        events.seen.clear();
        mBoard->mbMapChain = c.map;
        mBoard->mbMorpherChain = c.morpher;
        mBoard->mmMorphers.clear();
        // The board needs a record for the morpher's kind. Without one even the chain of three,
        // long enough otherwise, is cancelled.
        if (c.morpherRecord)
            mBoard->mmMorphers[BoardContent::kMorpher] = MorpherDefinition{1, 0, 0};
        // Stopped first so that each case starts from the same timer, then restarted only where
        // the case wants it running. A single piece counts only while it runs.
        mBoard->StopHintTimer();
        if (c.hintRunning)
            mBoard->RestartHintTimer();
        if (c.bubble)
            mScene->ShowNextCollectibleBubble(NextCollectibleBubble::createForIsland(mScene, 7), engine::Vec2::ZERO);
        else
            mScene->RemoveNextCollectibleBubble();
        chain(c.cells);
        EXPECT_EQ(mBoard->Collect(), c.collected);
        EXPECT_EQ(mBoard->collections.size(), c.collected ? 1u : 0u);
        EXPECT_EQ(events.count(kMRWEventCollectCancelled), c.collected ? 0 : 1);
        if (!c.collected)
        {
            EXPECT_TRUE(mBoard->mvPuzzleChain.empty());
        }
    }
    mBoard->mbMapChain = false;
    mBoard->mbMorpherChain = false;
    // The three wheats would be collected without this flag, as the timer runs and the chain is
    // neither a map nor a morpher chain.
    mBoard->mbChainBlockedByFirstPiece = true;
    mBoard->RestartHintTimer();
    chain({{0, 1}, {0, 2}, {0, 3}});
    EXPECT_FALSE(mBoard->Collect()) << "a chain blocked by its first piece";
    EXPECT_TRUE(mBoard->states.empty());
}

// Opens a chest once per reward type and compares the profile before and after. Whatever the
// reward, the chest and map flags are cleared, the factory may make maps again, the popup is
// opened with the reward and the profile is saved once.
TEST_F(BoardCollectTest, ChestRewardsCreditTheProfileByType)
{
    Profile* profile = Profile::GetInstance();
    profile->mpActiveVillage = mContent->village();
    // Adds half again to experience: a reward of 20 gives 20 + 10 = 30.
    profile->mfBonusExperience = 0.5;
    int saves = 0;
    // The hook runs when the profile is serialized, which makes it a counter of saves.
    Profile::SerializeFailureHook() = [&saves] {
        ++saves;
        return false;
    };
    CollectionDefinition collection(7, 1, 1, 0, "museum", {"a", "b", "c", "d", "e"}, {0, 1, 2, 3, 4}, 1, 1, 10.0f,
                                    false, {1});
    // What the chest popup was opened with: treasure, collection, position, ruleset kind.
    std::vector<std::tuple<const void*, const void*, int, int>> popups;
    KVPopupFactory::RegisterCreators();
    // Replaces the popup's creator, so opening the popup only records its arguments and no popup
    // is built. any_cast throws unless the stored type matches exactly, so the pointers have to
    // arrive as void pointers and the numbers as 32-bit integers.
    KVPopupFactory::SetCreateFunction("ChestOpenedPopup::create", [&popups](const KVPopupFactory::Arguments& arguments) {
        popups.emplace_back(std::any_cast<void*>(arguments[1]), std::any_cast<void*>(arguments[2]),
                            std::any_cast<std::int32_t>(arguments[3]), std::any_cast<std::int32_t>(arguments[4]));
        return static_cast<KVPopup*>(nullptr);
    });
    EventRecorder events({kMRWEventResourceFound});
    std::vector<std::pair<int, int>> found;
    events.onEvent = [&found](const MRWEvent& event) {
        const auto* data = dynamic_cast<const ActionIntIntData*>(event.GetData());
        found.emplace_back(data->miFirst, data->miSecond);
    };

    // For type 1 the value chooses between coins (1) and runes (2). With experience switched off,
    // the 20 points first get their bonus and are then paid as a tenth in coins: 30 / 10 = 3, not
    // 2.
    const struct
    {
        const char* name;
        int type;
        int value;
        int amount;
        bool resourcesToVillage;
        bool experience;
        int gold;
        int runes;
        unsigned experienceGained;
    } cases[] = {
        {"coins", 1, 1, 40, true, true, 40, 0, 0},
        {"runes", 1, 2, 6, true, true, 0, 6, 0},
        {"resource to the village", 2, BoardContent::kCarrotResource, 3, true, true, 0, 0, 0},
        {"resource, no village", 2, BoardContent::kCarrotResource, 3, false, true, 50, 0, 0},
        {"tool", 3, BoardContent::kToolA, 4, true, true, 0, 0, 0},
        {"experience with its bonus", 4, 0, 20, true, true, 0, 0, 30},
        {"experience as a tenth in coins", 4, 0, 20, true, false, 3, 0, 0},
        {"collection item", 5, 0, 1, true, true, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TreasureDefinition reward;
        reward.miRewardType = c.type;
        reward.miRewardId = c.value;
        reward.miRewardAmount = c.amount;
        ruleset()->mbResourcesToVillage = c.resourcesToVillage;
        ruleset()->mbExperienceEnabled = c.experience;
        mBoard->mpChestTreasure = &reward;
        mBoard->mpChestCollection = &collection;
        mBoard->mbMapPresent = mBoard->mbChestPresent = true;
        mBoard->mpChestPuzzle = mBoard->put(0, 0, BoardContent::kChest);
        // Switched off beforehand so that the check below shows ChestOpened() switching maps on
        // again.
        mBoard->GetPuzzleFactory()->SetMapEnabled(false, false);
        found.clear();
        // The profile carries its totals from case to case, so the checks compare differences.
        const int gold = profile->Gold;
        const int runes = profile->Runes;
        const std::uint64_t experience = profile->ExpTotal;
        const int tools = profile->GetToolCount(BoardContent::kToolA);
        const int savesBefore = saves;

        mBoard->ChestOpened();
        EXPECT_EQ(profile->Gold - gold, c.gold);
        EXPECT_EQ(profile->Runes - runes, c.runes);
        EXPECT_EQ(profile->ExpTotal - experience, c.experienceGained);
        if (c.type == 2 && c.resourcesToVillage)
        {
            EXPECT_TRUE(profile->IsResourceUnlocked(c.value));
            EXPECT_EQ(found, (std::vector<std::pair<int, int>>{{c.value, c.amount}}));
        }
        else
            EXPECT_TRUE(found.empty());
        if (c.type == 3)
        {
            EXPECT_TRUE(profile->IsToolUnlocked(c.value));
            EXPECT_EQ(profile->GetToolCount(c.value) - tools, c.amount);
        }
        EXPECT_FALSE(mBoard->mbMapPresent || mBoard->mbChestPresent);
        EXPECT_TRUE(mBoard->GetPuzzleFactory()->mbMapEnabled);
        EXPECT_EQ(mBoard->mpChestPuzzle, nullptr);
        EXPECT_TRUE(mBoard->mbClearPreviousMove);
        ASSERT_FALSE(popups.empty());
        EXPECT_EQ(std::get<0>(popups.back()), &reward);
        EXPECT_EQ(std::get<1>(popups.back()), &collection);
        // Only a collection item has a place in the collection; for the other types the position
        // passed to the popup is negative.
        EXPECT_EQ(std::get<2>(popups.back()) >= 0, c.type == 5);
        EXPECT_EQ(std::get<3>(popups.back()), ruleset()->GetKind());
        popups.clear();
        EXPECT_EQ(saves - savesBefore, 1);
        // The reward lives only for this round of the loop, so the board must not keep a pointer
        // to it.
        mBoard->mpChestTreasure = nullptr;
    }
    int foundItems = 0;
    for (int item = 0; item < 5; ++item)
        foundItems += profile->IsCollectionItemFound(7, item) ? 1 : 0;
    // The collection has five items and only the last case grants one. Which one is left open,
    // hence the count.
    EXPECT_EQ(foundItems, 1);

    TreasureDefinition unsupported;
    unsupported.miRewardType = 6;
    mBoard->mpChestTreasure = &unsupported;
    // The statement runs in a child process, so neither the abort nor its side effects reach this
    // test.
    EXPECT_DEATH(mBoard->ChestOpened(), "false && \"Unsupported RewardType\"");
    // The hook and the popup creator are global and refer to local variables of this test, so both
    // are removed before it returns.
    Profile::SerializeFailureHook() = nullptr;
    KVPopupFactory::ClearCreateFunctions();
}

// Modes 1 and 2 request state 5 and clear the map flag. Mode 3, the sea, collects the same chain
// but does neither. The chain costs one move in all three modes.
TEST_F(BoardCollectTest, AMapChainReachingTheChestOpensItOffTheSea)
{
    ChestDefinition treasure;
    // One piece between map and chest is enough, which the chain of three cells below just meets.
    treasure.miChainThreshold = 1;
    for (int mode : {1, 2, 3})
    {
        CollectBoard* board = makeBoard(mode);
        board->mpMapTreasure = &treasure;
        board->put(0, 0, BoardContent::kMap);
        board->put(0, 1, BoardContent::kWheat);
        board->put(0, 2, BoardContent::kChest);
        board->mvPuzzleChain = {board->GetPuzzle(0, 0), board->GetPuzzle(0, 1), board->GetPuzzle(0, 2)};
        board->mbMapChain = true;
        board->mbMapPresent = board->mbChestPresent = true;
        ASSERT_TRUE(board->Collect()) << mode;
        EXPECT_EQ(board->states, mode == 3 ? std::vector<BoardState>{} : std::vector<BoardState>{5}) << mode;
        EXPECT_EQ(board->mbMapPresent, mode == 3) << mode;
        EXPECT_EQ(board->collections.back().movesUsed, 1);
        EXPECT_TRUE(board->collections.back().byChain);
    }
}

// A present is tied to the kind it unlocks through mmPuzzlesToUnlock. Collecting it requests state
// 6, sends that kind in the event and drops the entry.
TEST_F(BoardCollectTest, AChainWithAPresentOpensItsUnlock)
{
    EventRecorder events({kMRWEventPresentOpened});
    int opened = 0;
    events.onEvent = [&opened](const MRWEvent& event) {
        opened = dynamic_cast<const MRWEventData<int>*>(event.GetData())->GetValue();
    };
    mBoard->put(0, 0, BoardContent::kWheat);
    Puzzle* present = mBoard->put(0, 1, BoardContent::kPresent);
    mBoard->put(0, 2, BoardContent::kWheat);
    def(BoardContent::kPresent)->mpConnectionRules->AddConnectableId(BoardContent::kWheat);
    mBoard->mmPuzzlesToUnlock[BoardContent::kWheat2] = present;
    chain({{0, 0}, {0, 1}, {0, 2}});
    ASSERT_TRUE(mBoard->Collect());
    EXPECT_EQ(mBoard->states, std::vector<BoardState>{6});
    // The event carries the kind that was unlocked, not the id of the present.
    EXPECT_EQ(opened, BoardContent::kWheat2);
    EXPECT_TRUE(mBoard->mmPuzzlesToUnlock.empty());
    EXPECT_TRUE(mBoard->mbClearPreviousMove);

    // The entry is gone by now and there was none for carrots. Calling PresentOpened() for a kind
    // without an entry stops the program.
    EXPECT_DEATH(mBoard->PresentOpened(BoardContent::kCarrot),
                 "mmPuzzlesToUnlock.find\\(puzzleId\\) != mmPuzzlesToUnlock.end\\(\\)");
}

// A kind's entry in mmPuzzlesFreeMoves says how many of its chains cost no move: -1 has no limit,
// and a positive number goes down by one per chain until it reaches 0.
TEST_F(BoardCollectTest, FreeMovesCountDownAndCooldownsDrop)
{
    EventRecorder events({kMRWEventPuzzlesFreeMoveDone});
    std::vector<std::map<int, int>> done;
    events.onEvent = [&done](const MRWEvent& event) {
        const auto* data = dynamic_cast<const PuzzleFreeMoveDoneData*>(event.GetData());
        done.push_back(data->mmFreeMoves);
        EXPECT_EQ(data->miBoardMode, 1);
    };
    for (int row = 0; row < 6; ++row)
    {
        mBoard->put(0, row, BoardContent::kWheat);
        mBoard->put(1, row, BoardContent::kCarrot);
    }
    mBoard->put(2, 0, BoardContent::kShip);
    def(BoardContent::kShip)->mpConnectionRules->AddConnectableId(BoardContent::kWheat);
    // Six collections follow, wheat and carrots in turn. The two carrot moves are spent on the
    // first two rounds, so only the last of the six costs a move.
    mBoard->mmPuzzlesFreeMoves = {{BoardContent::kWheat, -1}, {BoardContent::kCarrot, 2}, {BoardContent::kShip, -1}};
    mBoard->mmPuzzleCooldownMap = {{BoardContent::kIron, 2}, {BoardContent::kSilver, 0}};

    std::vector<int> moves;
    for (int i = 0; i < 3; ++i)
    {
        chain({{0, 0}, {0, 1}, {0, 2}});
        ASSERT_TRUE(mBoard->Collect());
        chain({{1, 0}, {1, 1}, {1, 2}});
        ASSERT_TRUE(mBoard->Collect());
    }
    for (const auto& collection : mBoard->collections)
        moves.push_back(collection.movesUsed);
    EXPECT_EQ(moves, (std::vector<int>{0, 0, 0, 0, 0, 1})) << "wheat always free, carrots twice";
    EXPECT_EQ(mBoard->mmPuzzlesFreeMoves[BoardContent::kWheat], -1);
    EXPECT_EQ(mBoard->mmPuzzlesFreeMoves[BoardContent::kCarrot], 0);
    // Three events for wheat and two for carrots. The third carrot chain was not free and sends
    // none. The indices alternate, so 1 and 3 are the carrot events.
    ASSERT_EQ(done.size(), 5u);
    EXPECT_EQ(done[0], (std::map<int, int>{{BoardContent::kWheat, -1}}));
    EXPECT_EQ(done[1], (std::map<int, int>{{BoardContent::kCarrot, 1}}));
    EXPECT_EQ(done[3], (std::map<int, int>{{BoardContent::kCarrot, 0}}));
    // Iron fell from 2 to 0 although only one of the six collections used a move, so free chains
    // lower cooldowns too. Silver shows that they stop at 0.
    EXPECT_EQ(mBoard->mmPuzzleCooldownMap, (std::map<int, int>{{BoardContent::kIron, 0}, {BoardContent::kSilver, 0}}));

    // A chain led by the ship keeps the cooldowns.
    mBoard->mmPuzzleCooldownMap[BoardContent::kIron] = 2;
    chain({{2, 0}, {1, 0}, {0, 0}});
    mBoard->mvPuzzleChain = {mBoard->GetPuzzle(2, 0), mBoard->GetPuzzle(1, 1), mBoard->GetPuzzle(0, 0)};
    def(BoardContent::kShip)->SetMinChainLength(1);
    ASSERT_TRUE(mBoard->Collect());
    EXPECT_EQ(mBoard->collections.back().movesUsed, 0);
    EXPECT_EQ(mBoard->mmPuzzleCooldownMap[BoardContent::kIron], 2);
}

// One carrot is made per three wheats in the chain and the rest is dropped: eight pieces give 8 /
// 3 = 2 carrots. Each is queued for the column of a chain piece picked by a shuffle.
TEST_F(BoardCollectTest, LongChainsQueueNextLevelPiecesAtTheirColumns)
{
    growWheatIntoCarrots(3);
    mBoard->fill(BoardContent::kWheat);
    mBoard->put(5, 5, BoardContent::kCarrot);
    // Along the bottom row, then two up the first column: columns 0 1 2 3 4 5 0 1.
    const std::vector<std::pair<int, int>> eight = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {0, 1}, {1, 1}};
    {
        // The shuffle exchanges index 0 with index 5 and leaves the rest.
        support::ScriptedRand script({5, 0, 0, 0, 0, 0, 0});
        chain(eight);
        ASSERT_TRUE(mBoard->Collect());
    }
    // After the shuffle (5, 0) is first and (1, 0) still second, so the two carrots belong to
    // columns 5 and 1. Those two pieces are marked as turning into new ones, while (0, 0), moved
    // to index 5, is not.
    ASSERT_EQ(queued().size(), 2u);
    for (Puzzle* piece : queued())
    {
        EXPECT_EQ(piece->GetPuzzleId(), BoardContent::kCarrot);
        EXPECT_TRUE(piece->mbResultOfLongChain);
    }
    EXPECT_EQ(queued()[0]->miColumn, 5);
    EXPECT_EQ(queued()[1]->miColumn, 1);
    EXPECT_TRUE(mBoard->GetPuzzle(5, 0)->mbTurningIntoNewPiece);
    EXPECT_TRUE(mBoard->GetPuzzle(1, 0)->mbTurningIntoNewPiece);
    EXPECT_FALSE(mBoard->GetPuzzle(0, 0)->mbTurningIntoNewPiece);
    // The group that grew last is remembered, as a wild piece grows by it.
    EXPECT_EQ(mBoard->miPrevNextPuzzleGroup, BoardContent::kWheatGroup);
    EXPECT_EQ(mBoard->collections.back().pieces.size(), 8u);

    // Two kinds in one chain grow nothing.
    def(BoardContent::kWheat)->mpConnectionRules->AddConnectableId(BoardContent::kCarrot);
    // Six pieces would be enough for two carrots, but the one at (5, 5) is a carrot. The queue
    // still holds the two from before.
    chain({{4, 4}, {4, 5}, {5, 5}, {5, 4}, {3, 4}, {3, 5}});
    ASSERT_TRUE(mBoard->Collect());
    EXPECT_EQ(queued().size(), 2u);

    // Below the length: nothing either.
    chain({{2, 2}, {2, 3}});
    // Lowered so that the chain of two is collected at all, while it stays under the three needed
    // for growth.
    def(BoardContent::kWheat)->SetMinChainLength(2);
    ASSERT_TRUE(mBoard->Collect());
    EXPECT_EQ(queued().size(), 2u);
}

// Progress towards a discovery is counted in grown pieces, not in chains. When the goal is met,
// one of the grown pieces is queued as a present that unlocks the target.
TEST_F(BoardCollectTest, AReachedLongChainGoalMakesOnePresentPerTarget)
{
    growWheatIntoCarrots(3);
    ruleset()->mbResearchEnabled = true;
    def(BoardContent::kWheat)->miDiscoveryTargetId = BoardContent::kWheat2;
    // A single chain of six meets this goal, since it grows 6 / 3 = 2 pieces and the count goes
    // from 0 to 2.
    def(BoardContent::kWheat)->miDiscoveryCount = 2;
    mBoard->fill(BoardContent::kWheat);
    Profile* profile = Profile::GetInstance();
    // The present depends on the target still being locked, so a profile that already had it would
    // make the test pointless.
    ASSERT_FALSE(profile->IsPuzzleUnlocked(BoardContent::kWheat2));

    const std::vector<std::pair<int, int>> six = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    auto ids = [this] {
        std::vector<int> out;
        for (Puzzle* piece : queued())
            out.push_back(piece->GetPuzzleId());
        return out;
    };
    chain(six);
    ASSERT_TRUE(mBoard->Collect());
    EXPECT_EQ(profile->GetLongChainCount(BoardContent::kWheat), 2);
    ASSERT_EQ(ids(), (std::vector<int>{BoardContent::kPresent, BoardContent::kCarrot}))
        << "the goal was reached by this chain: its first piece is the present";
    EXPECT_EQ(mBoard->mmPuzzlesToUnlock.at(BoardContent::kWheat2), queued()[0]);

    // The wheat on the grid is still there, so the same cells serve again. The target already has
    // its present, and both new pieces are plain carrots added behind the first two.
    chain(six);
    ASSERT_TRUE(mBoard->Collect());
    EXPECT_EQ(ids(), (std::vector<int>{BoardContent::kPresent, BoardContent::kCarrot, BoardContent::kCarrot,
                                       BoardContent::kCarrot}))
        << "one present per target";
}

// Seven wheats grow 7 / 3 = 2 pieces, and each is worth 7 experience: 14 in total, shown as two
// separate drops.
TEST_F(BoardCollectTest, NextLevelPiecesCreditExperienceWithDropsBelowTheStars)
{
    growWheatIntoCarrots(3);
    ruleset()->mbExperienceEnabled = true;
    def(BoardContent::kWheat)->miChainExperience = 7;
    mBoard->fill(BoardContent::kWheat);
    chain({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, 1}});
    // chain() does not draw, so the line gets its points by hand. The drops take their places from
    // the stars on it.
    for (Puzzle* piece : mBoard->mvPuzzleChain)
        mBoard->mpChalkLine->AddPoint(piece->getPosition(), false);
    mBoard->mpChalkLine->SetStarSpacing(3);
    testsupport::ExperienceDropRecorder recorder;
    ASSERT_TRUE(mBoard->Collect());
    EXPECT_EQ(mScene->miExperienceGained, 14);
    ASSERT_EQ(recorder.drops.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        // With a star at each third point the stars sit on chain indices 2 and 5, which are the
        // cells (2, 0) and (5, 0) of the bottom row.
        const engine::Vec2 star = mBoard->GetCellPosition(static_cast<int>(3 * i + 2), 0);
        EXPECT_EQ(recorder.drops[i]->amount, 7);
        // Drops are placed in world coordinates, so the star's position on the line is converted
        // before the 30 units are taken off.
        EXPECT_EQ(recorder.drops[i]->getPosition(),
                  mBoard->mpChalkLine->convertToWorldSpace(star) - engine::Vec2(0.0f, 30.0f));
    }
}

// The search tries a kind's next group, then its alternative, and gives null when neither leads to
// a piece on this board. A wild piece has no group of its own to follow and borrows the last one
// that grew.
TEST_F(BoardCollectTest, NextLevelDefinitionsFallBackAndTheWildPieceFollowsTheLastGroup)
{
    ruleset()->SetAllNextPuzzlesUnlocked(true);
    PuzzleDefinition* wheat = def(BoardContent::kWheat);
    const struct
    {
        int first;
        int second;
        int expected;
    } cases[] = {
        {BoardContent::kCarrotGroup, 555, BoardContent::kCarrot},
        {555, BoardContent::kCarrotGroup, BoardContent::kCarrot},
        {555, 556, 0},
        {BoardContent::kSeaGroup23, -1, 0},
    };
    for (const auto& c : cases)
    {
        wheat->miNextGroupId = c.first;
        wheat->miAlternativeNextGroupId = c.second;
        const PuzzleDefinition* next = mBoard->GetNextLevelDefinition(wheat);
        EXPECT_EQ(next != nullptr ? next->miID : 0, c.expected) << c.first << " " << c.second;
    }

    // The wild piece grows as the last group that grew, and leaves that group as it is.
    wheat->miNextGroupId = BoardContent::kCarrotGroup;
    PuzzleDefinition* wild = def(BoardContent::kWild);
    // Nothing has grown yet, so the wild piece has nothing to follow.
    EXPECT_EQ(mBoard->GetNextLevelDefinition(wild), nullptr);
    // The remembered group is the one that grew, not the one it grew into: wheat leads to carrots,
    // so the wild piece does too.
    mBoard->miPrevNextPuzzleGroup = BoardContent::kWheatGroup;
    ASSERT_NE(mBoard->GetNextLevelDefinition(wild), nullptr);
    EXPECT_EQ(mBoard->GetNextLevelDefinition(wild)->miID, BoardContent::kCarrot);

    wild->miNextGroupId = BoardContent::kCarrotGroup;
    wild->miNextPieceCount = 3;
    for (int row = 0; row < 3; ++row)
        mBoard->put(0, row, BoardContent::kWild);
    chain({{0, 0}, {0, 1}, {0, 2}});
    ASSERT_TRUE(mBoard->Collect());
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(queued()[0]->GetPuzzleId(), BoardContent::kCarrot);
    // Three wilds grew a carrot, but the remembered group is still wheat. A wild chain does not
    // overwrite what the next wild piece has to follow.
    EXPECT_EQ(mBoard->miPrevNextPuzzleGroup, BoardContent::kWheatGroup);

    // Chain lengths for the chalk line.
    mBoard->fill(BoardContent::kWheat);
    wheat->miNextPieceCount = 4;
    chain({{0, 0}, {0, 1}});
    // The length comes from the definition, 4 here, even though the chain has only two pieces so
    // far. For a mixed chain, the id 0 and a locked next kind the answer is -1.
    EXPECT_EQ(mBoard->GetNextLevelChainLength(), 4);
    mBoard->put(0, 1, BoardContent::kCarrot);
    chain({{0, 0}, {0, 1}});
    EXPECT_EQ(mBoard->GetNextLevelChainLength(), -1);
    EXPECT_EQ(mBoard->GetNextLevelChainLengthFor(0), -1);
    ruleset()->SetAllNextPuzzlesUnlocked(false);
    chain({{0, 0}});
    EXPECT_EQ(mBoard->GetNextLevelChainLength(), -1);
}

// Covers the choice of the animation and the bookkeeping of RemovePuzzle(), which empties the cell
// at once and keeps the piece in mvPuzzlesToRemove until it is gone.
TEST_F(BoardCollectTest, RemovePuzzleKeepsTheListsAndChoosesTheAnimation)
{
    // The stone's cooldown comes from the pieces table.
    ASSERT_EQ(def(BoardContent::kImmovable)->miCooldown, 4);
    // In the mode 3 cases the piece is flattened whatever its kind. In the other modes only the
    // credited wheat flies off and the rest shrink.
    const struct
    {
        int puzzleId;
        bool skipCredit;
        int mode;
        int animation;
    } cases[] = {
        {BoardContent::kWheat, false, 1, Puzzle::kRemoveFly},
        {BoardContent::kImmovable, false, 1, Puzzle::kRemoveShrink},
        {BoardContent::kChest, false, 1, Puzzle::kRemoveShrink},
        {BoardContent::kMap, false, 2, Puzzle::kRemoveShrink},
        {BoardContent::kPresent, false, 3, Puzzle::kRemoveFlatten},
        {BoardContent::kWheat, true, 1, Puzzle::kRemoveShrink},
        {BoardContent::kWheat, true, 3, Puzzle::kRemoveFlatten},
    };
    for (const auto& c : cases)
    {
        CollectBoard* board = makeBoard(c.mode);
        Puzzle* piece = board->put(2, 2, c.puzzleId);
        board->mbChestPresent = board->mbMapPresent = true;
        // Not a plain query: choosing the animation for a chest or a map also clears the flag that
        // says one is on the board. Both flags are therefore set again for each case.
        EXPECT_EQ(board->ChooseRemoveAnimation(piece, c.skipCredit), c.animation) << c.puzzleId << " " << c.mode;
        EXPECT_EQ(board->mbChestPresent, c.puzzleId != BoardContent::kChest);
        EXPECT_EQ(board->mbMapPresent, c.puzzleId != BoardContent::kMap);
    }

    Puzzle* stone = mBoard->put(0, 0, BoardContent::kImmovable);
    Puzzle* other = mBoard->put(0, 1, BoardContent::kImmovable);
    Puzzle* wheat = mBoard->put(0, 2, BoardContent::kWheat);
    mBoard->mvTurnObstacles = {stone, other};
    mBoard->mvBackgroundPuzzles = {stone};
    mBoard->RemovePuzzle(stone, 0.2f, 0.0f, false, false, true, 0);
    EXPECT_EQ(mBoard->GetPuzzle(0, 0), nullptr);
    // Only the removed piece leaves the list; the second stone, of the same kind, stays.
    EXPECT_EQ(mBoard->mvTurnObstacles, std::vector<Puzzle*>{other});
    EXPECT_TRUE(mBoard->mvBackgroundPuzzles.empty());
    EXPECT_EQ(mBoard->mvPuzzlesToRemove, std::vector<Puzzle*>{stone});
    // The removal starts the cooldown of the kind, with the 4 asserted at the top.
    EXPECT_EQ(mBoard->mmPuzzleCooldownMap.at(BoardContent::kImmovable), 4);
    mBoard->RemovePuzzle(wheat, 0.2f, 0.0f, false, false, true, 0);
    // A kind without a cooldown gets an entry of 0. at() would throw if there were no entry.
    EXPECT_EQ(mBoard->mmPuzzleCooldownMap.at(BoardContent::kWheat), 0);
    EXPECT_EQ(mBoard->mvPuzzlesToRemove, (std::vector<Puzzle*>{stone, wheat}));
}

// The sound belongs to the kind and not to a single piece: 106 plays on while one stone is left,
// and 108 follows the morphers independently of it.
TEST_F(BoardCollectTest, TheLastTurnObstacleOrMorpherOfAKindStopsItsLoopingSound)
{
    AudioManager* audio = startTone({106, 108}, true);
    ASSERT_NE(audio, nullptr);

    Puzzle* first = mBoard->put(0, 0, BoardContent::kImmovable);
    Puzzle* second = mBoard->put(0, 1, BoardContent::kImmovable);
    Puzzle* morpher = mBoard->put(0, 2, BoardContent::kMorpher);
    mBoard->mvTurnObstacles = {first, second};
    mBoard->mvMorphers = {morpher};
    mBoard->RemovePuzzle(first, 0.2f, 0.0f, false, false, true, 0);
    // The second stone is still in mvTurnObstacles, so the loop goes on.
    EXPECT_TRUE(audio->IsSoundPlaying(106));
    mBoard->RemovePuzzle(second, 0.2f, 0.0f, false, false, true, 0);
    EXPECT_FALSE(audio->IsSoundPlaying(106));
    EXPECT_TRUE(audio->IsSoundPlaying(108));
    mBoard->RemovePuzzle(morpher, 0.2f, 0.0f, false, false, true, 0);
    EXPECT_TRUE(mBoard->mvMorphers.empty());
    EXPECT_FALSE(audio->IsSoundPlaying(108));

    // The manager and the engine outlive the fixture, so the test closes them itself.
    AudioManager::Destroy();
    MRWSimpleAudioEngine::end();
}

// Collections that are not made by a chain: all ordinary pieces, a whole group, or a square around
// a centre. The ones checked for it use no move and are not marked as chains.
TEST_F(BoardCollectTest, TheOtherCollectionsTakeTheirPiecesWithoutAMove)
{
    // Each line is a column with row 0 first, so the map stands at (0, 0) and the morpher at (0,
    // 3).
    const int kinds[6][6] = {
        {BoardContent::kMap, BoardContent::kChest, BoardContent::kShip, BoardContent::kMorpher, 1, 1},
        {2, 2, 2, 1, 1, 1},
        {21, 21, 2, 2, 2, 2},
        {1, 1, 1, 1, 1, 1},
        {1, 1, 1, 1, 1, 1},
        {1, 1, 1, 1, 1, 1},
    };
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
            mBoard->put(column, row, kinds[column][row]);
    mBoard->CollectAllOrdinaryPuzzles();
    ASSERT_EQ(mBoard->collections.size(), 1u);
    // 36 cells less the map, chest, ship and morpher. The first ordinary piece is therefore the
    // one above these four, at (0, 4).
    EXPECT_EQ(mBoard->collections[0].pieces.size(), 32u);
    EXPECT_EQ(mBoard->collections[0].pieces.front(), mBoard->GetPuzzle(0, 4));
    EXPECT_EQ(mBoard->collections[0].movesUsed, 0);
    EXPECT_FALSE(mBoard->collections[0].byChain);

    // A wheat lying under a carrot is taken once, not under the immovable piece.
    Puzzle* under = Puzzle::create(def(BoardContent::kWheat));
    under->retain();
    // The same hidden piece is linked from two cells, so a plain walk over the grid would collect
    // it twice.
    mBoard->GetPuzzle(1, 0)->mpLinkedPuzzle = under;
    mBoard->GetPuzzle(1, 1)->mpLinkedPuzzle = under;
    Puzzle* stone = mBoard->put(2, 0, BoardContent::kImmovable);
    Puzzle* underStone = Puzzle::create(def(BoardContent::kWheat));
    underStone->retain();
    stone->mpLinkedPuzzle = underStone;
    mBoard->CollectPuzzlesOfGroup(BoardContent::kWheatGroup);
    const std::vector<Puzzle*>& group = mBoard->collections.back().pieces;
    EXPECT_EQ(std::count(group.begin(), group.end(), under), 1);
    EXPECT_EQ(std::count(group.begin(), group.end(), underStone), 0);
    EXPECT_EQ(group.size(), 2u + 3u + 1u + 18u + 1u) << "wheat of columns 0 and 1, wheat 2 at (2, 1), three columns, the hidden";
    // The query takes what lies under the immovable piece too.
    EXPECT_EQ(mBoard->GetPuzzlesOfGroup(BoardContent::kWheatGroup, true).size(), group.size() + 1);
    // Without hidden pieces the query gives 24: the 25 collected less the one under the carrots.
    // With them it gives 26, as the one under the stone is added.
    EXPECT_EQ(mBoard->GetPuzzlesOfGroup(BoardContent::kWheatGroup, false).size(), group.size() - 1);
    // The links are cut before the references are given up, so the board is not left with pointers
    // to freed pieces.
    for (Puzzle* piece : {mBoard->GetPuzzle(1, 0), mBoard->GetPuzzle(1, 1), stone})
        piece->mpLinkedPuzzle = nullptr;
    under->release();
    underStone->release();

    // Around a centre: the square within the radius that tools may take.
    mBoard->CollectPuzzlesAround(mBoard->GetPuzzle(4, 4), 1);
    EXPECT_EQ(mBoard->collections.back().pieces.size(), 9u);
    mBoard->CollectPuzzlesAround(mBoard->GetPuzzle(5, 5), 2);
    EXPECT_EQ(mBoard->collections.back().pieces.size(), 9u);
}

// A null centre means a random one, drawn from the occupied cells only. On an empty board a
// collection is still noted, but it has no pieces.
TEST_F(BoardCollectTest, ARandomCentreIsAnOccupiedCellAndAnEmptyBoardCollectsNothing)
{
    mBoard->CollectPuzzlesAround(nullptr, 1);
    ASSERT_EQ(mBoard->collections.size(), 1u);
    EXPECT_TRUE(mBoard->collections[0].pieces.empty());

    // The only piece stands in the last column and row.
    Puzzle* corner = mBoard->put(5, 5, BoardContent::kWheat);
    // The lowest draws and one close to the largest 32-bit integer: with one piece on the board
    // each of them has to end at that piece, here in the last cell of the grid.
    for (int draw : {0, 1, 2147483646})
    {
        support::ScriptedRand script({draw});
        // Radius 0 takes the centre alone, so the collection shows which cell was drawn.
        mBoard->CollectPuzzlesAround(nullptr, 0);
        EXPECT_EQ(mBoard->collections.back().pieces, std::vector<Puzzle*>{corner});
    }
}

// The method goes by the two presence flags. The map piece is on the grid from the start, but
// until mbMapPresent is set the call is refused with a log line and changes nothing.
TEST_F(BoardCollectTest, ForceOpenChestNeedsItsMapAndChest)
{
    mBoard->put(0, 0, BoardContent::kMap);
    mBoard->put(0, 1, BoardContent::kWheat);
    mBoard->put(0, 2, BoardContent::kChest);
    mBoard->mbChestPresent = true;
    // Emptied so that the line found below comes from this call.
    logged().clear();
    mBoard->ForceOpenChest();
    EXPECT_TRUE(hasLogged("Board::ForceOpenChest refused"));
    EXPECT_TRUE(mBoard->states.empty());
    EXPECT_TRUE(mBoard->collections.empty());
    EXPECT_TRUE(mBoard->mbChestPresent);

    // A map waits in the factory too; it goes with the opened chest.
    mBoard->GetPuzzleFactory()->CreatePuzzles(1, BoardContent::kMap, false);
    mBoard->GetPuzzleFactory()->CreatePuzzles(1, BoardContent::kWheat, false);
    mBoard->mbMapPresent = true;
    mBoard->ForceOpenChest();
    EXPECT_EQ(mBoard->states, std::vector<BoardState>{5});
    ASSERT_EQ(mBoard->collections.size(), 1u);
    // Only the map and the chest are taken, at no cost of a move; the wheat between them is left
    // alone, unlike in a map chain.
    EXPECT_EQ(mBoard->collections[0].pieces, (std::vector<Puzzle*>{mBoard->GetPuzzle(0, 0), mBoard->GetPuzzle(0, 2)}));
    EXPECT_EQ(mBoard->collections[0].movesUsed, 0);
    EXPECT_FALSE(mBoard->mbMapPresent || mBoard->mbChestPresent);
    // The queue held a map and a wheat before the call. A map left there would drop onto the board
    // after its chest is gone.
    for (Puzzle* piece : queued())
        EXPECT_FALSE(piece->GetDefinition()->IsMap());
}

} // namespace
