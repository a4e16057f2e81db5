/*
 * Registers start functions for the lessons played mainly on a puzzle board. Simple lessons show
 * one dialog or message popup and pass it the run's finish function; others go on from there to a
 * highlight, a tool suggestion or a wait for a game event, and call finish at the last step. A
 * start that answers Failed has not set up a wait. Later steps ask for the running board again or
 * compare scenes first, since the player can leave in between.
 */
#include "Tutorial/BoardTutorials.h"

#include "Board/Board.h"
#include "Board/SeaBoard.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "Tutorial/TutorialSteps.h"
#include "Tutorial/TutorialWait.h"
#include "UI/KVScene.h"
#include "UI/PNManager.h"


#include <memory>
#include <utility>

namespace {

// The tool that both the first-tool lesson and the description lesson point at.
constexpr std::int32_t kFirstTool = 1003;
constexpr std::int32_t kFarmBoard = 1;

const TutorialManagerHooks& scenes()
{
    return TutorialManager::GetHooks();
}

// Reads as 0 without the hook, so lessons that need more than one move left do not start.
std::int32_t MovesLeft(BoardScene* scene)
{
    return scenes().getMovesLeft ? scenes().getMovesLeft(scene) : 0;
}

Board* BoardOf(BoardScene* scene)
{
    return scenes().getBoard ? scenes().getBoard(scene) : nullptr;
}

// Makes a start function for a lesson that is a single dialog. With needsBoardScene false it may
// also start outside a board.
TutorialScriptStart DialogStart(std::int32_t dialogId, bool needsBoardScene)
{
    return [dialogId, needsBoardScene](TutorialManager& manager, const TutorialRun& run) {
        if (needsBoardScene && run.boardScene == nullptr)
            return TutorialStart::Failed;
        return ShowTutorialDialog(manager, dialogId, run.finish) ? TutorialStart::Started : TutorialStart::Failed;
    };
}

TutorialStart StartFirstField(TutorialManager&, const TutorialRun& run)
{
    // The popup is requested only once a board scene is certain, and the profile is saved only
    // after the popup could be shown. A missing profile skips the save but not the lesson.
    if (run.boardScene == nullptr || !ShowTutorialMessagePopup(run.scene, KVPopupTypeTutorial1Message, run.finish))
        return TutorialStart::Failed;
    if (Profile* profile = Profile::GetInstance())
        profile->Save();
    return TutorialStart::Started;
}

TutorialStart StartLastMoves(TutorialManager& manager, const TutorialRun& run)
{
    // At least two moves must be left: with 2 the dialog is tried, with 1 the answer is Failed.
    if (run.boardScene == nullptr || MovesLeft(run.boardScene) <= 1)
        return TutorialStart::Failed;
    return ShowTutorialDialog(manager, 6, run.finish) ? TutorialStart::Started : TutorialStart::Failed;
}

// Two steps: dialog 7, then the suggestion to use the tool. The lesson ends in the suggestion's
// callback, not when the dialog closes.
TutorialStart StartFirstTool(TutorialManager& manager, const TutorialRun& run)
{
    if (run.boardScene == nullptr)
        return TutorialStart::Failed;
    const std::function<void()> finish = run.finish;
    const bool shown = ShowTutorialDialog(manager, 7, [finish] {
        // Closed outside a board: the lesson stays current for the next board.
        BoardScene* board = RunningBoardScene();
        if (board == nullptr || !scenes().suggestUsingTool)
            return;
        // The callback's bool is ignored, so either outcome ends the lesson. The suggestion is
        // stopped before finish runs, so nothing that finish starts meets the old pointer.
        scenes().suggestUsingTool(board, kFirstTool, [board, finish](bool) {
            if (scenes().stopSuggesting)
                scenes().stopSuggesting(board);
            finish();
        });
    });
    return shown ? TutorialStart::Started : TutorialStart::Failed;
}

TutorialStart StartNextPuzzles(TutorialManager&, const TutorialRun& run)
{
    if (run.scene == nullptr)
        return TutorialStart::Failed;
    // Nothing is shown. Finish is put off to the next frame, so it runs after Started has been
    // returned to the caller.
    RunOnNextFrame(run.scene, run.finish);
    return TutorialStart::Started;
}

TutorialStart StartSeaBoard(TutorialManager&, const TutorialRun& run)
{
    if (run.boardScene == nullptr || !ShowTutorialMessagePopup(run.scene, KVPopupTypeTutorial4Message, run.finish))
        return TutorialStart::Failed;
    // The flag is set only after the popup could be shown. The cast gives null when there is no
    // board or it is of another kind; the lesson goes on without the flag.
    if (auto* sea = dynamic_cast<SeaBoard*>(BoardOf(run.boardScene)))
        sea->SetTutorialFlag(true);
    return TutorialStart::Started;
}

// Shows the popup once the banners of the moment are gone.
void ShowCalmBoardPopup(const std::function<void()>& finish)
{
    // Looks up the scene at the moment of showing, which may be well after the lesson started.
    // With no scene running nothing is shown and finish is not called.
    auto show = [finish] {
        if (KVScene* scene = RunningScene())
            ShowTutorialMessagePopup(scene, KVPopupTypeTutorial3Message, finish);
    };
    // Without a banner manager or queued banners there is nothing to wait for, and the popup is
    // shown at once.
    const PNManager* banners = PNManager::GetInstance();
    if (banners == nullptr || !banners->HasQueuedNotifications())
    {
        show();
        return;
    }
    TutorialWait lastLine = TutorialWait::Run(kMRWEventNotificationHidden280, [show](const MRWEvent&) {
        show();
        return true;
    });
    // If the scene is left while banners are still up, the wait goes and the lesson is not counted
    // as played.
    GuardTutorialWaits({lastLine}, nullptr);
}

// Waits for the board to come to rest before showing anything. A board already waiting for input
// gets the popup step on the next frame; otherwise the step follows the event sent when the board
// is cleaned after the move.
TutorialStart StartCalmSeaBoard(TutorialManager&, const TutorialRun& run)
{
    BoardScene* scene = run.boardScene;
    if (scene == nullptr)
        return TutorialStart::Failed;
    const std::function<void()> finish = run.finish;
    KVScene* kvScene = run.scene;
    auto popupStep = [finish] { ShowCalmBoardPopup(finish); };
    const Board* board = BoardOf(scene);
    if (board != nullptr && board->meState == kBoardStateWaitingForInput)
    {
        RunOnNextFrame(kvScene, popupStep);
        return TutorialStart::Started;
    }
    // Without a guard: the scene it was started in may be gone when the board is cleaned.
    TutorialWait::Run(kMRWEventBoardCleanedAfterMove, [kvScene, popupStep](const MRWEvent&) {
        // The stored scene pointer is only compared until it proves to be the running scene, so a
        // scene that is gone is never used. In that case the wait ends without showing the popup.
        if (RunningScene() == kvScene)
            RunOnNextFrame(kvScene, popupStep);
        return true;
    });
    return TutorialStart::Started;
}

// Does nothing once the player has left the board, because no board is then running to clear.
void ClearBoardHighlight()
{
    if (BoardScene* board = RunningBoardScene(); board != nullptr && scenes().clearHighlight)
        scenes().clearHighlight(board);
}

// Explains how pieces become resources, using the piece the scene remembers. It needs a board
// without open popups or a pending object and at least two moves left.
TutorialStart StartPiecesToResources(TutorialManager& manager, const TutorialRun& run)
{
    BoardScene* scene = run.boardScene;
    if (scene == nullptr || run.scene->GetOpenPopupsCount() > 0 || MovesLeft(scene) <= 1)
        return TutorialStart::Failed;
    const Board* board = BoardOf(scene);
    // An unset hook gives -1 as well, the value that stands for no remembered piece.
    const std::int32_t pieceId = scenes().getRememberedPieceId ? scenes().getRememberedPieceId(scene) : -1;
    if (board == nullptr || board->HasPendingObject() || pieceId == -1)
        return TutorialStart::Failed;

    // Copied for the nested callbacks, which outlive this call and its run reference.
    const std::function<void()> finish = run.finish;
    const bool shown = ShowTutorialDialog(manager, 22, [finish, pieceId] {
        if (BoardScene* running = RunningBoardScene(); running != nullptr && scenes().highlightPuzzle)
            scenes().highlightPuzzle(running, pieceId);
        // Set up only after the dialog has closed, so earlier events cannot end the lesson. It
        // does not depend on the highlight having been shown.
        TutorialWait bubble = TutorialWait::Run(kMRWEventPuzzleToResourceBubbleAppeared, [finish](const MRWEvent&) {
            ClearBoardHighlight();
            finish();
            return true;
        });
        // Whichever comes first ends the lesson; the other then finds the bubble's wait gone.
        TutorialWait chained = TutorialWait::Run(kMRWEventPuzzleChained, [bubble, finish](const MRWEvent&) mutable {
            // Remove tells whether the bubble's wait was still there. If the bubble came first,
            // the result is false and the chain does nothing; if the chain came first, the
            // bubble's wait is removed and cannot act later. Either way finish is called once.
            if (bubble.Remove())
            {
                ClearBoardHighlight();
                finish();
            }
            return true;
        });
        // Leaving the board counts the lesson as played.
        GuardTutorialWaits({bubble}, finish);
        // Guarded apart from the bubble and without finish; sharing that callback would end the
        // lesson twice when the board is left.
        GuardTutorialWaits({chained}, nullptr);
    });
    return shown ? TutorialStart::Started : TutorialStart::Failed;
}

// Depends on the village alone: any scene that belongs to village 2 will do, board or not.
TutorialStart StartVillageTwoBoard(TutorialManager& manager, const TutorialRun& run)
{
    const VillageDefinition* village = run.scene != nullptr ? run.scene->GetVillageDefinition() : nullptr;
    if (village == nullptr || village->GetId() != 2)
        return TutorialStart::Failed;
    return ShowTutorialDialog(manager, 115, run.finish) ? TutorialStart::Started : TutorialStart::Failed;
}

TutorialStart StartToolsDescription(TutorialManager& manager, const TutorialRun& run)
{
    // Only for the first time on the farm board of village 2: with 0 visits the lesson may start,
    // from 1 on it answers Failed.
    const VillageDefinition* village = run.scene != nullptr ? run.scene->GetVillageDefinition() : nullptr;
    if (run.boardScene == nullptr || village == nullptr || village->GetId() != 2 ||
        village->GetBoardVisits(kFarmBoard) != 0)
        return TutorialStart::Failed;
    const std::function<void()> finish = run.finish;
    const bool shown = ShowTutorialDialog(manager, 116, [finish] {
        // The suggestion's own callback is empty, since using the tool does not end this lesson;
        // opening its description does, through the wait below.
        if (BoardScene* board = RunningBoardScene(); board != nullptr && scenes().suggestSeeingToolsDescription)
            scenes().suggestSeeingToolsDescription(board, kFirstTool, [](bool) {});
        TutorialWait opened = TutorialWait::Run(kMRWEventInventoryInfoNodeChangedIntoToolDescription, [finish](const MRWEvent&) {
            // The suggestion is stopped on the board running now, if there is one, and finish is
            // called in any case.
            if (BoardScene* board = RunningBoardScene(); board != nullptr && scenes().stopSuggesting)
                scenes().stopSuggesting(board);
            finish();
            return true;
        });
        // Left before: the lesson stays current and replays on a later board.
        GuardTutorialWaits({opened}, nullptr);
    });
    return shown ? TutorialStart::Started : TutorialStart::Failed;
}

} // namespace

// Types already in the map get the function given here; other entries stay. Entries made with
// DialogStart(…, true) answer Failed outside a board, those with false do not ask for one.
void AddBoardTutorials(std::map<TutorialType, TutorialScriptStart>& scripts)
{
    scripts[kTutorialFirstField] = StartFirstField;
    scripts[kTutorialChallengesCompleted] = DialogStart(5, false);
    scripts[kTutorialLastMoves] = StartLastMoves;
    scripts[kTutorialFirstTool] = StartFirstTool;
    scripts[kTutorialNextPuzzles] = StartNextPuzzles;
    scripts[kTutorialLongerChains] = DialogStart(10, true);
    scripts[kTutorialLastMoveTool] = DialogStart(11, true);
    scripts[kTutorialSeaBoard] = StartSeaBoard;
    scripts[kTutorialCalmSeaBoard] = StartCalmSeaBoard;
    scripts[kTutorialChallengesClaimed] = DialogStart(114, false);
    scripts[kTutorialPiecesToResources] = StartPiecesToResources;
    scripts[kTutorialVillageTwoBoard] = StartVillageTwoBoard;
    scripts[kTutorialToolsDescription] = StartToolsDescription;
}
