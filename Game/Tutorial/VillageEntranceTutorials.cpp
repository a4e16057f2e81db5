/*
 * Starts the lessons on a village's entrances and their popups. A start function checks the popup,
 * building and hooks it needs, shows a dialog or a pointer, and returns while the rest runs in
 * callbacks. These hold copies of the run's `finish` and `cancel`, because the run itself is only
 * passed by reference. Steps that depend on a popup opening or closing hang on event waits, and a
 * scene-change guard removes those still open when the player leaves.
 */
#include "Tutorial/VillageEntranceTutorials.h"

#include "Config/BoosterDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "Tutorial/TutorialSteps.h"
#include "Tutorial/TutorialWait.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"

#include "base/Log.h"
#include "scene/Node.h"

#include <memory>
#include <utility>

namespace {

constexpr std::int32_t kHarbourEntity = 130;
constexpr std::int32_t kMineEntity = 134;
constexpr int kToolsBooster = 75;

const TutorialManagerHooks& scenes()
{
    return TutorialManager::GetHooks();
}

// Gives -1 without a scene or a popup, so callers can compare types with no null test of their
// own.
KVPopupType TopPopupType(const KVScene* scene)
{
    const KVPopup* top = scene != nullptr ? scene->GetTopPopup() : nullptr;
    return top != nullptr ? top->GetPopupType() : -1;
}

// The popup as long as it is still the top one of the scene that is running; else null.
KVPopup* StillOnTop(KVScene* scene, KVPopup* popup)
{
    // The order matters: a captured scene that no longer runs may be gone, so it is only compared
    // by address until it proves to be the running one. The popup is compared by address too and
    // never read here.
    return scene != nullptr && scene == RunningScene() && scene->GetTopPopup() == popup ? popup : nullptr;
}

KVPopup* OpeningPopup(const MRWEvent& event)
{
    // The cast gives null when the event carries no data or data of another kind.
    const auto* data = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
    return data != nullptr ? data->GetValue() : nullptr;
}

// The village's building stands on a spot of its map.
bool VillageHas(const TutorialRun& run, std::int32_t villageId, std::int32_t entityId)
{
    const VillageDefinition* village = run.scene != nullptr ? run.scene->GetVillageDefinition() : nullptr;
    return village != nullptr && village->GetId() == villageId && run.villageScene != nullptr &&
           scenes().hasBuilding && scenes().hasBuilding(run.villageScene, entityId);
}

TutorialStart StartRunesForField(TutorialManager& manager, const TutorialRun& run)
{
    if (run.scene == nullptr || TopPopupType(run.scene) != KVPopupTypeEnterField || !scenes().suggestUsingRunes)
        return TutorialStart::Failed;
    KVScene* scene = run.scene;
    // Not null: the type test above has just found the field popup on top of this scene.
    KVPopup* popup = scene->GetTopPopup();
    const std::function<void()> finish = run.finish;
    const std::function<void()> cancel = run.cancel;
    // The popup is captured as a plain pointer and may close while dialog 8 shows, hence the check
    // once the dialog has hidden. After that the hook's answer decides: paid counts the lesson,
    // not paid cancels it.
    const bool shown = ShowTutorialDialog(manager, 8, [scene, popup, finish, cancel] {
        KVPopup* field = StillOnTop(scene, popup);
        // Closed with the dialog still showing: nothing to point at, the lesson plays again later.
        if (field == nullptr || !scenes().suggestUsingRunes(field, [finish, cancel](bool paid) { paid ? finish() : cancel(); }))
            cancel();
    });
    return shown ? TutorialStart::Started : TutorialStart::Failed;
}

TutorialStart StartSellingAtMarket(TutorialManager& manager, const TutorialRun& run)
{
    VillageScene* village = run.villageScene;
    const KVPopupType top = TopPopupType(run.scene);
    if (village == nullptr || (top != KVPopupTypeEnterField && top != KVPopupTypeEnterCave) ||
        !scenes().suggestOpeningMarket)
        return TutorialStart::Failed;
    KVScene* scene = run.scene;
    KVPopup* popup = scene->GetTopPopup();
    const std::function<void()> finish = run.finish;
    const std::function<void()> cancel = run.cancel;
    const bool shown = ShowTutorialDialog(manager, 124, [scene, village, popup, finish, cancel] {
        if (KVPopup* entry = StillOnTop(scene, popup); entry != nullptr && scenes().suggestClosingEntry)
            scenes().suggestClosingEntry(entry);
        // The first popup destroyed after the dialog ends this wait, whichever popup it is, and
        // moves the pointer on to the market. The hook is handed `finish`, so the lesson counts
        // only when the market step calls it.
        TutorialWait closed = TutorialWait::Run(kMRWEventPopupDestroyed, [village, finish](const MRWEvent&) {
            scenes().suggestOpeningMarket(village, finish);
            return true;
        });
        // Leaving with the entry popup still open: the lesson plays again on a later entry.
        GuardTutorialWaits({closed}, cancel);
    });
    return shown ? TutorialStart::Started : TutorialStart::Failed;
}

// One sea lesson on one opening of the sea entry popup. A dialog that cannot be queued (its
// lines still showing from an earlier opening) carries the lesson on to the next pointer.
void TeachSeaPopup(TutorialManager& manager, KVScene* scene, KVPopup* popup, const std::function<void()>& finish)
{
    scenes().setSeaTutorialMode(popup);
    // A pick is announced while its cargo popup is still over the harbour, closing.
    auto slot = [scene, popup](std::int32_t index, std::function<void()> next) {
        KVPopup* top = scene != nullptr && scene == RunningScene() ? scene->GetTopPopup() : nullptr;
        const bool open = top == popup || (top != nullptr && top->GetPopupType() == KVPopupTypeEnterSeaResourceLoad &&
                                           scene->GetPopupOfType(KVPopupTypeEnterSea) == popup);
        // When the popup is no longer open, `next` is dropped and the chain stops there without
        // `finish`. The wait in StartFirstVoyage is still registered and starts the chain afresh
        // on the next opening.
        if (open)
            scenes().suggestSeaSlot(popup, index, std::move(next));
    };
    // Built back to front, since each step captures the one after it by value. It runs as dialog
    // 137, slot 0, dialog 138, slot 1, slot 2, `finish`.
    auto goToSea = [slot, finish] { slot(2, finish); };
    auto farmSlot = [slot, goToSea] { slot(1, goToSea); };
    auto secondDialog = [&manager, farmSlot] { ShowTutorialDialog(manager, 138, farmSlot, farmSlot); };
    auto mineSlot = [slot, secondDialog] { slot(0, secondDialog); };
    ShowTutorialDialog(manager, 137, mineSlot, mineSlot);
}

TutorialStart StartFirstVoyage(TutorialManager& manager, const TutorialRun& run)
{
    VillageScene* village = run.villageScene;
    if (village == nullptr || !VillageHas(run, 3, kHarbourEntity) || !scenes().suggestOpeningEnterSeaPopup ||
        !scenes().setSeaTutorialMode || !scenes().suggestSeaSlot)
        return TutorialStart::Failed;
    scenes().suggestOpeningEnterSeaPopup(village);
    KVScene* scene = run.scene;
    const std::function<void()> finish = run.finish;
    TutorialManager* owner = &manager;
    // Returns false on each event, so the wait outlives the first opening and a sea popup closed
    // and opened again is taught from the start. Only the guard below removes it.
    TutorialWait opening = TutorialWait::Run(kMRWEventPopupWillOpen, [owner, scene, finish](const MRWEvent& event) {
        KVPopup* popup = OpeningPopup(event);
        if (popup != nullptr && popup->GetPopupType() == KVPopupTypeEnterSea)
            TeachSeaPopup(*owner, scene, popup, finish);
        return false;
    });
    // Only going to sea ends the lesson: after a scene change it stays current.
    GuardTutorialWaits({opening}, nullptr);
    return TutorialStart::Started;
}

TutorialStart StartMineEntrance(TutorialManager&, const TutorialRun& run)
{
    VillageScene* village = run.villageScene;
    if (village == nullptr || !VillageHas(run, 2, kMineEntity) || !scenes().suggestOpeningMinePopup)
        return TutorialStart::Failed;
    scenes().suggestOpeningMinePopup(village, false);
    const std::function<void()> finish = run.finish;
    // The lesson counts at the next scene change, whether or not the mine popup was opened. This
    // wait needs no guard, as it ends on the very event a guard would listen for.
    TutorialWait::Run(kMRWEventSceneChangingEvent, [finish](const MRWEvent&) {
        finish();
        return true;
    });
    return TutorialStart::Started;
}

// Tests the booster rolled at the start of the lesson, in that booster's own currency. The price
// itself is enough: at a price of 5, an amount of 5 passes and 4 does not.
bool CanPayRolledBooster(const VillageDefinition& village)
{
    const BoosterDefinition* booster = village.GetRolledToolsBooster();
    const Profile* profile = Profile::GetInstance();
    return booster != nullptr && profile != nullptr && profile->GetCurrencyAmount(booster->miPriceCurrency) >= booster->miPrice;
}

TutorialStart StartToolsBooster(TutorialManager& manager, const TutorialRun& run)
{
    VillageScene* village = run.villageScene;
    if (village == nullptr || !scenes().hasPortalIcon || !scenes().suggestOpeningPortalPopup ||
        !scenes().suggestBuyingBooster)
        return TutorialStart::Failed;
    // `run.scene` needs no null test here: it is the same scene as `village`, which was tested
    // above.
    const VillageDefinition* definition = run.scene->GetVillageDefinition();
    // An open or queued popup refuses the start, so the lesson begins over a bare village and not
    // on top of something else.
    if (!scenes().hasPortalIcon(village) || run.scene->GetOpenPopupsCount() > 0 ||
        run.scene->HasQueuedPopups() || definition == nullptr || !CanPayRolledBooster(*definition))
        return TutorialStart::Failed;

    const std::function<void()> finish = run.finish;
    const std::function<void()> cancel = run.cancel;
    const bool shown = ShowTutorialDialog(manager, 126, [finish, cancel] {
        // Looks the village up again instead of capturing the one from the start, which may be
        // gone by the time the dialog has hidden.
        VillageScene* running = RunningVillageScene();
        VillageDefinition* villageNow = running != nullptr ? RunningScene()->GetVillageDefinition() : nullptr;
        if (villageNow == nullptr)
            return;
        // Replaces the roll before the pointer leads to the portal, so the new booster is in place
        // when that popup opens.
        villageNow->SetRolledToolsBooster(kToolsBooster);
        scenes().suggestOpeningPortalPopup(running);
        // Stays registered after a match, so a portal popup closed without buying gets its pointer
        // again on the next opening.
        TutorialWait portal = TutorialWait::Run(kMRWEventPopupWillOpen, [](const MRWEvent& event) {
            KVPopup* popup = OpeningPopup(event);
            if (popup != nullptr && popup->GetPopupType() == KVPopupTypePortal)
                scenes().suggestBuyingBooster(popup);
            return false;
        });
        // The captured copy shares its state with `portal`, so removing it ends the original.
        // Otherwise a portal popup opened later in this scene would still get the pointer. The
        // lambda is mutable because Remove() is not const.
        TutorialWait bought = TutorialWait::Run(kMRWEventToolsBoosterBought, [portal, finish](const MRWEvent&) mutable {
            portal.Remove();
            finish();
            return true;
        });
        // The manager has stopped before this guard runs: the cancel starts nothing mid-change.
        GuardTutorialWaits({portal, bought}, cancel);
    });
    return shown ? TutorialStart::Started : TutorialStart::Failed;
}

} // namespace

void AddVillageEntranceTutorials(std::map<TutorialType, TutorialScriptStart>& scripts)
{
    // Assignment replaces an entry that is already there, so a type registered twice keeps the
    // later script.
    scripts[kTutorialRunesForField] = StartRunesForField;
    scripts[kTutorialSellingAtMarket] = StartSellingAtMarket;
    scripts[kTutorialFirstVoyage] = StartFirstVoyage;
    scripts[kTutorialMineEntrance] = StartMineEntrance;
    scripts[kTutorialToolsBooster] = StartToolsBooster;
}
