/*
 * Supplies the start functions for the lessons on the kingdom map and in the almanac book, and
 * enters them in the script table by tutorial type. Conditions are checked first, and a missing
 * one returns Failed before anything is shown. The visible steps are dialogs and pointers, the
 * pointers being drawn through the TutorialManager hooks. Later steps run from dialog callbacks
 * and event waits, so they look up the running scene and the open book again. A lesson ends when
 * the run's finish is called; a step that returns without calling it leaves the lesson current.
 */
#include "Tutorial/KingdomAlmanacTutorials.h"

#include "Config/AchievementDefinition.h"
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventType.h"
#include "Progress/AchievementManager.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "Tutorial/TutorialSteps.h"
#include "Tutorial/TutorialWait.h"
#include "UI/BottomMenuBar.h"
#include "UI/KVScene.h"

#include "base/Log.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kFirstLand = 1;
constexpr std::int32_t kStartSpot = 1;
constexpr std::int32_t kStartSpotReadyState = 7;
constexpr std::int32_t kNextSpot = 2;
constexpr std::int32_t kNextSpotPuzzle = 159;
constexpr std::int32_t kFirstCastle = 1;
constexpr std::int32_t kHeldCaravan = 2;
constexpr std::int32_t kResearchDialog = 119;

// A hook may be unbound, so the callers here test it before they call it.
const TutorialManagerHooks& scenes()
{
    return TutorialManager::GetHooks();
}

BottomMenuBar* RunningBottomBar()
{
    KVScene* scene = RunningScene();
    return scene != nullptr ? scene->GetBottomMenuBar() : nullptr;
}

// An unbound isAlmanac hook also gives null, as if no book were open.
KVPopup* TopAlmanac(KVScene* scene)
{
    KVPopup* top = scene != nullptr ? scene->GetTopPopup() : nullptr;
    return top != nullptr && scenes().isAlmanac && scenes().isAlmanac(top) ? top : nullptr;
}

// Without a book on top the step has nothing to point at and is skipped.
void HintInTopAlmanac(AlmanacHint hint, std::int32_t id = 0)
{
    if (KVPopup* almanac = TopAlmanac(RunningScene()); almanac != nullptr && scenes().suggestInAlmanac)
        scenes().suggestInAlmanac(almanac, hint, id);
}

void ForceAlmanac(BottomMenuBar* bar)
{
    if (bar != nullptr)
        bar->ForceClickingOnAlmanac();
}

// Takes down both pointers, the one inside the book and the one on the bottom bar, before finish
// runs, so whatever finish sets off meets no leftover finger. A closed book or a missing bar is
// skipped and the lesson still ends.
void EndAlmanacLesson(const std::function<void()>& finish)
{
    HintInTopAlmanac(AlmanacHint::Remove);
    if (BottomMenuBar* bar = RunningBottomBar())
        bar->RemoveFingerPointer();
    finish();
}

// Gives -1 when the payload is missing or is not an int. The lessons wait only for ids of 0 and
// above, so -1 matches none of them.
std::int32_t SelectedPuzzle(const MRWEvent& event)
{
    const auto* data = dynamic_cast<const MRWEventData<int>*>(event.GetData());
    return data != nullptr ? data->GetValue() : -1;
}

TutorialStart Started(bool started)
{
    return started ? TutorialStart::Started : TutorialStart::Failed;
}

// Needs spot 1 of land 1 in state 7. After dialog 21 the lesson takes one of two ways: with puzzle
// 159 still locked it ends at once, otherwise it points at spot 2 and hands finish to that hook.
TutorialStart StartNextSpot(TutorialManager& manager, const TutorialRun& run)
{
    if (run.kingdomScene == nullptr)
        return TutorialStart::Failed;
    const Config* config = Config::GetInstance();
    const LandDefinition* land = config != nullptr ? config->GetLandDefinition(kFirstLand) : nullptr;
    // The kingdom's land layer has loaded the save by the time the scene requests the lesson.
    const LandSave* save = land != nullptr ? land->GetLandSave() : nullptr;
    if (save == nullptr || save->GetSpotState(kStartSpot) != kStartSpotReadyState)
        return TutorialStart::Failed;

    // The callback runs after this function has returned, and run is only a reference, so finish
    // is captured by value.
    const std::function<void()> finish = run.finish;
    return Started(ShowTutorialDialog(manager, 21, [finish] {
        const Profile* profile = Profile::GetInstance();
        if (profile == nullptr || !profile->IsPuzzleUnlocked(kNextSpotPuzzle))
        {
            finish();
            return;
        }
        // Closed elsewhere: the lesson stays current and replays in the kingdom.
        if (KingdomScene* kingdom = RunningKingdomScene(); kingdom != nullptr && scenes().suggestClickingOnSpot)
            scenes().suggestClickingOnSpot(kingdom, kNextSpot, finish);
    }));
}

// Fails when a castle already stands, and also when the hasCastle hook is unbound, because the
// question cannot be answered then.
TutorialStart StartFirstCastle(TutorialManager& manager, const TutorialRun& run)
{
    if (run.kingdomScene == nullptr || !scenes().hasCastle || scenes().hasCastle(run.kingdomScene))
        return TutorialStart::Failed;

    const std::function<void()> finish = run.finish;
    return Started(ShowTutorialDialog(manager, 122, [finish] {
        // The scene may have changed while the dialog was open. Returning here without finish
        // keeps the lesson current.
        KingdomScene* kingdom = RunningKingdomScene();
        if (kingdom == nullptr || !scenes().enableCastlePurchase || !scenes().suggestBuyingCastle)
            return;
        // The purchase has to be enabled before the pointer leads the player to it.
        scenes().enableCastlePurchase(kingdom);
        // The caravan waits at its obstacle until the castle is bought; a scene change before
        // leaves it waiting and the lesson current.
        scenes().suggestBuyingCastle(kingdom, kFirstCastle, [finish] {
            // The lesson ends with the caravan's arrival and not with the purchase, since finish
            // is handed on to runCaravanArrival.
            KingdomScene* running = RunningKingdomScene();
            if (running != nullptr && scenes().runCaravanArrival)
                scenes().runCaravanArrival(running, kHeldCaravan, finish);
        });
    }));
}

// Builds a start function for a lesson that is just one dialog: closing the dialog is what
// finishes it. Both arguments are copied into the closure, which stays in the script table.
TutorialScriptStart DialogStart(std::int32_t dialogId, bool needsBottomBar)
{
    return [dialogId, needsBottomBar](TutorialManager& manager, const TutorialRun& run) {
        if (needsBottomBar && (run.scene == nullptr || run.scene->GetBottomMenuBar() == nullptr))
            return TutorialStart::Failed;
        return Started(ShowTutorialDialog(manager, dialogId, run.finish));
    };
}

// What differs between the badge (19) and the achievement (20) reward lessons.
struct RewardLesson
{
    std::int32_t dialogId;
    // Also decides which search picks the target, and whether the moves left on a board are
    // checked.
    AlmanacHint hint;
    MRWEventType collectedEvent;
};

// The badge number of the first done badge whose reward waits; -1 for none.
std::int32_t FirstUncollectedBadge(const AchievementManager& achievements)
{
    // The result is miGroup, while the achievement search below returns miId, so a target only
    // makes sense together with its lesson's hint.
    for (const AchievementDefinition* badge : achievements.GetAllAchievements())
    {
        if (badge != nullptr && badge->IsDone() && !badge->IsRewardTaken())
            return badge->miGroup;
    }
    return -1;
}

// Badges are passed over because they have a lesson of their own. The first match in the
// container's order wins.
std::int32_t FirstUncollectedAchievement(const AchievementManager& achievements)
{
    for (const auto& entry : achievements.GetAchievements())
    {
        const AchievementDefinition* definition = entry.second.get();
        if (definition != nullptr && !definition->IsBadge() && definition->IsDone() && !definition->IsRewardTaken())
            return definition->miId;
    }
    return -1;
}

// Shared by the badge and achievement lessons. The target is picked at the start and kept through
// the dialog and the waits. For a badge on a board, 1 move left fails and 2 moves left go on; an
// unbound getMovesLeft fails as well. Outside a board that check is skipped.
TutorialStart StartReward(TutorialManager& manager, const TutorialRun& run, const RewardLesson& lesson)
{
    // A reward earned in the first village waits until its first lesson has been played.
    if (run.scene == nullptr || run.scene->GetBottomMenuBar() == nullptr ||
        !manager.WasTutorialPlayed(kTutorialFirstBonusDrops))
        return TutorialStart::Failed;
    // On a board the player needs a move left after the book.
    if (lesson.hint == AlmanacHint::Badge && run.boardScene != nullptr &&
        (!scenes().getMovesLeft || scenes().getMovesLeft(run.boardScene) <= 1))
        return TutorialStart::Failed;
    const AchievementManager* achievements = AchievementManager::GetInstance();
    if (achievements == nullptr)
        return TutorialStart::Failed;
    const std::int32_t target = lesson.hint == AlmanacHint::Badge ? FirstUncollectedBadge(*achievements)
                                                                  : FirstUncollectedAchievement(*achievements);
    if (target < 0)
        return TutorialStart::Failed;

    const std::function<void()> finish = run.finish;
    return Started(ShowTutorialDialog(manager, lesson.dialogId, [finish, lesson, target] {
        // Returning false keeps this wait alive, so a player who closes the book and opens it
        // again gets the pointer again.
        TutorialWait opened = TutorialWait::Run(kMRWEventAlmanacOpened, [lesson, target](const MRWEvent&) {
            HintInTopAlmanac(lesson.hint, target);
            return false;
        });
        // The payload is not looked at: collecting some other reward of the same kind ends the
        // lesson too. The opening wait must go as well, or it would still point at the target
        // after the end.
        TutorialWait collected = TutorialWait::Run(lesson.collectedEvent, [finish, opened](const MRWEvent&) mutable {
            EndAlmanacLesson(finish);
            opened.Remove();
            return true;
        });
        GuardTutorialWaits({opened, collected}, nullptr);
        // Comes last, so that both waits are already listening when the player is sent to the
        // book.
        ForceAlmanac(RunningBottomBar());
    }));
}

// The first unlocked puzzle, in ascending id, that can be researched and whose research value
// passes `wanted`; -1 for none.
std::int32_t FindResearchPuzzle(const std::function<bool(int researched)>& wanted)
{
    const Profile* profile = Profile::GetInstance();
    const Config* config = Config::GetInstance();
    if (profile == nullptr || config == nullptr)
        return -1;
    for (int puzzleId : profile->UnlockedPuzzles)
    {
        const PuzzleDefinition* puzzle = config->GetPuzzleDefinition(puzzleId);
        // The value test is left to the caller: research asks for 0 and the active puzzle lesson
        // asks for 1. Ids without a definition are skipped.
        if (puzzle != nullptr && puzzle->IsResearchable() && wanted(profile->GetPuzzleResearched(puzzleId)))
            return puzzleId;
    }
    return -1;
}

// Starts only with the book already on top, in a village or on a board. It points at a puzzle with
// research value 0, waits until that puzzle is selected, and ends after dialog 118.
TutorialStart StartResearch(TutorialManager& manager, const TutorialRun& run)
{
    KVPopup* almanac = TopAlmanac(run.scene);
    // TopAlmanac returns null for a null scene, so run.scene can be used once this first test has
    // passed.
    if (almanac == nullptr || (run.villageScene == nullptr && run.boardScene == nullptr) ||
        run.scene->GetBottomMenuBar() == nullptr)
        return TutorialStart::Failed;
    const std::int32_t puzzle = FindResearchPuzzle([](int researched) { return researched == 0; });
    if (puzzle < 0)
        return TutorialStart::Failed;

    ForceAlmanac(run.scene->GetBottomMenuBar());
    if (scenes().suggestInAlmanac)
        scenes().suggestInAlmanac(almanac, AlmanacHint::Puzzle, puzzle);

    // The pointer in the open book was placed above; this wait covers a book that is closed and
    // opened again.
    TutorialWait opened = TutorialWait::Run(kMRWEventAlmanacOpened, [puzzle](const MRWEvent&) {
        HintInTopAlmanac(AlmanacHint::Puzzle, puzzle);
        return false;
    });
    const std::function<void()> finish = run.finish;
    // The waits keep this pointer, so the manager has to outlive them.
    TutorialManager* owner = &manager;
    TutorialWait selected = TutorialWait::Run(kMRWEventPuzzlepediaSelect, [owner, puzzle, finish, opened](const MRWEvent& event) {
        if (SelectedPuzzle(event) != puzzle)
            return false;
        // The dialog's result decides the wait's fate: if the dialog could not be shown, the wait
        // stays and the next selection of the puzzle tries again.
        return ShowTutorialDialog(*owner, 118, [finish, opened]() mutable {
            opened.Remove();
            EndAlmanacLesson(finish);
        });
    });
    GuardTutorialWaits({opened, selected}, nullptr);
    return TutorialStart::Started;
}

// Village only, for a puzzle with research value 1. Selecting the puzzle brings up dialog 119 and
// moves the pointer to its description; a change of the active puzzle ends the lesson.
TutorialStart StartActivePuzzle(TutorialManager& manager, const TutorialRun& run)
{
    if (run.villageScene == nullptr || run.scene->GetBottomMenuBar() == nullptr)
        return TutorialStart::Failed;
    const std::int32_t puzzle = FindResearchPuzzle([](int researched) { return researched == 1; });
    if (puzzle < 0)
        return TutorialStart::Failed;

    ForceAlmanac(run.scene->GetBottomMenuBar());
    // Taken before the lesson shows the dialog, so earlier displays do not count. If it was 3 at
    // the start, a book opened at 3 points at the puzzle and one opened at 4 points at the
    // description.
    const std::int32_t seenBefore = manager.GetDialogDisplayedCount(kResearchDialog, 0);
    TutorialWait opened = TutorialWait::Run(kMRWEventAlmanacOpened, [puzzle, seenBefore](const MRWEvent&) {
        // Once the player has read the research dialog, the book opens on the description.
        const TutorialManager* current = TutorialManager::GetInstance();
        const bool seen = current != nullptr && current->GetDialogDisplayedCount(kResearchDialog, 0) != seenBefore;
        HintInTopAlmanac(seen ? AlmanacHint::PuzzleDescription : AlmanacHint::Puzzle, puzzle);
        return false;
    });
    TutorialManager* owner = &manager;
    TutorialWait selected = TutorialWait::Run(kMRWEventPuzzlepediaSelect, [owner, puzzle](const MRWEvent& event) {
        if (SelectedPuzzle(event) != puzzle)
            return false;
        return ShowTutorialDialog(*owner, kResearchDialog, [puzzle] {
            // The pointer on the puzzle goes first, then the one on its description is set.
            HintInTopAlmanac(AlmanacHint::Remove);
            HintInTopAlmanac(AlmanacHint::PuzzleDescription, puzzle);
        });
    });
    const std::function<void()> finish = run.finish;
    // A change to another puzzle ends the lesson too, because the payload is not compared. The
    // other two waits are removed first so that they put up no pointer or dialog afterwards.
    TutorialWait changed = TutorialWait::Run(kMRWEventActivePuzzleChanged, [finish, opened, selected](const MRWEvent&) mutable {
        opened.Remove();
        selected.Remove();
        EndAlmanacLesson(finish);
        return true;
    });
    GuardTutorialWaits({opened, selected, changed}, nullptr);

    // The book may be open already, and then the pointer must not depend on a later opening.
    if (TopAlmanac(RunningScene()) != nullptr)
        HintInTopAlmanac(AlmanacHint::Puzzle, puzzle);
    return TutorialStart::Started;
}

} // namespace

void AddKingdomAlmanacTutorials(std::map<TutorialType, TutorialScriptStart>& scripts)
{
    scripts[kTutorialNextSpot] = StartNextSpot;
    // This dialog can start without a bottom bar, while the next one fails without it.
    scripts[kTutorialCaravanBoard] = DialogStart(123, false);
    scripts[kTutorialNewBoard] = DialogStart(67, true);
    scripts[kTutorialBadgeReward] = [](TutorialManager& manager, const TutorialRun& run) {
        return StartReward(manager, run, {120, AlmanacHint::Badge, kMRWEventBadgerRewardCollected});
    };
    scripts[kTutorialAchievementReward] = [](TutorialManager& manager, const TutorialRun& run) {
        return StartReward(manager, run, {117, AlmanacHint::Achievement, kMRWEventAchievementRewardTaken});
    };
    scripts[kTutorialResearch] = StartResearch;
    scripts[kTutorialActivePuzzle] = StartActivePuzzle;
    // There is no step to show, so it reports Completed and leaves finish uncalled.
    scripts[kTutorialPlayedAtOnce] = [](TutorialManager&, const TutorialRun&) { return TutorialStart::Completed; };
}

void AddFirstCastleTutorial(std::map<TutorialType, TutorialScriptStart>& scripts)
{
    scripts[kTutorialFirstCastle] = StartFirstCastle;
}
