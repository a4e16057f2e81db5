/*
 * Registers start functions for lessons about the sea board, later villages and the kingdom. A
 * start function checks scene and progress, answers Failed when they do not fit, and otherwise
 * opens a dialog or sets up event waits. Most of the plain dialogs share DialogLesson; longer
 * lessons chain their steps through callbacks, and the run's finish function is passed along to
 * the step that ends the lesson. Callbacks look up the running scene again, because the player may
 * have left the first one by then.
 */
#include "Tutorial/BoardSeaKingdomTutorials.h"

#include "Board/Board.h"
#include "Board/PuzzleFactory.h"
#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventType.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "Tutorial/TutorialSteps.h"
#include "Tutorial/TutorialWait.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"

#include "base/Log.h"

#include <utility>

namespace {

constexpr std::int32_t kScriptedPiece = 88;
constexpr std::int32_t kSeventhCastle = 7;
constexpr std::int32_t kLockedSpotPuzzle = 159;
constexpr std::int32_t kSeaBoard = 3;

// Short access to the scene hooks. A hook may be unset, so each use in this file is preceded by a
// test, either at the call or when the lesson starts.
const TutorialManagerHooks& scenes()
{
    return TutorialManager::GetHooks();
}

// Null stands for a missing config as well as an unknown id, and both are logged. Start functions
// turn null into Failed; only the closing dialog of the end of the game is optional.
DialogDefinition* Dialog(std::int32_t dialogId)
{
    const Config* config = Config::GetInstance();
    DialogDefinition* dialog = config != nullptr ? config->GetDialogDefinition(dialogId) : nullptr;
    if (dialog == nullptr)
        engine::log("BoardSeaKingdomTutorials: no dialog %d", dialogId);
    return dialog;
}

// Returns -1 without a profile, which matches none of the village ids compared here.
int CurrentVillageId()
{
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr ? profile->CurrentVillage : -1;
}

// False when the hook is unset, so sea lessons do not start on a board of unknown kind.
bool IsSeaBoard(const TutorialRun& run)
{
    return run.boardScene != nullptr && scenes().getBoardKind && scenes().getBoardKind(run.boardScene) == kSeaBoard;
}

// The kingdom scene is tested first, and only then is the popup looked for. A next building
// without requirements gives the lesson nothing to point at, so it does not start.
bool HasShopWithCastleNeeds(const TutorialRun& run)
{
    const Profile* profile = Profile::GetInstance();
    const CastleEntityDefinition* castle = profile != nullptr ? profile->mpNextKingdomBuilding : nullptr;
    return run.kingdomScene != nullptr && run.scene->GetPopupOfType(KVPopupTypeShop) != nullptr && castle != nullptr &&
           !castle->mmRequirements.empty();
}

// The land save of the land, loaded now when it was not yet; null when that fails.
LandSave* LoadedLandSave(std::int32_t landId)
{
    const Config* config = Config::GetInstance();
    const LandDefinition* land = config != nullptr ? config->GetLandDefinition(landId) : nullptr;
    // A save already in memory is used as it is and not read again.
    LandSave* save = land != nullptr ? land->GetLandSave() : nullptr;
    if (save == nullptr)
        return nullptr;
    // A land never saved reads as fresh; an unreadable entry tells nothing.
    const SaveLoadOperationStatus status = save->IsLoaded() ? SaveLoadOperationStatus::Success : save->Load();
    if (status != SaveLoadOperationStatus::Success && status != SaveLoadOperationStatus::FileNotFound)
    {
        engine::log("BoardSeaKingdomTutorials: the save of land %d cannot be loaded", landId);
        return nullptr;
    }
    return save;
}

// True only in village 1 in state 3 or 4 with spot 2 not yet unlocked by runes. A save that cannot
// be read gives false, so the lesson is not started on a guess.
bool IsRuneSpotStillClosed(const TutorialRun& run)
{
    const VillageDefinition* village = run.villageScene != nullptr ? run.scene->GetVillageDefinition() : nullptr;
    if (village == nullptr || village->GetId() != 1 || (village->meVillageState != 3 && village->meVillageState != 4))
        return false;
    const LandSave* save = LoadedLandSave(village->GetLandId());
    return save != nullptr && !save->IsSpotUnlockedByRunes(2);
}

// One dialog, not forced: the lesson ends with it, or at once when every line was shown before.
TutorialScriptStart DialogLesson(std::int32_t dialogId, std::function<bool(const TutorialRun&)> condition)
{
    // Id and condition are captured by value because the returned function is stored in the script
    // map and runs long after this call. The condition comes before the dialog lookup, so a lesson
    // asked for in the wrong place does not log a missing dialog.
    return [dialogId, condition](TutorialManager& manager, const TutorialRun& run) {
        if (condition && !condition(run))
            return TutorialStart::Failed;
        DialogDefinition* dialog = Dialog(dialogId);
        if (dialog == nullptr)
            return TutorialStart::Failed;
        return manager.DisplayDialog(dialog, -1, false, run.finish, nullptr) ? TutorialStart::Started
                                                                              : TutorialStart::Completed;
    };
}

// Needs the kingdom scene and spot 2 of land 1 in state 6, 7 or 8. The finish function goes on to
// the name suggestion, so closing the dialog alone does not end the lesson.
TutorialStart StartRenamingKingdom(TutorialManager& manager, const TutorialRun& run)
{
    if (run.kingdomScene == nullptr || !scenes().suggestChangingKingdomName)
        return TutorialStart::Failed;
    const LandSave* save = LoadedLandSave(1);
    // An unavailable save becomes -1, which is none of the accepted states.
    const int state = save != nullptr ? save->GetSpotState(2) : -1;
    DialogDefinition* dialog = Dialog(125);
    if ((state != 6 && state != 7 && state != 8) || dialog == nullptr)
        return TutorialStart::Failed;
    // Copied, because the callback runs after this call has returned and must not hold on to the
    // run's reference.
    const std::function<void()> finish = run.finish;
    const bool queued = manager.DisplayDialog(dialog, -1, true, [finish] {
        if (KingdomScene* kingdom = RunningKingdomScene())
            scenes().suggestChangingKingdomName(kingdom, finish);
    }, nullptr);
    return queued ? TutorialStart::Started : TutorialStart::Failed;
}

// Runs as a chain: dialog 223, the story popup, the wait for that popup to close, dialog 224, then
// finish.
TutorialStart StartEndOfGame(TutorialManager& manager, const TutorialRun& run)
{
    const Profile* profile = Profile::GetInstance();
    // The dialog is looked up only when the scene and the villages' status fit, so an early
    // attempt logs nothing.
    DialogDefinition* dialog = run.kingdomScene != nullptr && profile != nullptr && profile->AreAllVillagesAtLeastStatus3()
                                   ? Dialog(223)
                                   : nullptr;
    if (dialog == nullptr)
        return TutorialStart::Failed;
    const std::function<void()> finish = run.finish;
    // Kept for comparison: the wait below uses this pointer only after checking that it is still
    // the current manager.
    TutorialManager* owner = &manager;
    auto storyPopup = [owner, finish] {
        KVScene* scene = RunningScene();
        if (scene == nullptr)
            return;
        scene->TryToAddPopup(KVPopupTypeStartEndGame, nullptr, true);
        // Acts once, and only while this lesson is the current one: a later story popup closed
        // in the same scene ends nothing else.
        TutorialWait closed = TutorialWait::Run(kMRWEventPopupClosed, [owner, finish](const MRWEvent& event) {
            // The cast gives null for an event with other data. That case, and the closing of any
            // other popup, returns false and leaves the wait listening.
            const auto* data = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
            const KVPopup* popup = data != nullptr ? data->GetValue() : nullptr;
            if (popup == nullptr || popup->GetPopupType() != KVPopupTypeStartEndGame)
                return false;
            // The wait is used up here without calling finish, since another lesson or manager is
            // in charge by now.
            if (TutorialManager::GetInstance() != owner || owner->GetCurrentTutorial() != kTutorialEndOfGame)
                return true;
            // Without its last dialog the lesson still ends here.
            if (DialogDefinition* last = Dialog(224))
                owner->DisplayDialog(last, -1, true, finish, finish);
            else
                finish();
            return true;
        });
        // No callback is given, so leaving the scene early does not count the lesson as played.
        GuardTutorialWaits({closed}, nullptr);
    };
    // The same step fills both callback places, and the answer is Started whatever the call
    // returns.
    manager.DisplayDialog(dialog, -1, true, storyPopup, storyPopup);
    return TutorialStart::Started;
}

// Gives one scripted piece after the next collection on a board of village 1, while castle
// building 7 is the next to be built. It shows no dialog and never uses the finish function.
TutorialStart StartScriptedPiece(TutorialManager&, const TutorialRun& run)
{
    const VillageDefinition* village = run.boardScene != nullptr ? run.scene->GetVillageDefinition() : nullptr;
    const Profile* profile = Profile::GetInstance();
    const CastleEntityDefinition* castle = profile != nullptr ? profile->mpNextKingdomBuilding : nullptr;
    if (village == nullptr || village->GetId() != 1 || castle == nullptr || castle->GetId() != kSeventhCastle)
        return TutorialStart::Failed;
    // The board is looked up when the event arrives, not captured, and each link from scene to
    // factory may be null; then a log line is all that happens. The wait is used up either way, so
    // there is no second try.
    TutorialWait collected = TutorialWait::Run(kMRWEventPuzzlesCollected, [](const MRWEvent&) {
        KVScene* scene = RunningScene();
        BoardScene* board = scene != nullptr && scenes().asBoardScene ? scenes().asBoardScene(scene) : nullptr;
        Board* logic = board != nullptr && scenes().getBoard ? scenes().getBoard(board) : nullptr;
        PuzzleFactory* factory = logic != nullptr ? logic->GetPuzzleFactory() : nullptr;
        // A board whose table lacks the piece would get a drawn one instead.
        if (factory != nullptr && factory->mmPuzzleDefinitions.count(kScriptedPiece) != 0)
            factory->CreatePuzzles(1, kScriptedPiece, false);
        else
            engine::log("BoardSeaKingdomTutorials: no board to give piece %d", kScriptedPiece);
        return true;
    });
    // A new board map cancels a gift not yet given, so it cannot land on a later board. The lambda
    // is mutable because Remove is called on its captured copy of the wait.
    TutorialWait mapSpawned = TutorialWait::Run(kMRWEventBoardMapSpawned, [collected](const MRWEvent&) mutable {
        collected.Remove();
        return true;
    });
    GuardTutorialWaits({collected, mapSpawned}, nullptr);
    // Played at once: the waits act on their own.
    return TutorialStart::Completed;
}

// Starts only while puzzle 159 is locked and the kingdom scene has its land layer. The presence of
// each hook is tested before it is needed, so the callback can call the pointer hook directly.
TutorialStart StartKingdomSpot(TutorialManager& manager, const TutorialRun& run)
{
    const Profile* profile = Profile::GetInstance();
    if (run.kingdomScene == nullptr || !scenes().hasLandLayer || !scenes().hasLandLayer(run.kingdomScene) ||
        profile == nullptr || profile->IsPuzzleUnlocked(kLockedSpotPuzzle) || !scenes().suggestClickingOnSpot)
        return TutorialStart::Failed;
    DialogDefinition* dialog = Dialog(248);
    if (dialog == nullptr)
        return TutorialStart::Failed;
    // Ends once the dialog is gone and the pointer is up: a queued lesson waits for both. The
    // pointer stays until the spot is clicked.
    const std::function<void()> finish = run.finish;
    // Finish is called even when the kingdom is no longer running; only the pointer is skipped
    // then. The hook gets an empty callback because the lesson does not wait for the click.
    auto pointAtSpot = [finish] {
        if (KingdomScene* kingdom = RunningKingdomScene())
            scenes().suggestClickingOnSpot(kingdom, 1, [] {});
        finish();
    };
    manager.DisplayDialog(dialog, -1, false, pointAtSpot, pointAtSpot);
    return TutorialStart::Started;
}

} // namespace

// Assignment replaces a start function already stored for the same type and leaves other entries
// alone.
void AddBoardSeaKingdomTutorials(std::map<TutorialType, TutorialScriptStart>& scripts)
{
    scripts[kTutorialRenamingKingdom] = StartRenamingKingdom;
    // Both tests must hold: on the sea board in village 4 the first is true and the second false,
    // so the start answers Failed.
    scripts[kTutorialFifthVillagePirates] = DialogLesson(174, [](const TutorialRun& run) { return IsSeaBoard(run) && CurrentVillageId() == 5; });
    scripts[kTutorialPirateBossDefeated] = DialogLesson(191, [](const TutorialRun& run) { return run.boardScene != nullptr && CurrentVillageId() == 5; });
    scripts[kTutorialTradeOffers] = DialogLesson(173, [](const TutorialRun&) { return CurrentVillageId() == 5; });
    // A null condition means the lesson may start in any scene, as long as its dialog exists.
    scripts[kTutorialReturnToField] = DialogLesson(194, nullptr);
    scripts[kTutorialClosedVillage] = DialogLesson(195, nullptr);
    scripts[kTutorialPirate] = DialogLesson(169, IsSeaBoard);
    scripts[kTutorialGalleon] = DialogLesson(180, IsSeaBoard);
    scripts[kTutorialPirateBoss] = DialogLesson(183, IsSeaBoard);
    scripts[kTutorialEndOfGame] = StartEndOfGame;
    scripts[kTutorialAfterSpecialOffer] = DialogLesson(242, nullptr);
    scripts[kTutorialKingdomShopCastle] = DialogLesson(246, HasShopWithCastleNeeds);
    scripts[kTutorialScriptedPiece] = StartScriptedPiece;
    scripts[kTutorialKingdomSpot] = StartKingdomSpot;
    scripts[kTutorialRuneSpot] = DialogLesson(249, IsRuneSpotStillClosed);
}
