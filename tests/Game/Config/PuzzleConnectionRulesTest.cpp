/*
 * Checks which pieces may follow one another in a chain. A PuzzleConnectionRules object answers
 * from two pairs of sets, connectable and temporary, each holding piece ids and groups. Two tests
 * change the rules of the stage's definitions and one uses a rules object of its own, yet group
 * checks there still look up the asked kind's group in the configuration.
 */
#include "Game/Board/BoardStage.h"

#include "Board/Puzzle.h"
#include "Config/PuzzleConnectionRules.h"
#include "Config/PuzzleDefinition.h"

#include <gtest/gtest.h>

namespace {

using testsupport::BoardContent;

class PuzzleConnectionRulesTest : public BoardContentStage
{
protected:
    // The base class goes first, since the rules cleared here belong to the stage's definitions.
    // Clearing them lets each test start with kinds that join only themselves.
    void SetUp() override
    {
        BoardContentStage::SetUp();
        for (int id : {BoardContent::kWheat, BoardContent::kWheat2, BoardContent::kCarrot, BoardContent::kIron})
            rules(id).ClearConnectable();
    }
    // Returns the definition's own object, so a change also reaches pieces created earlier.
    static PuzzleConnectionRules& rules(int puzzleId) { return *def(puzzleId)->mpConnectionRules; }
    static Puzzle* piece(int puzzleId) { return Puzzle::create(def(puzzleId)); }
};

TEST_F(PuzzleConnectionRulesTest, FollowTheFirstKindOnlyAndItsGroupsAsTheyStandNow)
{
    Puzzle* wheat = piece(BoardContent::kWheat);
    Puzzle* carrot = piece(BoardContent::kCarrot);
    Puzzle* iron = piece(BoardContent::kIron);
    Puzzle* wild = piece(BoardContent::kWild);

    // Without rules only the own kind joins, not even a kind of the same group.
    EXPECT_TRUE(wheat->CanConnectWith(piece(BoardContent::kWheat)));
    EXPECT_FALSE(wheat->CanConnectWith(piece(BoardContent::kWheat2)));

    rules(BoardContent::kWheat).AddConnectableId(BoardContent::kCarrot);
    EXPECT_TRUE(wheat->CanConnectWith(carrot));
    EXPECT_FALSE(carrot->CanConnectWith(wheat));

    rules(BoardContent::kCarrot).AddConnectableGroup(BoardContent::kMineGroup);
    EXPECT_TRUE(carrot->CanConnectWith(iron));
    EXPECT_FALSE(carrot->CanConnectWith(wild));
    // Carrot's rules stay as they are; moving the wild kind into the mine group is enough, because
    // the group is read when the question is asked.
    def(BoardContent::kWild)->miGroupId = BoardContent::kMineGroup;
    EXPECT_TRUE(carrot->CanConnectWith(wild));

    rules(BoardContent::kCarrot).ClearConnectable();
    EXPECT_FALSE(carrot->CanConnectWith(iron));
}

TEST_F(PuzzleConnectionRulesTest, TemporaryIdsLastUntilRemovedOrCleared)
{
    PuzzleConnectionRules& wheat = rules(BoardContent::kWheat);
    wheat.AddTemporaryId(BoardContent::kIron);
    wheat.AddConnectableGroup(BoardContent::kCarrotGroup);
    EXPECT_TRUE(wheat.CanConnectTo(BoardContent::kIron));
    // The result tells whether the id was there, so the second call returns false.
    EXPECT_TRUE(wheat.RemoveTemporaryId(BoardContent::kIron));
    EXPECT_FALSE(wheat.RemoveTemporaryId(BoardContent::kIron));
    EXPECT_FALSE(wheat.CanConnectTo(BoardContent::kIron));

    wheat.AddTemporaryId(BoardContent::kIron);
    wheat.ClearTemporary();
    EXPECT_TRUE(wheat.GetTemporaryIds().empty());
    EXPECT_TRUE(wheat.GetTemporaryGroups().empty());
    // The connectable sets outlive the chain.
    EXPECT_TRUE(wheat.CanConnectTo(BoardContent::kCarrot));
}

TEST_F(PuzzleConnectionRulesTest, AKindTheConfigurationDoesNotKnowNeverJoinsThroughAGroup)
{
    // This object hides the fixture's rules() helper and belongs to no definition.
    PuzzleConnectionRules rules;
    // An unknown kind has no group, not group 0.
    rules.AddConnectableGroups({0, BoardContent::kWheatGroup});
    EXPECT_FALSE(rules.CanConnectTo(9999));
    EXPECT_TRUE(rules.CanConnectTo(BoardContent::kWheat2));
    rules.AddConnectableIds({9999});
    EXPECT_TRUE(rules.CanConnectTo(9999));
}

} // namespace
