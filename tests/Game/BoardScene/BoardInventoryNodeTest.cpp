/*
 * Tests the tool panel beside the board: its listing, touches, buying, cancelling, flying pieces
 * and the suggestion finger. Most tests begin with farmWithTools, which prepares profile, config
 * and ruleset before the scene is built, then forces the board to wait for input. Touches are made
 * by calling the table's callbacks directly in the order highlight, touched, ended, with x
 * choosing the column. Results are read from the panel, from tool counts in the shared profile and
 * from logged events. Tool B sits at index 0 and tool A at index 1, and the touch positions rely
 * on that.
 */
#include "BoardSceneStage.h"

#include "Almanac/EntityTableCell.h"
#include "Board/Board.h"
#include "BoardScene/BoardInventoryNode.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Rules/PuzzlesCollectedData.h"
#include "UI/FingerPointer.h"

#include "extension/TableView.h"
#include "extension/TableViewCell.h"
#include "support/menu/MenuFakes.h"

#include <climits>
#include <vector>

namespace {

using Content = testsupport::BoardContent;

constexpr int kWaitingForInput = 1;
constexpr int kWaitingForTarget = 3;
// First value of the effect that farmWithTools gives each tool. The cancelling test swaps it for
// 60, which makes the tool wait for a target instead.
constexpr int kMovesAction = 20;

class BoardInventoryNodeTest : public BoardSceneStage
{
protected:
    // Gives a borrowed pointer into the config's own table, so a test that writes to the result
    // changes the definition the panel reads too.
    EntityDefinition* entity(int id) const
    {
        return mContent->config()->GetEntityDefinitions().at(id).get();
    }
    // The farm tools unlocked with moves actions, on a board waiting for input.
    BoardScene* farmWithTools()
    {
        // Unlocks and counts are set before the ruleset rebuilds its list, and the list is rebuilt
        // before the scene is made. A tool prepared later would be missing from what the scene
        // starts with.
        Profile* profile = Profile::GetInstance();
        for (int id : {Content::kToolA, Content::kToolB, Content::kUndoTool})
        {
            profile->UnlockTool(id);
            entity(id)->mvEffects = {{kMovesAction, 0.0f, 0.0f}};
            village()->GetGameRuleset()->SetEntityAvailabilityCount(id, 5);
        }
        village()->GetGameRuleset()->RebuildAvailableEntities();
        BoardScene* scene = entered(villageBoard(1));
        // The board gets a second of frames first, then its state is set by hand, so that its
        // start does not overlap with the state the tests need.
        runFor(1.0f);
        scene->GetBoard()->ChangeState(kWaitingForInput);
        scene->GetInventoryNode()->ReloadTools();
        return scene;
    }
    static engine::extension::TableViewCell* row(BoardInventoryNode* panel, int index)
    {
        return panel->GetTableView()->cellAtIndex(index);
    }
    // A quick tap: touch began, touched, ended.
    static void tap(BoardInventoryNode* panel, int rowIndex, float x)
    {
        engine::extension::TableViewCell* cell = row(panel, rowIndex);
        // No frames run between the three calls, so the half second that makes a hold cannot pass.
        // The middle call is the one that uses the tool; the highlight before it sets the
        // selection.
        panel->tableCellHighlight(panel->GetTableView(), cell, engine::Vec2(x, 60));
        panel->tableCellTouched(panel->GetTableView(), cell, engine::Vec2(x, 60));
        panel->tableTouchEnded();
    }
};

TEST_F(BoardInventoryNodeTest, ListsTheBoardsToolsTwoPerRow)
{
    BoardScene* scene = farmWithTools();
    BoardInventoryNode* panel = scene->GetInventoryNode();
    // The undo tool is a mine tool; priority orders the farm's two.
    ASSERT_EQ(panel->GetTools(), (std::vector<EntityDefinition*>{entity(Content::kToolB), entity(Content::kToolA)}));
    // Two tools at two per row fill one row; a third would open a second.
    EXPECT_EQ(panel->tableCellCount(panel->GetTableView()), 1);
    engine::extension::TableViewCell* first = row(panel, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getLocalZOrder(), 0);
    for (int column : {0, 1})
    {
        // The tag is 1111 plus the column, so tool A in the second column is found under 1112, the
        // tag the finger test looks for.
        auto* cell = dynamic_cast<EntityTableCell*>(first->getChildByTag(1111 + column));
        ASSERT_NE(cell, nullptr) << column;
        // The columns are 133 apart: a cell of 127 and a gap of 6. The first covers x 3 to 130,
        // the second 136 to 263.
        EXPECT_EQ(cell->getPosition(), engine::Vec2(column == 0 ? 3.0f : 136.0f, 3.0f));
        EXPECT_EQ(cell->getContentSize(), engine::Size(127, 127));
        EXPECT_EQ(cell->getLocalZOrder(), -column);
        // Owned none, but free: usable, so no lock.
        EXPECT_EQ(cell->getChildByTag(EntityTableCell::kLockTag), nullptr);
    }
}

TEST_F(BoardInventoryNodeTest, TouchSelectsByColumnAndAHoldIsNotAUse)
{
    BoardScene* scene = farmWithTools();
    BoardInventoryNode* panel = scene->GetInventoryNode();
    Profile* profile = Profile::GetInstance();
    profile->AddTools(Content::kToolA, 2);

    // x 200 lies between 136 and 263, so it falls in the second column. Row 0 with two per row
    // then gives index 0 x 2 + 1 = 1.
    panel->tableCellHighlight(panel->GetTableView(), row(panel, 0), engine::Vec2(200, 60));
    EXPECT_EQ(panel->GetSelectedIndex(), 1);
    ASSERT_NE(panel->GetSelectedCell(), nullptr);
    EXPECT_TRUE(panel->GetSelectedCell()->IsHighlighted());
    panel->tableTouchEnded();

    // 270 is past 263, where the second column ends. The earlier selection has to stay, not be
    // cleared or moved to an index with no tool.
    panel->tableCellHighlight(panel->GetTableView(), row(panel, 0), engine::Vec2(270, 60));
    EXPECT_EQ(panel->GetSelectedIndex(), 1) << "beyond the two columns: ignored";
    panel->tableTouchEnded();

    // Held for half a second: the finger lifts without using the tool.
    panel->tableCellHighlight(panel->GetTableView(), row(panel, 0), engine::Vec2(200, 60));
    // Slightly more than the half second, so the hold has surely been noticed before the finger
    // lifts.
    runFor(0.55f);
    EXPECT_TRUE(panel->IsLongPress());
    panel->tableCellTouched(panel->GetTableView(), row(panel, 0), engine::Vec2(200, 60));
    panel->tableTouchEnded();
    EXPECT_EQ(profile->GetToolCount(Content::kToolA), 2);

    // A quick tap uses it.
    tap(panel, 0, 200);
    EXPECT_EQ(profile->GetToolCount(Content::kToolA), 1);
}

TEST_F(BoardInventoryNodeTest, BuysALackingToolAndUsesItAtOnce)
{
    BoardScene* scene = farmWithTools();
    BoardInventoryNode* panel = scene->GetInventoryNode();
    Profile* profile = Profile::GetInstance();
    EntityDefinition* tool = entity(Content::kToolA);
    tool->miPriceCurrency = 1;
    tool->miPrice = 10;
    // The ratio lowers what is paid: 0.55 x 10 = 5.5, rounded up to 6. That is why 5 gold is too
    // little below and 20 gold leaves 14.
    mContent->config()->mfToolRefundRatio = 0.55f;
    EventLog bought({kMRWEventToolBoughtGold});

    // Too poor: the more-coins question, nothing else.
    profile->SetGold(5);
    tap(panel, 0, 200);
    EXPECT_EQ(profile->GetCurrencyAmount(1), 5);
    EXPECT_EQ(profile->GetToolCount(tool->GetId()), 0);
    EXPECT_EQ(bought.count(kMRWEventToolBoughtGold), 0);

    profile->SetGold(20);
    // Taken after the refused purchase, so that just the reloads of the successful one are
    // counted.
    const int reloads = panel->GetToolReloads();
    tap(panel, 0, 200);
    EXPECT_EQ(profile->GetCurrencyAmount(1), 14) << "ceil(0.55 x 10)";
    EXPECT_EQ(bought.count(kMRWEventToolBoughtGold), 1);
    EXPECT_EQ(profile->GetToolCount(tool->GetId()), 0) << "bought one and used it";
    // The moves tool fails on a farm and hands the board back to the player: one more reload.
    EXPECT_EQ(panel->GetToolReloads(), reloads + 3) << "the scene's after the use, the return to input, then the panel's";
}

TEST_F(BoardInventoryNodeTest, TouchingTheToolInUseWhileATargetIsAwaitedCancelsIt)
{
    BoardScene* scene = farmWithTools();
    BoardInventoryNode* panel = scene->GetInventoryNode();
    Profile::GetInstance()->AddTools(Content::kToolA, 1);
    // Replaces the effect from the setup, so the tap leaves the board waiting for a target with
    // the tool still in use, not yet spent.
    entity(Content::kToolA)->mvEffects = {{60, 0.0f, 0.0f}};
    tap(panel, 0, 200);
    ASSERT_EQ(scene->GetToolInUse(), entity(Content::kToolA));
    Board* board = scene->GetBoard();
    ASSERT_EQ(board->meState, kWaitingForTarget);

    // Installed after the tap that chose the tool, so the count below starts with the touches that
    // follow.
    menusupport::SoundRecorder* sounds = menusupport::SoundRecorder::install();
    // Touch began is ignored while a target is awaited; the selection stays on the tool in use.
    panel->tableCellTouched(panel->GetTableView(), row(panel, 0), engine::Vec2(10, 60));
    EXPECT_EQ(board->meState, kWaitingForTarget) << "another tool";
    EXPECT_EQ(sounds->plays(87), 1);
    // x 200 is the tool in use itself, which ends the wait and returns the board to input.
    panel->tableCellTouched(panel->GetTableView(), row(panel, 0), engine::Vec2(200, 60));
    EXPECT_EQ(board->meState, kWaitingForInput);
    EXPECT_EQ(Profile::GetInstance()->GetToolCount(Content::kToolA), 1) << "not used up";
}

TEST_F(BoardInventoryNodeTest, TheInfoPanelStartsOnTheVillagesBackpackOrTheChallenges)
{
    // The log has to exist before the board is built, because the panel sends its first event
    // while the scene is being set up.
    EventLog first({kMRWEventChangeInventoryNodeToBackpack, kMRWEventChangeInventoryNodeToActiveChallenges});
    BoardScene* scene = entered(villageBoard(1));
    ASSERT_NE(scene->GetInventoryNode()->GetInfoNode(), nullptr);
    EXPECT_EQ(first.count(kMRWEventChangeInventoryNodeToBackpack), 1);

    GameRuleset* ruleset = village()->GetGameRuleset();
    // This panel is made directly with a ruleset handed in. It announces the challenges, although
    // the rules are the village's own, so the kind of rules does not decide the start page here.
    BoardInventoryNode* caravan = BoardInventoryNode::create(scene, engine::Size(300, 600), ruleset);
    ASSERT_NE(caravan, nullptr);
    EXPECT_EQ(first.count(kMRWEventChangeInventoryNodeToActiveChallenges), 1);
}

TEST_F(BoardInventoryNodeTest, FlyingPiecesEndWithTheLastDestroyed)
{
    BoardScene* scene = farmWithTools();
    BoardInventoryNode* panel = scene->GetInventoryNode();
    // A selection is made first, so that its clearing to INT_MIN after the last piece can be seen.
    panel->tableCellHighlight(panel->GetTableView(), row(panel, 0), engine::Vec2(10, 60));
    panel->tableTouchEnded();
    ASSERT_EQ(panel->GetSelectedIndex(), 0);

    EventLog allDown({kMRWEventAllFlyingPuzzlesDestroyed});
    // The three entries are null: the panel counts how many pieces are listed and does not need
    // the pieces themselves.
    panel->HandleEvent(MRWEvent("collected", kMRWEventPuzzlesCollected,
                                new PuzzlesCollectedData({nullptr, nullptr, nullptr}, true, false)));
    EXPECT_TRUE(panel->ArePiecesFlying());
    EXPECT_EQ(panel->GetFlyingPieces(), 3);
    // Two of the three are reported destroyed, which leaves one in flight and so must not send the
    // final event yet.
    for (int i = 0; i < 2; ++i)
        panel->HandleEvent(MRWEvent("destroyed", kMRWEventPuzzleDestroyed));
    EXPECT_TRUE(panel->ArePiecesFlying());
    EXPECT_EQ(allDown.count(kMRWEventAllFlyingPuzzlesDestroyed), 0);
    panel->HandleEvent(MRWEvent("destroyed", kMRWEventPuzzleDestroyed));
    EXPECT_FALSE(panel->ArePiecesFlying());
    EXPECT_EQ(allDown.count(kMRWEventAllFlyingPuzzlesDestroyed), 1);
    EXPECT_EQ(panel->GetSelectedIndex(), INT_MIN);

    // Same kind of event with the last flag set. Its two pieces are left out of the count, so no
    // destroyed events are awaited for them.
    panel->HandleEvent(MRWEvent("collected", kMRWEventPuzzlesCollected,
                                new PuzzlesCollectedData({nullptr, nullptr}, true, true)));
    EXPECT_EQ(panel->GetFlyingPieces(), 0) << "the flag counts none";
}

TEST_F(BoardInventoryNodeTest, TheSuggestedToolKeepsTheFinger)
{
    BoardScene* scene = farmWithTools();
    BoardInventoryNode* panel = scene->GetInventoryNode();
    bool used = false;
    Profile::GetInstance()->AddTools(Content::kToolA, 1);
    panel->SuggestUsingTool(Content::kToolA, [&](bool done) { used = done; });
    FingerPointer* finger = panel->GetFingerPointer();
    ASSERT_NE(finger, nullptr);
    ASSERT_NE(finger->getParent(), nullptr);
    EXPECT_EQ(finger->getParent(), row(panel, 0)->getChildByTag(1112));
    EXPECT_EQ(finger->getLocalZOrder(), INT_MAX);

    // A reload may hand the cells out anew, so the panel has to move the finger to the cell that
    // now shows the tool. The pointer must stay the same object, not a second finger.
    panel->ReloadTools();
    EXPECT_EQ(panel->GetFingerPointer(), finger);
    EXPECT_EQ(finger->getParent(), row(panel, 0)->getChildByTag(1112)) << "after recycling";

    tap(panel, 0, 200);
    EXPECT_TRUE(used);
    // The finger is taken off here, which also clears the way for the next suggestion; the panel
    // accepts one at a time.
    panel->RemoveToolSuggestion();
    EXPECT_EQ(panel->GetFingerPointer(), nullptr);
    // The block runs in a child process, so its suggestions leave this panel untouched. Its first
    // call succeeds because no finger is left, and the second stops on the assertion.
    EXPECT_DEATH(
        {
            panel->SuggestUsingTool(Content::kToolB, nullptr);
            panel->SuggestUsingTool(Content::kToolB, nullptr);
        },
        "mpFingerPointer == nullptr");
}

// Counts the copies of a callback alive, read with no capture of the callback itself.
int gLiveSuggestions = 0;
// Starts at -1, a value no count of live copies can have, so a callback that did not run cannot
// pass for one that did.
int gAliveInside = -1;
bool gSuggestionUsed = false;
// Captured by value in the callback, it raises the count with each copy and lowers it with each
// destruction. Declaring the copy constructor leaves the type without a move constructor, so
// moving the lambda counts as a copy too.
struct SuggestionToken
{
    SuggestionToken() { ++gLiveSuggestions; }
    SuggestionToken(const SuggestionToken&) { ++gLiveSuggestions; }
    ~SuggestionToken() { --gLiveSuggestions; }
};

TEST_F(BoardInventoryNodeTest, ASuggestionEndedByItsOwnCallbackOutlivesTheCall)
{
    // The first tool's lesson stops the suggestion from inside its callback, as a player's use of
    // the hoe makes it do: the running callback must not be the one the panel lets go.
    BoardScene* scene = farmWithTools();
    BoardInventoryNode* panel = scene->GetInventoryNode();
    Profile::GetInstance()->AddTools(Content::kToolA, 1);
    {
        SuggestionToken token;
        // After the removal only globals are touched: the captures may be gone.
        panel->SuggestUsingTool(Content::kToolA, [token, panel](bool done) {
            // From here on the panel's stored callback is gone. The next lines can count a live
            // token only if the panel runs a copy it holds for the length of the call.
            panel->RemoveToolSuggestion();
            gAliveInside = gLiveSuggestions;
            gSuggestionUsed = done;
        });
    }
    // The local token and the temporary lambda ended with the block, so the one copy left is the
    // panel's.
    ASSERT_EQ(gLiveSuggestions, 1);
    tap(panel, 0, 200);
    EXPECT_TRUE(gSuggestionUsed);
    // At least one, not exactly one: how many copies the panel makes for the call is its own
    // affair, as long as the running one lives.
    EXPECT_GE(gAliveInside, 1) << "the callback's own captures were destroyed while it ran";
    // Nothing may keep a copy once the tap is over, or the callback's captures would leak.
    EXPECT_EQ(gLiveSuggestions, 0);
    EXPECT_EQ(panel->GetFingerPointer(), nullptr);
}

} // namespace
