/*
 * Drives the board lessons through a tutorial manager whose hooks are replaced by lambdas that
 * record each suggestion, highlight and stop. A test enters a board scene, requests a lesson by
 * number and then acts for the player: it closes banners, presses a popup's button, runs a stored
 * callback or sends an event. The result is read back from the manager's current tutorial, queue
 * and play counts. Setup order matters: the saved entry is stored before the manager is created,
 * and scripts and hooks are in place before a scene is entered. The last fixture adds a board
 * object for the lesson about a remembered piece.
 */
#include "Tutorial/TutorialManager.h"

#include "Tutorial/BoardTutorials.h"

#include "Board/Board.h"
#include "Board/SwitchPuzzlesAwaitingAction.h"
#include "BoardScene/BoardScene.h"
#include "Config/Config.h"
#include "Config/DialogDefinition.h"
#include "UI/DisplayDialogNotifData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "UI/MessagePopupData.h"

#include "support/RunningScene.h"
#include "support/tutorial/TutorialHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A board that only answers the lessons' questions.
class StillBoard : public Board
{
public:
    // In this constructor body the object is already a StillBoard, so virtual calls made from
    // init() land in the empty overrides below and not in Board's own versions.
    StillBoard() { init(); }
    void ActualCollection(std::vector<Puzzle*>&, int, bool) override {}
    void SpawnNewPuzzle(Puzzle*, float) override {}
    float FillBoard() override { return 0.0f; }
    void OnBoardBlocked() override {}
};

// The hooks capture `this` and write into the members below. GoogleTest builds a new fixture for
// each test, so the recorded lists start empty every time.
class BoardTutorialsTest : public support::TutorialTest
{
protected:
    // One recorded call of a suggestion hook. The callback is stored instead of run, which lets
    // the test choose when the suggestion ends and with which flag.
    struct Suggestion
    {
        std::int32_t toolId = 0;
        std::function<void(bool)> done;
    };

    // Every board scene's entry asks for 5 (the scene's own request): most tests start past it.
    virtual bool startsWithFirstFieldPlayed() const { return true; }

    void SetUp() override
    {
        support::TutorialTest::SetUp();
        // The entry gives tutorial 5 a play count of 1 and names -1, meaning none, as the current
        // one. It has to be stored before createManager() so that the manager starts with 5
        // already played.
        if (startsWithFirstFieldPlayed())
            storeEntry(R"({"meCurrentTutorial":-1,"mmTutorialPlaysCounts":[[5,1]]})");
        createManager();
        std::map<TutorialType, TutorialScriptStart> scripts;
        AddBoardTutorials(scripts);
        for (auto& [type, start] : scripts)
            manager()->SetTutorialScript(type, start);
        // The harness's board scene has no inventory node or time-flow bar: these stand in.
        TutorialManagerHooks hooks = TutorialManager::GetHooks();
        // Reads the member at call time, so a test can change _movesLeft after SetUp and the next
        // start attempt sees the new number.
        hooks.getMovesLeft = [this](BoardScene*) { return _movesLeft; };
        hooks.suggestUsingTool = [this](BoardScene*, std::int32_t toolId, std::function<void(bool)> done) {
            _toolSuggestions.push_back({toolId, std::move(done)});
            return true;
        };
        hooks.suggestSeeingToolsDescription = [this](BoardScene*, std::int32_t toolId, std::function<void(bool)> done) {
            _descriptionSuggestions.push_back({toolId, std::move(done)});
            return true;
        };
        hooks.stopSuggesting = [this](BoardScene*) { ++_stops; };
        hooks.highlightPuzzle = [this](BoardScene*, std::int32_t puzzleId) {
            _highlights.push_back(puzzleId);
            return true;
        };
        // Clears share the list with the highlighted ids so that their order can be checked: {4,
        // -1} means piece 4 was highlighted and then cleared once.
        hooks.clearHighlight = [this](BoardScene*) { _highlights.push_back(-1); };
        TutorialManager::SetHooks(std::move(hooks));
        // These are the dialogs the lessons look up in Config. Two tests erase one again, 10 or
        // 22, to see the start refused without it.
        for (std::int32_t id : {5, 6, 7, 10, 11, 22, 114, 115, 116})
            addDialog(id, {true, false});
    }

    // Entering is not neutral: the entry can request a lesson or replay the current one, so the
    // manager may already have a current tutorial when this returns.
    BoardScene* enterBoard(std::int32_t villageId, std::int32_t kind)
    {
        BoardScene* scene = support::createBoardScene(village(villageId), kind);
        enter(scene);
        return scene;
    }

    // The function of the latest message popup of that type the scene opened.
    static std::function<void()> popupButton(KVScene* scene, KVPopupType type)
    {
        // Walks from the newest request to the oldest and skips those that were not opened. The
        // result is empty when nothing matches or when the data is not a MessagePopupData, so
        // callers test it before the call: invoking an empty std::function throws.
        for (auto request = support::sceneState(scene).popupRequests.rbegin();
             request != support::sceneState(scene).popupRequests.rend(); ++request)
        {
            if (request->type == type && request->opened)
            {
                auto* data = dynamic_cast<MessagePopupData*>(request->data.get());
                return data != nullptr ? data->mCallback : nullptr;
            }
        }
        return nullptr;
    }

    // Looks at the front banner only. The result is -1 when no banner is queued, when the banner
    // carries something other than dialog data, or when its dialog has no definition.
    static std::int32_t bannerDialogId()
    {
        const std::vector<support::QueuedBanner> queued = support::banners();
        if (queued.empty())
            return -1;
        const auto* dialog = dynamic_cast<const DisplayDialogNotifData*>(queued.front().data);
        return dialog != nullptr && dialog->mpDialogDefinition != nullptr ? dialog->mpDialogDefinition->miId : -1;
    }

    // High enough for the lessons that look at the remaining moves: the tests see them refused at
    // 1, and lesson 7 accepted at 2.
    std::int32_t _movesLeft = 5;
    std::vector<Suggestion> _toolSuggestions;
    std::vector<Suggestion> _descriptionSuggestions;
    // Counts stopSuggesting calls. A lesson that ends a suggestion adds one, so 0 shows that no
    // pointer was taken away.
    int _stops = 0;
    std::vector<std::int32_t> _highlights; // -1 for a clear
};

// Leaves the saved entry out, so lesson 5 is still unplayed and the board's own request for it
// takes effect.
class FirstFarmBoardTest : public BoardTutorialsTest
{
protected:
    bool startsWithFirstFieldPlayed() const override { return false; }
};

// The test requests 11 and 12 once, while 5 is running. After that each finish pulls the next
// lesson from the queue in request order: 5, then 11, then 12.
TEST_F(FirstFarmBoardTest, PlaysItsThreeLessonsOneAfterTheOther)
{
    BoardScene* scene = enterBoard(1, 1); // requests 5
    for (TutorialType type : {11, 12})
        manager()->TryToPlayTutorial(scene, type);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 5);
    EXPECT_EQ(manager()->GetQueue(), (std::vector<TutorialType>{11, 12}));

    std::function<void()> pressed = popupButton(scene, 26);
    ASSERT_TRUE(pressed);
    pressed();
    EXPECT_TRUE(manager()->WasTutorialPlayed(5));
    ASSERT_EQ(manager()->GetCurrentTutorial(), 11);
    EXPECT_EQ(bannerDialogId(), 7);

    // Lesson 11 opens with dialog 7 and suggests tool 1003 once that dialog is closed, so the
    // banners must go before the suggestion list is read.
    support::hideAllBanners();
    ASSERT_EQ(_toolSuggestions.size(), 1u);
    EXPECT_EQ(_toolSuggestions[0].toolId, 1003);
    _toolSuggestions[0].done(false); // whatever the flag says
    EXPECT_EQ(_stops, 1);
    EXPECT_TRUE(manager()->WasTutorialPlayed(11));

    EXPECT_EQ(manager()->GetCurrentTutorial(), 12);
    // Lesson 12 needs two frames, one to start its delay and one to end it. The request for 13
    // arrives before either and must not replace it.
    manager()->TryToPlayTutorial(scene, 13);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 12) << "a request in 12's frame waits";
    support::stepFrame(); // the delay starts
    EXPECT_EQ(manager()->GetCurrentTutorial(), 12);
    support::stepFrame();
    EXPECT_TRUE(manager()->WasTutorialPlayed(12));
}

// A refused lesson does not block the ones after it. In village 2 the condition of 5 fails and it
// stays queued, while 11 becomes current right away.
TEST_F(FirstFarmBoardTest, OnAnotherVillagesFarmTheFirstFieldWaitsWhileTheToolLessonStarts)
{
    BoardScene* scene = enterBoard(2, 1); // requests 5
    manager()->TryToPlayTutorial(scene, 11);
    EXPECT_TRUE(_log.has("TutorialManager. Cannot play tutorial (canPlayTutorial returned false) (tutorialType=5)"));
    EXPECT_EQ(manager()->GetCurrentTutorial(), 11);
    EXPECT_EQ(manager()->GetQueue(), std::vector<TutorialType>{5});
}

TEST_F(BoardTutorialsTest, ARefusedPopupFailsTheStartAndTheRequestWaitsInTheScene)
{
    BoardScene* scene = enterBoard(1, 3);
    // Set before the request, because the popup is asked for during the start itself. The refusal
    // makes the start fail, so 23 never becomes current and remains queued for a later attempt.
    support::sceneState(scene).acceptsPopups = false;
    manager()->TryToPlayTutorial(scene, 23);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    EXPECT_EQ(manager()->GetQueue(), std::vector<TutorialType>{23});
    ASSERT_EQ(support::sceneState(scene).popupRequests.size(), 1u);
    EXPECT_TRUE(support::sceneState(scene).popupRequests[0].queueIfRefused);

}

TEST_F(BoardTutorialsTest, DialogLessonsStartOnTheirDialogAndEndWhenItCloses)
{
    struct Case
    {
        TutorialType type;
        std::int32_t villageId;
        std::int32_t dialogId;
    };
    // Each row is tutorial, village, dialog. Lesson 28 uses village 2 because it is refused in
    // village 1, as the next test shows.
    const Case cases[] = {{6, 1, 5}, {13, 1, 10}, {14, 1, 11}, {25, 1, 114}, {28, 2, 115}, {7, 1, 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tutorial " << c.type);
        BoardScene* scene = enterBoard(c.villageId, 1);
        manager()->TryToPlayTutorial(scene, c.type);
        ASSERT_EQ(manager()->GetCurrentTutorial(), c.type);
        EXPECT_EQ(bannerDialogId(), c.dialogId);
        support::hideAllBanners();
        EXPECT_TRUE(manager()->WasTutorialPlayed(c.type));
        // Leaves the board before the next row enters a new one, so that no two cases share a
        // scene.
        sendSceneChange();
    }
}

// Three different conditions fail here: 7 lacks moves, 28 is in the wrong village and 13 has no
// dialog. The queue keeps all three in the order they were requested.
TEST_F(BoardTutorialsTest, StartsRefusedByTheirConditionsStayQueued)
{
    BoardScene* scene = enterBoard(1, 1);
    _movesLeft = 1;
    manager()->TryToPlayTutorial(scene, 7);
    manager()->TryToPlayTutorial(scene, 28); // not village 2
    Config::GetInstance()->mmDialogDefinitions.erase(10);
    manager()->TryToPlayTutorial(scene, 13); // no dialog
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    EXPECT_EQ(manager()->GetQueue(), (std::vector<TutorialType>{7, 28, 13}));

    // One more move is enough, so 2 is the lowest count lesson 7 accepts. Being queued already
    // does not stop a new request from starting it.
    _movesLeft = 2;
    manager()->TryToPlayTutorial(scene, 7);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 7);
}

TEST_F(BoardTutorialsTest, TheToolLessonClosedOutsideABoardStaysCurrent)
{
    BoardScene* scene = enterBoard(1, 1);
    manager()->TryToPlayTutorial(scene, 11);
    // Swaps the running scene without sending a scene change, so the dialog closes while no board
    // is running. The lesson then has nowhere to point its tool suggestion and stays current
    // instead of counting as played.
    makeRunning(support::createPlainScene());
    support::hideAllBanners();
    EXPECT_TRUE(_toolSuggestions.empty());
    EXPECT_EQ(manager()->GetCurrentTutorial(), 11);
}

// Popup 41 needs two things: the event that the board was cleaned, and no banner showing or
// waiting. The test supplies them one at a time and checks that the first alone does not open the
// popup.
TEST_F(BoardTutorialsTest, TheCalmSeaLessonWaitsForTheCleanedBoardThenForTheLastDialogLine)
{
    BoardScene* scene = enterBoard(1, 3);
    manager()->TryToPlayTutorial(scene, 24);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 24);
    support::stepFrame();
    EXPECT_FALSE(popupButton(scene, 41)) << "the board is still busy";

    manager()->DisplayDialog(addDialog(99, {false, false}), -1, false, nullptr, nullptr); // one shows, one waits
    sendEvent(new MRWEvent("Board cleaned after move", kMRWEventBoardCleanedAfterMove));
    // Two frames pass so that a popup opened without regard for the waiting banner would have had
    // time to appear.
    support::stepFrame();
    support::stepFrame();
    EXPECT_FALSE(popupButton(scene, 41)) << "a banner waits";

    support::hideAllBanners();
    std::function<void()> pressed = popupButton(scene, 41);
    ASSERT_TRUE(pressed);
    pressed();
    EXPECT_TRUE(manager()->WasTutorialPlayed(24));
}

TEST_F(BoardTutorialsTest, TheCalmSeaLessonActsOnlyInTheBoardItStartedIn)
{
    BoardScene* scene = enterBoard(1, 3);
    manager()->TryToPlayTutorial(scene, 24);
    KVScene* other = support::createPlainScene();
    makeRunning(other);
    // The awaited event arrives while another scene is running. Popup 41 must appear neither in
    // that scene nor in the board that was left.
    sendEvent(new MRWEvent("Board cleaned after move", kMRWEventBoardCleanedAfterMove));
    support::stepFrame();
    support::stepFrame();
    EXPECT_TRUE(support::sceneState(other).popupRequests.empty());
    EXPECT_FALSE(popupButton(scene, 41));
}

// The lesson runs in steps: its dialog closes, tool 1003 is suggested, and the event for the
// opened description ends it. Leaving in between drops the wait but keeps the lesson current, so
// the next entry starts again from the dialog.
TEST_F(BoardTutorialsTest, TheToolsDescriptionLessonEndsWhenTheDescriptionOpensAndSurvivesLeaving)
{
    BoardScene* scene = enterBoard(2, 1);
    manager()->TryToPlayTutorial(scene, 30);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 30);
    support::hideAllBanners();
    ASSERT_EQ(_descriptionSuggestions.size(), 1u);
    EXPECT_EQ(_descriptionSuggestions[0].toolId, 1003);

    sendSceneChange();
    sendEvent(new MRWEvent("Info node changed", kMRWEventInventoryInfoNodeChangedIntoToolDescription));
    EXPECT_EQ(manager()->GetCurrentTutorial(), 30) << "the guard took the wait away";
    EXPECT_EQ(_stops, 0);

    BoardScene* again = enterBoard(2, 1);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 30) << "replayed";
    support::hideAllBanners();
    sendEvent(new MRWEvent("Info node changed", kMRWEventInventoryInfoNodeChangedIntoToolDescription));
    EXPECT_EQ(_stops, 1);
    EXPECT_TRUE(manager()->WasTutorialPlayed(30));
    (void)again;
}

TEST_F(BoardTutorialsTest, TheToolsDescriptionLessonNeedsAFirstFarmVisitInVillageTwo)
{
    // Recorded before the entry, so this visit to the farm is no longer the first and lesson 30 is
    // refused.
    village(2)->AddBoardVisit(1, 1);
    BoardScene* scene = enterBoard(2, 1);
    manager()->TryToPlayTutorial(scene, 30);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    EXPECT_EQ(manager()->GetQueue(), std::vector<TutorialType>{30});
}

class PiecesToResourcesTest : public BoardTutorialsTest
{
protected:
    void SetUp() override
    {
        BoardTutorialsTest::SetUp();
        _board.reset(new StillBoard());
    }
    void TearDown() override
    {
        // Releases the board before the base class tears down. Left to the member's destructor, it
        // would outlive that step, since the fixture is destroyed after TearDown.
        _board.reset();
        BoardTutorialsTest::TearDown();
    }
    // Meets the start conditions of lesson 27, so that a test can spoil one at a time. The scene
    // gets a plain pointer; the fixture keeps hold of the board through _board.
    BoardScene* readyBoard()
    {
        BoardScene* scene = enterBoard(1, 1);
        support::sceneState(scene).board = _board.get();
        support::sceneState(scene).rememberedPieceId = 4;
        return scene;
    }
    void endsOnceOn(MRWEventType first);
    struct Release
    {
        // Makes the smart pointer give the board up through release() instead of deleting it.
        void operator()(Board* board) const { board->release(); }
    };
    std::unique_ptr<Board, Release> _board;
};

TEST_F(PiecesToResourcesTest, StartsOnlyOnAQuietBoardWithARememberedPiece)
{
    // Each row breaks one condition on an otherwise ready board. The dialog row has to stay last:
    // it erases 22 from Config and the loop does not put it back, so a row after it would be
    // refused whatever it arranged.
    const std::vector<std::pair<const char*, std::function<void(BoardScene*)>>> refusals = {
        {"a popup is open", [](BoardScene* scene) { support::openPopup(scene, 19); }},
        {"one move left", [this](BoardScene*) { _movesLeft = 1; }},
        {"no board", [](BoardScene* scene) { support::sceneState(scene).board = nullptr; }},
        {"a tool waits for its target", [this](BoardScene*) { _board->mpAwaitingAction = new SwitchPuzzlesAwaitingAction(nullptr); }},
        {"no remembered piece", [](BoardScene* scene) { support::sceneState(scene).rememberedPieceId = -1; }},
        {"no dialog", [](BoardScene*) { Config::GetInstance()->mmDialogDefinitions.erase(22); }},
    };
    for (const auto& [name, arrange] : refusals)
    {
        SCOPED_TRACE(name);
        BoardScene* scene = readyBoard();
        arrange(scene);
        manager()->TryToPlayTutorial(scene, 27);
        EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
        EXPECT_EQ(manager()->GetQueue(), std::vector<TutorialType>{27});
        // Undoes what a row may have changed. A 27 left over in the queue could satisfy the next
        // row's queue check without that row's own request.
        manager()->PurgeQueue();
        _movesLeft = 5;
        // The action was allocated by the row itself. For the other rows the pointer is null and
        // delete does nothing.
        delete _board->mpAwaitingAction;
        _board->mpAwaitingAction = nullptr;
        sendSceneChange();
    }
}

// Dialog 22, the highlight, then `first` ends the lesson; later events of either kind do nothing.
void PiecesToResourcesTest::endsOnceOn(MRWEventType first)
{
    BoardScene* scene = readyBoard();
    manager()->TryToPlayTutorial(scene, 27);
    ASSERT_EQ(bannerDialogId(), 22);
    support::hideAllBanners();
    EXPECT_EQ(_highlights, std::vector<std::int32_t>{4});

    sendEvent(new MRWEvent("first", first));
    EXPECT_TRUE(manager()->WasTutorialPlayed(27));
    // Sends both kinds, including the one that has just ended the lesson. A wait left behind would
    // add a second -1 to the highlights or raise the play count to 2.
    for (MRWEventType later : {kMRWEventPuzzleToResourceBubbleAppeared, kMRWEventPuzzleChained})
        sendEvent(new MRWEvent("later", later));
    EXPECT_EQ(_highlights, (std::vector<std::int32_t>{4, -1}));
    EXPECT_EQ(manager()->GetPlaysCount(27), 1);
}

TEST_F(PiecesToResourcesTest, TheBubbleEndsTheHighlightOnce)
{
    endsOnceOn(kMRWEventPuzzleToResourceBubbleAppeared);
}

TEST_F(PiecesToResourcesTest, AChainEndsTheHighlightOnce)
{
    endsOnceOn(kMRWEventPuzzleChained);
}

// Unlike lesson 30, this one counts as played when the board is left. No clear is recorded, so the
// list stays at {4} even after the bubble event.
TEST_F(PiecesToResourcesTest, LeavingTheBoardCountsItPlayed)
{
    BoardScene* scene = readyBoard();
    manager()->TryToPlayTutorial(scene, 27);
    support::hideAllBanners();
    sendSceneChange();
    EXPECT_TRUE(manager()->WasTutorialPlayed(27));
    sendEvent(new MRWEvent("Bubble", kMRWEventPuzzleToResourceBubbleAppeared));
    EXPECT_EQ(_highlights, std::vector<std::int32_t>{4}) << "the waits went with the board";
}

} // namespace
