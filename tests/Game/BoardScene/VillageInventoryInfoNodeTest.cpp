/*
 * Follows the board's inventory panel through its views: the backpack at rest, counters while a
 * chain is drawn, a count toward the next piece in a merge chain, and a description with a hint
 * key. Chained pieces raise a preview count, destroyed pieces raise progress and complete units,
 * and events that end a chain bring the backpack back after a delay unless the board is blocked.
 * The tests start with farmPanel(), which enters a farm board and sets mScene; some then build a
 * backpack or challenges node directly and check its layout.
 */
#include "BoardSceneStage.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/InfoNodeActiveChallenges.h"
#include "BoardScene/InfoNodeNextPuzzleCounter.h"
#include "BoardScene/InfoNodePseudoBackpack.h"
#include "BoardScene/InfoNodeResourceCounter.h"
#include "BoardScene/VillageInventoryInfoNode.h"
#include "Tutorial/TutorialManager.h"
#include "Config/CaravanDefinition.h"
#include "Config/CastleEntityDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Popups/PuzzleToResourceBubble.h"
#include "Progress/CaravanChallengeManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeManagerInterface.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Rules/PuzzlesCollectedData.h"
#include "UI/KVCounter.h"

#include "director/Director.h"
#include "events/Touch.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "support/menu/MenuFakes.h"
#include "text/Label.h"

#include <string>
#include <tuple>
#include <vector>

namespace {

using Content = testsupport::BoardContent;
using View = VillageInventoryInfoNode::View;

// Board states by number: the tool test puts the board into 1 so that a tool can be used, and
// expects 3 once the tool waits for its target.
constexpr int kWaitingForInput = 1;
constexpr int kWaitingForTarget = 3;

// Holds what the event tests need: a farm board whose numbers are known, and pieces that outlive
// the events carrying them. Call farmPanel() before reading mScene. Pieces made by piece() and
// chain() go to mPieces in order of creation, so mPieces[0] is the first one chained.
class VillageInventoryInfoNodeTest : public BoardSceneStage
{
protected:
    void TearDown() override
    {
        // Gives back the references taken in piece() before the base class takes the stage down;
        // clearing the list leaves no pointer behind whose reference is gone.
        for (Puzzle* piece : mPieces)
            piece->release();
        mPieces.clear();
        BoardSceneStage::TearDown();
    }
    PuzzleDefinition* kind(int id) const { return mContent->config()->GetPuzzleDefinition(id); }
    EntityDefinition* entity(int id) const { return mContent->config()->GetEntityDefinitions().at(id).get(); }
    // A farm board at rest; wheat and carrot make one unit of three pieces.
    VillageInventoryInfoNode* farmPanel()
    {
        for (int id : {Content::kWheat, Content::kCarrot, Content::kIron})
        {
            // Both counts are set alike, so a unit is three pieces whichever of the two applies.
            kind(id)->miPiecesPerResource = 3;
            kind(id)->miPiecesPerResourcePreResearch = 3;
        }
        mScene = entered(villageBoard(1));
        runFor(0.2f);
        return mScene->GetInventoryNode()->GetInfoNode();
    }
    Puzzle* piece(int id)
    {
        Puzzle* made = Puzzle::create(kind(id));
        // The events pass raw pointers and tests name pieces later by index, so each piece gets a
        // reference of its own that lasts until TearDown.
        made->retain();
        mPieces.push_back(made);
        return made;
    }
    // With added false the piece is taken back out of the chain. moreThanOne is false for the
    // first piece of a chain.
    static void chained(Puzzle* piece, bool added, bool moreThanOne)
    {
        sendEvent(new MRWEventPuzzleChained("Puzzle chained", kMRWEventPuzzleChained,
                                            new MRWEventData<std::tuple<Puzzle*, bool, bool>>({piece, added, moreThanOne})));
    }
    static void destroyed(Puzzle* piece)
    {
        sendEvent(new MRWEventPuzzleDestroyed("Puzzle destroyed", kMRWEventPuzzleDestroyed,
                                              new MRWEventData<Puzzle*>(piece)));
    }
    // A chain of `count` pieces of the kind, as the board announces it.
    void chain(int id, int count)
    {
        for (int i = 0; i < count; ++i)
            chained(piece(id), true, i > 0);
    }

    BoardScene* mScene = nullptr;
    std::vector<Puzzle*> mPieces;
};

TEST_F(VillageInventoryInfoNodeTest, RestsOnTheBackpackOfTheBoardKind)
{
    VillageInventoryInfoNode* info = farmPanel();
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->IsChallengesMode());
    EXPECT_EQ(info->GetView(), View::kBackpack) << "the column posted 211 at its start";
    ASSERT_NE(info->GetBackpack(), nullptr);
    EXPECT_TRUE(info->GetBackpack()->isVisible());
    // Farm resources only, in display order; one row.
    const auto& items = info->GetBackpack()->GetItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items.count(kind(Content::kWheat)), 1u);
    EXPECT_EQ(items.count(kind(Content::kCarrot)), 1u);
    EXPECT_EQ(info->GetBackpack()->GetRows().size(), 1u);
    // The zero vector is the answer for a resource without an item; iron is not in this farm's
    // backpack.
    EXPECT_EQ(info->GetBackpack()->GetItemWorldPosition(Content::kIronResource), engine::Vec2::ZERO);
    // The board's flying pieces land on the backpack item of their resource.
    const engine::Vec2 wheat = info->GetBackpack()->GetItemWorldPosition(Content::kWheatResource);
    EXPECT_NE(wheat, engine::Vec2::ZERO);
    EXPECT_EQ(mScene->GetResourceSlotWorldPosition(Content::kWheatResource), wheat);
    EXPECT_EQ(info->GetBackpack()->FindPuzzleAtWorldPoint(wheat), kind(Content::kWheat));

    // The tutorial's finger on a backpack item, one at a time, back after a chain.
    BoardInventoryNode* column = mScene->GetInventoryNode();
    info->ShowFingerPointerOnResource(Content::kWheatResource);
    info->ShowFingerPointerOnResource(Content::kWheatResource);
    ASSERT_NE(column->getChildByTag(VillageInventoryInfoNode::kFingerTag), nullptr);
    EXPECT_EQ(column->getChildrenCount(), 2u) << "the frame and one finger";
    // The blocked view takes the finger away, but the panel remembers its resource, so
    // ChangeToBackpack puts it back. HideFingerPointer is the explicit way to remove it.
    info->ChangeToBlockedDescription();
    EXPECT_EQ(column->getChildByTag(VillageInventoryInfoNode::kFingerTag), nullptr);
    info->ChangeToBackpack();
    EXPECT_NE(column->getChildByTag(VillageInventoryInfoNode::kFingerTag), nullptr);
    info->HideFingerPointer();
    EXPECT_EQ(column->getChildByTag(VillageInventoryInfoNode::kFingerTag), nullptr);
    info->ShowFingerPointerOnResource(Content::kIronResource);
    EXPECT_EQ(column->getChildByTag(VillageInventoryInfoNode::kFingerTag), nullptr) << "no item, no finger";
}

TEST_F(VillageInventoryInfoNodeTest, TheLessonsHighlightPointsAtThePiecesResource)
{
    VillageInventoryInfoNode* info = farmPanel();
    ASSERT_NE(info, nullptr);
    BoardInventoryNode* column = mScene->GetInventoryNode();
    // Through the tutorial's hook, as the lesson reaches the panel.
    ASSERT_TRUE(TutorialManager::GetHooks().highlightPuzzle);
    EXPECT_TRUE(TutorialManager::GetHooks().highlightPuzzle(mScene, Content::kWheat));
    EXPECT_EQ(info->GetHighlightedPuzzleId(), Content::kWheat);
    // The hook names a piece while the finger goes by resource, so the panel has to translate
    // kWheat into kWheatResource.
    EXPECT_EQ(info->GetFingerResourceId(), Content::kWheatResource);
    EXPECT_NE(column->getChildByTag(VillageInventoryInfoNode::kFingerTag), nullptr);

    TutorialManager::GetHooks().clearHighlight(mScene);
    EXPECT_EQ(info->GetHighlightedPuzzleId(), -1);
    EXPECT_EQ(column->getChildByTag(VillageInventoryInfoNode::kFingerTag), nullptr);

    info->HighlightPuzzle(9999);
    EXPECT_EQ(info->GetHighlightedPuzzleId(), -1) << "no such piece";
    info->ShowFingerPointerOnResource(Content::kWheatResource);
    // No highlight is active here, so the finger was placed by another caller and must not be
    // taken down by this call.
    info->ClearHighlight();
    EXPECT_NE(column->getChildByTag(VillageInventoryInfoNode::kFingerTag), nullptr) << "another's finger stays";
}

TEST_F(VillageInventoryInfoNodeTest, TouchingAnUnlockedBackpackItemShowsHowManyPiecesMakeOneUnit)
{
    VillageInventoryInfoNode* info = farmPanel();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->GetBackpack(), nullptr);
    Profile* profile = Profile::GetInstance();
    mContent->village()->SetCollectibleQuantity(Content::kWheat, 2);
    int appeared = 0;
    // The lambda writes to the local counter by reference, so the listener has to be deleted
    // before this test returns. False lets the event go on.
    MRWEventListenerFunctional* listener = runOnEvent(285, [&appeared](const MRWEvent&) {
        ++appeared;
        return false;
    });
    const engine::Vec2 wheat = info->GetBackpack()->GetItemWorldPosition(Content::kWheatResource);
    const float height = engine::Director::getInstance()->getWinSize().height;
    engine::Touch touch;
    // Touch positions count y from the top of the window, world positions from the bottom, hence
    // the flip: at height 640, world y 100 becomes 540.
    touch.setTouchInfo(0, wheat.x, height - wheat.y);

    profile->UnlockedPuzzles.erase(Content::kWheat);
    EXPECT_FALSE(info->onTouchBegan(&touch, nullptr)) << "a locked piece tells nothing";
    EXPECT_EQ(info->GetPuzzleBubble(), nullptr);

    profile->UnlockedPuzzles.insert(Content::kWheat);
    EXPECT_TRUE(info->onTouchBegan(&touch, nullptr));
    PuzzleToResourceBubble* bubble = info->GetPuzzleBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getParent(), engine::Director::getInstance()->getRunningScene());
    EXPECT_EQ(bubble->getLocalZOrder(), 32);
    EXPECT_EQ(bubble->GetProgressLabel()->getString(), "2/3");
    EXPECT_EQ(appeared, 1);
    // The column stands at the left edge: the bubble is pushed inside and its pointer stays on the finger.
    EXPECT_GE(bubble->getPositionX() - bubble->getContentSize().width / 2.0f, -0.01f);
    // The arrow's position is in the bubble's space, so it is converted first. Had the arrow
    // stayed in the bubble's middle, pushing the bubble inward would leave it pointing beside the
    // finger.
    EXPECT_NEAR(bubble->convertToWorldSpace(bubble->GetArrow()->getPosition()).x, wheat.x, 0.5f);
    EXPECT_FLOAT_EQ(bubble->getPositionY(), wheat.y + 38.0f);

    info->onTouchEnded(&touch, nullptr);
    EXPECT_EQ(info->GetPuzzleBubble(), nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getChildren().size(),
              mScene->getChildren().size());
    delete listener;
}

TEST_F(VillageInventoryInfoNodeTest, AChainCountsPerResourceInRowsFromTheBottom)
{
    VillageInventoryInfoNode* info = farmPanel();
    chain(Content::kWheat, 2);
    ASSERT_EQ(info->GetView(), View::kResourceCounters);
    ASSERT_EQ(info->GetCounterRows().size(), 1u);
    const auto& wheat = info->GetCounterValues().at(kind(Content::kWheat));
    // A drawn piece raises only the preview; progress waits for the piece to be destroyed. The
    // label is made from the preview, so it reads 2/3 while progress is still 0.
    EXPECT_EQ(wheat.previewProgress, 2);
    EXPECT_EQ(wheat.progress, 0);
    EXPECT_EQ(info->GetCounterRows()[0].second->GetLabel()->getString(), "2/3");

    // The flying pieces now aim at the row's icon.
    VillageInventoryInfoNode::ResourceCounter* row = info->GetCounterRows()[0].second;
    EXPECT_EQ(mScene->GetResourceSlotWorldPosition(Content::kWheatResource),
              row->convertToWorldSpace(row->GetIcon()->getPosition()));

    chained(piece(Content::kCarrot), true, true);
    ASSERT_EQ(info->GetCounterRows().size(), 2u);
    EXPECT_EQ(info->GetView(), View::kResourceCounters);
    EXPECT_FLOAT_EQ(info->GetCounterRows()[0].second->getPositionY(), 3.0f) << "the first row at the bottom";
    // The second row stands half of 128 higher: 64 + 3 = 67. It is also set in to x 13, whereas a
    // row alone stands at 0, as the next test shows.
    EXPECT_FLOAT_EQ(info->GetCounterRows()[1].second->getPositionY(), 128.0f / 2 + 3.0f);
    EXPECT_FLOAT_EQ(info->GetCounterRows()[1].second->getPositionX(), 13.0f);

    // A third resource is a collection: the backpack shows it instead.
    info->AddResourceCounter(kind(Content::kIron), false);
    EXPECT_EQ(info->GetView(), View::kBackpack);
    EXPECT_TRUE(info->GetCounterRows().empty());
}

TEST_F(VillageInventoryInfoNodeTest, TakingBackTheLastPieceOfAKindDropsItsRow)
{
    VillageInventoryInfoNode* info = farmPanel();
    Puzzle* first = piece(Content::kWheat);
    chained(first, true, false);
    Puzzle* carrot = piece(Content::kCarrot);
    chained(carrot, true, true);
    ASSERT_EQ(info->GetCounterRows().size(), 2u);
    // Carrot's one previewed piece goes back to 0, which removes its row and leaves wheat's. The
    // layout runs again, as wheat now stands alone.
    chained(carrot, false, true);
    ASSERT_EQ(info->GetCounterRows().size(), 1u);
    EXPECT_EQ(info->GetCounterRows()[0].first, kind(Content::kWheat));
    EXPECT_FLOAT_EQ(info->GetCounterRows()[0].second->getPositionX(), 0.0f) << "laid out again after a removal";
    EXPECT_EQ(info->GetView(), View::kResourceCounters);
    chained(first, false, true);
    EXPECT_TRUE(info->GetCounterRows().empty());
    // With the last row gone the chain is empty but not ended, so the panel falls to the
    // description view rather than the backpack.
    EXPECT_EQ(info->GetView(), View::kDescription);
    EXPECT_TRUE(info->GetDescriptionContainer()->isVisible());
    EXPECT_FALSE(info->GetResourceCountersContainer()->isVisible());
}

TEST_F(VillageInventoryInfoNodeTest, DestroyedPiecesCompleteUnitsAndWrapBelowZero)
{
    VillageInventoryInfoNode* info = farmPanel();
    village()->SetResourceQuantity(Content::kWheatResource, 4, false, false);
    chain(Content::kWheat, 4);
    menusupport::SoundRecorder* sounds = menusupport::SoundRecorder::install();
    // A reference into the panel's counters, so it follows each change below. It is not read again
    // after ClearCounters; carrot's is fetched anew.
    const auto& wheat = info->GetCounterValues().at(kind(Content::kWheat));
    destroyed(mPieces[0]);
    destroyed(mPieces[1]);
    EXPECT_EQ(wheat.progress, 2);
    EXPECT_EQ(sounds->plays(VillageInventoryInfoNode::kUnitSound), 0);
    // The third piece fills the unit: progress 2 + 1 = 3 returns to 0, quantity goes from 4 to 5
    // and the sound plays once. The fourth piece starts the next unit and stays silent.
    destroyed(mPieces[2]);
    EXPECT_EQ(sounds->plays(VillageInventoryInfoNode::kUnitSound), 1) << "exactly one unit";
    EXPECT_EQ(wheat.quantity, 5);
    EXPECT_EQ(wheat.progress, 0);
    destroyed(mPieces[3]);
    EXPECT_EQ(sounds->plays(VillageInventoryInfoNode::kUnitSound), 1);

    // A piece leaving what was stored: the progress wraps and one unit goes.
    info->ClearCounters();
    info->AddResourceCounter(kind(Content::kCarrot), false);
    village()->SetResourceQuantity(Content::kCarrotResource, 2, false, false);
    // The counter was made before the stock was set, so a refresh is needed to bring the 2 into
    // it.
    info->RefreshAllResourceCounters();
    // With true the calls raise the preview and leave progress at 0.
    info->AddPuzzleProgress(kind(Content::kCarrot), 1, true);
    info->AddPuzzleProgress(kind(Content::kCarrot), 1, true);
    // Progress 0 - 1 = -1 wraps by the unit size to -1 + 3 = 2, and the unit that was broken into
    // comes off the quantity: 2 - 1 = 1.
    info->AddPuzzleProgress(kind(Content::kCarrot), -1, false);
    const auto& carrot = info->GetCounterValues().at(kind(Content::kCarrot));
    EXPECT_EQ(carrot.progress, 2);
    EXPECT_EQ(carrot.quantity, 1);
}

TEST_F(VillageInventoryInfoNodeTest, PiecesPerUnitBelowOneNeverLoop)
{
    VillageInventoryInfoNode* info = farmPanel();
    // A size of 0 would make a loop that takes off whole units run forever and a percentage divide
    // by zero. The outcome wanted is no unit made and an empty bar.
    kind(Content::kWheat)->miPiecesPerResource = 0;
    kind(Content::kWheat)->miPiecesPerResourcePreResearch = 0;
    chain(Content::kWheat, 2);
    destroyed(mPieces[0]);
    ASSERT_EQ(info->GetCounterRows().size(), 1u);
    EXPECT_EQ(info->GetCounterValues().at(kind(Content::kWheat)).quantity, 0);
    EXPECT_FLOAT_EQ(info->GetCounterRows()[0].second->GetProgressBar()->getPercentage(), 0.0f);
}

TEST_F(VillageInventoryInfoNodeTest, ReturnsToTheBackpackUnlessTheBoardIsBlocked)
{
    VillageInventoryInfoNode* info = farmPanel();
    EventLog topBar({kMRWEventUpdateTopBar});
    chain(Content::kWheat, 3);
    for (int i = 0; i < 3; ++i)
        destroyed(mPieces[static_cast<std::size_t>(i)]);
    sendEvent(new MRWEventAllFlyingPuzzlesDestroyed("all flying puzzles destroyed", kMRWEventAllFlyingPuzzlesDestroyed));
    // Wheat pays gold: the coins of the top bar are told once.
    ASSERT_EQ(topBar.seen.size(), 1u);
    EXPECT_EQ(topBar.seen[0].ints, (std::vector<int>{1, 1}));
    EXPECT_EQ(info->GetView(), View::kResourceCounters);
    runFor(0.6f);
    EXPECT_EQ(info->GetView(), View::kBackpack);
    EXPECT_EQ(info->GetBackpack()->GetItemQuantity(kind(Content::kWheat)), 1) << "the unit made shows on return";

    chain(Content::kWheat, 3);
    // Cancelling starts the same delayed return, and the block arrives before it is due. The later
    // block has to win, or the backpack would replace the blocked hint after the wait.
    sendEvent(new MRWEventCollectCancelled("Collect cancelled", kMRWEventCollectCancelled));
    sendEvent(new MRWEventBoardBlocked("MRWEventType::kMRWEventBoardBlocked", kMRWEventBoardBlocked));
    runFor(0.6f);
    EXPECT_EQ(info->GetView(), View::kDescription);
    EXPECT_EQ(info->GetHintKey(), "p_blocked_3");
    // Nothing counts while the board is blocked.
    sendEvent(new MRWEventPuzzlesCollected("Puzzles Collected", kMRWEventPuzzlesCollected,
                                           new PuzzlesCollectedData({piece(Content::kCarrot)}, false, false)));
    EXPECT_EQ(info->GetView(), View::kDescription);
}

TEST_F(VillageInventoryInfoNodeTest, PiecesCollectedOutsideAChainCountUnlessByChain)
{
    VillageInventoryInfoNode* info = farmPanel();
    // The first flag marks pieces that came by a drawn chain. Their chained events have counted
    // them already, so counting here would double them.
    sendEvent(new MRWEventPuzzlesCollected("Puzzles Collected", kMRWEventPuzzlesCollected,
                                           new PuzzlesCollectedData({piece(Content::kCarrot)}, true, false)));
    EXPECT_EQ(info->GetView(), View::kBackpack) << "a drawn chain was counted while it was drawn";
    sendEvent(new MRWEventPuzzlesCollected("Puzzles Collected", kMRWEventPuzzlesCollected,
                                           new PuzzlesCollectedData({piece(Content::kCarrot)}, false, false)));
    EXPECT_EQ(info->GetView(), View::kResourceCounters);
    EXPECT_EQ(info->GetCounterValues().at(kind(Content::kCarrot)).previewProgress, 1);
}

TEST_F(VillageInventoryInfoNodeTest, ToolHints)
{
    VillageInventoryInfoNode* info = farmPanel();
    Profile* profile = Profile::GetInstance();
    EntityDefinition* tool = entity(Content::kToolA);
    struct Case
    {
        const char* name;
        int owned;
        int price;
        bool usable;
        const char* hint;
    };
    // With none owned, the price decides the hint, -1 meaning not for sale. With one owned at the
    // same price of 10, the scene's answer about the tool decides.
    const Case cases[] = {
        {"none owned, not for sale", 0, -1, true, "touch_blocked_unique"},
        {"none owned, for sale", 0, 10, true, "TOUCH_TO_BUY"},
        {"owned and usable", 1, 10, true, "TOUCH_TO_USE"},
        {"owned, refused by the board", 1, 10, false, "TOUCH_BLOCKED"},
    };
    for (const Case& each : cases)
    {
        // AddTools takes a difference, so the wanted count minus the present one gives exactly
        // owned, whatever the case before left: from 0 to 1 adds 1, then 1 - 1 adds nothing.
        profile->AddTools(tool->GetId(), each.owned - profile->GetToolCount(tool->GetId()));
        tool->miPrice = each.price;
        // Tool A works only with a moves effect on a board; without effects the scene refuses it.
        tool->mvEffects.clear();
        if (each.usable)
            tool->mvEffects = {{20, 0.0f, 0.0f}};
        // The cases all show the same tool, so the null call in between makes the next call a real
        // change and not a repeat.
        info->ChangeToToolDescription(nullptr);
        info->ChangeToToolDescription(tool);
        EXPECT_EQ(info->GetHintKey(), each.hint) << each.name;
        EXPECT_EQ(info->GetView(), View::kDescription) << each.name;
    }
}

TEST_F(VillageInventoryInfoNodeTest, AToolAwaitingItsTargetOffersToCancel)
{
    VillageInventoryInfoNode* info = farmPanel();
    Profile* profile = Profile::GetInstance();
    EntityDefinition* tool = entity(Content::kToolA);
    // What the tool needs comes first: it is unlocked, owned, given an effect and made available
    // in the ruleset. If the board did not accept it, the ASSERT on the state below would stop the
    // test before the hint is looked at.
    profile->UnlockTool(tool->GetId());
    profile->AddTools(tool->GetId(), 1);
    tool->mvEffects = {{60, 0.0f, 0.0f}};
    village()->GetGameRuleset()->SetEntityAvailabilityCount(tool->GetId(), 5);
    village()->GetGameRuleset()->RebuildAvailableEntities();
    mScene->GetBoard()->ChangeState(kWaitingForInput);
    mScene->UseTool(tool, engine::Vec2::ZERO);
    ASSERT_EQ(mScene->GetBoard()->meState, kWaitingForTarget);
    EventLog changed({kMRWEventInventoryInfoNodeChangedIntoToolDescription});
    // The pair carries the tool and a delay of 0.2 s. Right after the event the new hint is not
    // there yet; 0.3 s later the panel has changed and has posted its own event once.
    sendEvent(new MRWEventChangeInventoryNodeToToolDescription(
        "Change inventory node to tool description", kMRWEventChangeInventoryNodeToToolDescription,
        new MRWEventData<std::pair<EntityDefinition*, float>>({tool, 0.2f})));
    EXPECT_NE(info->GetHintKey(), "t_tap_to_cancel") << "only after the delay";
    runFor(0.3f);
    EXPECT_EQ(info->GetHintKey(), "t_tap_to_cancel");
    EXPECT_EQ(info->GetShownTool(), tool);
    EXPECT_EQ(changed.count(kMRWEventInventoryInfoNodeChangedIntoToolDescription), 1);
}

TEST_F(VillageInventoryInfoNodeTest, APieceWithoutResourceGetsItsDescription)
{
    VillageInventoryInfoNode* info = farmPanel();
    chained(piece(Content::kImmovable), true, false);
    EXPECT_EQ(info->GetView(), View::kDescription);
    EXPECT_EQ(info->GetCurrentPuzzle(), kind(Content::kImmovable));
    // rfind from position 0 matches at the start alone, so this asks that the hint key begins with
    // the piece's name key.
    EXPECT_EQ(info->GetHintKey().rfind(kind(Content::kImmovable)->msNameKey, 0), 0u);
}

TEST_F(VillageInventoryInfoNodeTest, AMergeChainCountsTowardTheNextPiece)
{
    VillageInventoryInfoNode* info = farmPanel();
    PuzzleDefinition* wheat = kind(Content::kWheat);
    // Two pieces of wheat make one of the next group. Both counts are set alike so that the
    // research state has no effect.
    wheat->miNextGroupId = Content::kCarrotGroup;
    wheat->miNextPieceCount = 2;
    wheat->miNextPieceCountPreResearch = 2;
    // Marks the coming chain as a merge chain, so it is sent before the pieces are; otherwise they
    // would count toward a resource.
    sendEvent(new MRWEventSeaBoardMapShuffleChainStarted("SeaBoard map shuffle chain started",
                                                         kMRWEventSeaBoardMapShuffleChainStarted));
    ASSERT_TRUE(info->IsMergeChain());
    chain(Content::kWheat, 3);
    ASSERT_EQ(info->GetView(), View::kNextPuzzle);
    ASSERT_NE(info->GetNextPuzzleCounter(), nullptr);
    EXPECT_EQ(info->GetNextPuzzleCounter()->GetLabel()->getString(), "3/2");
    EXPECT_FALSE(info->GetNextPuzzleCounter()->GetMadeCounter()->isVisible());
    destroyed(mPieces[0]);
    destroyed(mPieces[1]);
    EXPECT_EQ(info->GetNextPuzzleValues().made, 1);
    EXPECT_EQ(info->GetNextPuzzleValues().progress, 0);
    // The piece made has used two of the three drawn, so the label drops to 3 - 2 = 1.
    EXPECT_EQ(info->GetNextPuzzleCounter()->GetLabel()->getString(), "1/2");
    EXPECT_TRUE(info->GetNextPuzzleCounter()->GetMadeCounter()->isVisible());

    // A next group with no piece on this board: the table is at fault, nothing is shown.
    kind(Content::kCarrot)->miNextGroupId = 999;
    chained(piece(Content::kCarrot), true, false);
    EXPECT_EQ(info->GetNextPuzzleCounter(), nullptr);
    EXPECT_EQ(info->GetView(), View::kNextPuzzle);
}

TEST_F(VillageInventoryInfoNodeTest, FoundResourcesAnimateWhenTheChestCloses)
{
    VillageInventoryInfoNode* info = farmPanel();
    VillageInventoryInfoNode::PseudoBackpack* backpack = info->GetBackpack();
    ASSERT_NE(backpack, nullptr);
    sendEvent(new MRWEventResourceFound("resource found", kMRWEventResourceFound,
                                        new ActionIntIntData(Content::kWheatResource, 5)));
    // The find is held back: the five units are not shown until the popup of the chest type has
    // gone.
    EXPECT_EQ(backpack->GetItemQuantity(kind(Content::kWheat)), 0);
    StagePopup chest(nullptr, VillageInventoryInfoNode::kChestPopupType);
    sendEvent(new MRWEventPopupDestroyed("MRWEventType::kMRWEventPopupDestroyed", kMRWEventPopupDestroyed,
                                         new MRWEventData<KVPopup*>(&chest)));
    EXPECT_EQ(info->GetBackpack(), backpack) << "shown 0 before: no rebuild";
    EXPECT_EQ(backpack->GetItemQuantity(kind(Content::kWheat)), 5);
}

// The next castle's mark for wheat it lacks: the item's top-left corner, clear of the stock
// counter, which stays readable; carrot, which it does not ask for, is not marked.
TEST_F(VillageInventoryInfoNodeTest, TheNextCastlesShortfallMarkKeepsClearOfTheStockCounter)
{
    farmPanel();
    CastleEntityDefinition castle;
    castle.mmRequirements[Content::kWheatResource] = 20;
    Profile* profile = Profile::GetInstance();
    // The pointer leads to a local castle. The backpack takes in the requirements while it is
    // created, so the profile is set back to null right after, before the castle goes out of
    // scope.
    profile->mpNextKingdomBuilding = &castle;
    village()->SetResourceQuantity(Content::kWheatResource, 188, false, false);
    auto* backpack = VillageInventoryInfoNode::PseudoBackpack::create(village(), 1);
    profile->mpNextKingdomBuilding = nullptr;
    ASSERT_NE(backpack, nullptr);

    // A mark is known here by its place: a sibling of the item under the same parent, exactly one
    // z-order above it.
    const auto marksOf = [](engine::Node* item) {
        std::vector<engine::Node*> marks;
        for (engine::Node* child : item->getParent()->getChildren())
            if (child != item && child->getLocalZOrder() == item->getLocalZOrder() + 1)
                marks.push_back(child);
        return marks;
    };
    EXPECT_TRUE(marksOf(backpack->GetItem(kind(Content::kCarrot))).empty());
    engine::Node* wheat = backpack->GetItem(kind(Content::kWheat));
    ASSERT_NE(wheat, nullptr);
    const std::vector<engine::Node*> marks = marksOf(wheat);
    ASSERT_EQ(marks.size(), 1u);
    const engine::Rect mark = marks[0]->getBoundingBox();
    const engine::Rect item = wheat->getBoundingBox();
    engine::Rect counter = wheat->getChildByTag(VillageInventoryInfoNode::PseudoBackpack::kCounterTag)->getBoundingBox();
    // The counter is a child of the item, the mark is its sibling. Adding the item's origin brings
    // the counter's box into the space of the other two: with the item at (100, 10), a counter at
    // (5, 4) becomes (105, 14).
    counter.origin += item.origin;
    EXPECT_FLOAT_EQ(mark.getMinX(), item.getMinX());
    EXPECT_FLOAT_EQ(mark.getMaxY(), item.getMaxY());
    EXPECT_LE(mark.size.height, item.size.height / 2.0f + 0.01f);
    EXPECT_GE(mark.getMinY(), counter.getMaxY() - 0.01f) << "above the counter";
}

// Five farm kinds more, 40 to 44, each the only piece of its group yielding resource 40 to 44.
class SevenResourcesTest : public VillageInventoryInfoNodeTest
{
protected:
    // Replaces one comma-separated field, counted from 0: field 1 of "a,b,c" set to "x" gives
    // "a,x,c". Commas inside quotes are not treated specially, and the index is not checked, so it
    // has to be below the number of fields.
    static std::string withField(std::string row, std::size_t field, const std::string& value)
    {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t comma = row.find(','); comma != std::string::npos; comma = row.find(',', start))
        {
            fields.push_back(row.substr(start, comma - start));
            start = comma + 1;
        }
        fields.push_back(row.substr(start));
        fields[field] = value;
        std::string joined;
        for (std::size_t i = 0; i < fields.size(); ++i)
            joined += (i == 0 ? "" : ",") + fields[i];
        return joined;
    }
    void AddFiles(std::map<std::string, std::string>& files) override
    {
        std::map<std::string, std::string> tables = Content::Tables();
        std::string& pieces = tables.at("Config/puzzle_def.csv");
        std::string& farm = tables.at("Config/farm.csv");
        std::string& resources = tables.at("Config/resource_def.csv");
        // A copy taken before rows are appended, so the new rows are all derived from the
        // unchanged table.
        const std::string source = pieces;
        for (int id = 40; id < 45; ++id)
        {
            const std::string n = std::to_string(id);
            pieces += withField(withField(Content::CopyPieceRow(source, Content::kWild, id), 13, n), 5, "p.png") + "\r\n";
            farm += "1," + n + ",extra,0.1,0.1,0.1,0.1\r\n";
            // Display order is 100 - id, so it falls as the id rises: 40 gets 60 and 44 gets 56.
            // Sorting by id would therefore give another order than the one tested.
            resources += n + ",1,res_" + n + ",r.png,a,b,0,0,1," + std::to_string(100 - id) + ",0,10,0,0,4\r\n";
        }
        for (const char* name : {"Config/puzzle_def.csv", "Config/farm.csv", "Config/resource_def.csv"})
            files[name] = tables.at(name);
    }
};

TEST_F(SevenResourcesTest, SevenResourcesMakeRowsOfFiveAndTwoInTheSharedOrder)
{
    farmPanel();
    Profile* profile = Profile::GetInstance();
    // Locks the five extra resources, while wheat is unlocked below, so that one backpack holds
    // items of both kinds.
    for (int id = 40; id < 45; ++id)
        profile->UnlockedResources.erase(id);
    profile->UnlockResource(Content::kWheatResource, false);
    auto* backpack = VillageInventoryInfoNode::PseudoBackpack::create(village(), 1);
    ASSERT_NE(backpack, nullptr);
    ASSERT_EQ(backpack->GetItems().size(), 7u);
    ASSERT_EQ(backpack->GetRows().size(), 2u);
    engine::Node* top = backpack->GetRows()[0];
    engine::Node* bottom = backpack->GetRows()[1];
    EXPECT_EQ(top->getChildrenCount(), 5u);
    EXPECT_EQ(bottom->getChildrenCount(), 2u);
    EXPECT_GT(top->getPositionY(), bottom->getPositionY()) << "the first row on top";
    // Lower display orders first: wheat 1, carrot 2, then 44 (56) down to 40 (60).
    EXPECT_EQ(backpack->GetItem(kind(Content::kWheat))->getParent(), top);
    // The order is wheat, carrot, 44, 43, 42 for the top row and 41, 40 below, so 42 and 41 are
    // the two sides of the break.
    EXPECT_EQ(backpack->GetItem(kind(42))->getParent(), top);
    EXPECT_EQ(backpack->GetItem(kind(41))->getParent(), bottom);
    EXPECT_EQ(backpack->GetItem(kind(40))->getParent(), bottom);

    // Not unlocked: a silhouette without number, until the piece is unlocked.
    engine::Node* locked = backpack->GetItem(kind(42));
    ASSERT_NE(locked, nullptr);
    EXPECT_FALSE(locked->getChildByTag(VillageInventoryInfoNode::PseudoBackpack::kCounterTag)->isVisible());
    EXPECT_EQ(locked->getChildByTag(VillageInventoryInfoNode::PseudoBackpack::kIconTag)->getOpacity(), 70);
    EXPECT_TRUE(backpack->GetItem(kind(Content::kWheat))
                    ->getChildByTag(VillageInventoryInfoNode::PseudoBackpack::kCounterTag)
                    ->isVisible());
    backpack->RevealItem(kind(42));
    EXPECT_TRUE(locked->getChildByTag(VillageInventoryInfoNode::PseudoBackpack::kCounterTag)->isVisible());
}

// Caravan challenges of one group, made running; the manager owns them.
std::vector<ChallengeDefinition*> caravanChallenges(const std::vector<int>& states)
{
    constexpr int kGroup = 77;
    std::vector<ChallengeDefinition*> made;
    const int kTargets[] = {Content::kWheat, Content::kCarrot, Content::kIron, Content::kSilver};
    int id = 9100;
    for (int state : states)
    {
        auto* challenge = new ChallengeDefinition(++id);
        challenge->miManagerType = kChallengeCategoryCaravan;
        challenge->miTier = kGroup;
        challenge->miType = 0;
        // The first id is 9101, so the targets start at index 0 and go round after four: 9105
        // would be wheat again.
        challenge->miTargetId = kTargets[(id - 9101) % 4];
        challenge->miTargetAmount = 10;
        challenge->miState = state;
        challenge->msText = "challenge_text";
        // The manager owns a challenge once it accepts it. A refused one is deleted here and left
        // out of the result, which can thus be shorter than states.
        if (!ChallengeManager::GetInstance()->AddChallenge(challenge))
            delete challenge;
        else
            made.push_back(challenge);
    }
    // The manager takes the challenges of a caravan's tier when the caravan starts.
    sendEvent(new MRWEvent("activate", kMRWEventActivateGivenChallengeManager,
                           new MRWEventData<int>(kChallengeManagerTypeCaravan)));
    // Static because the event hands out its address, which then stays valid after this function
    // returns. The tier has to be set before the event is sent.
    static CaravanDefinition caravan;
    caravan.miChallengeTier = kGroup;
    sendEvent(new MRWEventCaravanStart("start", kMRWEventActivateCaravanTier,
                                       new MRWEventData<CaravanDefinition*>(&caravan)));
    return made;
}

TEST_F(VillageInventoryInfoNodeTest, ChallengesSwapOneAtATimeAndWrap)
{
    farmPanel();
    caravanChallenges({kChallengeStateRunning, kChallengeStateCompleted, kChallengeStateRunning,
                       kChallengeStateRunning});
    auto* node = VillageInventoryInfoNode::ActiveChallengesNode::create(3, engine::Size(258, 116), -1);
    ASSERT_NE(node, nullptr);
    mScene->addChild(node);
    ASSERT_EQ(node->GetChallenges().size(), 3u) << "completed ones are left out";
    ASSERT_NE(node->GetPageLabel(), nullptr);
    EXPECT_EQ(node->GetPageLabel()->getString(), "1/3");
    EXPECT_NE(node->GetSwapHintLabel(), nullptr);
    EXPECT_EQ(node->GetQuestProgressLabel(), nullptr);

    node->SwapChallenges();
    EXPECT_TRUE(node->IsSwapping());
    // The first call has already moved the index to 1 and the slide is still running, so this one
    // changes nothing.
    node->SwapChallenges();
    EXPECT_EQ(node->GetIndex(), 1) << "a touch during the slide is ignored";
    runFor(0.3f);
    EXPECT_FALSE(node->IsSwapping());
    node->SwapChallenges();
    runFor(0.3f);
    node->SwapChallenges();
    runFor(0.3f);
    EXPECT_EQ(node->GetIndex(), 0) << "from the last back to the first";
    EXPECT_EQ(node->GetPageLabel()->getString(), "1/3");

    // The page of a piece's challenge comes forward.
    node->ShowChallengeForPiece(kind(node->GetChallenges()[2]->miTargetId));
    EXPECT_EQ(node->GetIndex(), 2);

    // In a narrow panel the hint shrinks into the room the page number leaves.
    auto* narrow = VillageInventoryInfoNode::ActiveChallengesNode::create(3, engine::Size(120, 116), -1);
    ASSERT_NE(narrow, nullptr);
    mScene->addChild(narrow);
    ASSERT_NE(narrow->GetSwapHintLabel(), nullptr);
    const engine::Rect hint = narrow->GetSwapHintLabel()->getBoundingBox();
    EXPECT_LT(narrow->GetSwapHintLabel()->getScale(), 1.0f);
    EXPECT_GE(hint.getMinX(), 0.0f);
    EXPECT_LE(hint.getMaxX(), narrow->GetPageLabel()->getBoundingBox().getMinX());
}

TEST_F(VillageInventoryInfoNodeTest, OneChallengeOrNone)
{
    farmPanel();
    std::vector<ChallengeDefinition*> made = caravanChallenges({kChallengeStateRunning});
    auto* one = VillageInventoryInfoNode::ActiveChallengesNode::create(3, engine::Size(258, 116), -1);
    mScene->addChild(one);
    EXPECT_EQ(one->GetPageLabel(), nullptr);
    EXPECT_EQ(one->GetSwapHintLabel(), nullptr);
    one->SwapChallenges();
    EXPECT_FALSE(one->IsSwapping());

    // A royal quest counts in percent of its target; a target of 0 is reached.
    made[0]->miManagerType = kChallengeCategoryRoyalQuest;
    made[0]->miTargetAmount = 0;
    // The node takes the definition's values when it builds its content, so the edited challenge
    // is shown through a rebuild. A target of 0 gives 100% and must not be divided by.
    one->Rebuild(0, true);
    ASSERT_NE(one->GetQuestProgressLabel(), nullptr);
    EXPECT_NE(one->GetQuestProgressLabel()->getString().find("100%"), std::string::npos);

    made[0]->miState = kChallengeStateCompleted;
    one->Rebuild(0, true);
    EXPECT_EQ(one->GetShownNode(), nullptr);
    ASSERT_NE(one->GetEmptyLabel(), nullptr);
    EXPECT_NE(one->GetNoChallengesField(), nullptr);
}

} // namespace
