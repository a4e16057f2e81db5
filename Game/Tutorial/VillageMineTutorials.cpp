#include "Tutorial/VillageMineTutorials.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/InAppDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "Tutorial/TutorialSteps.h"
#include "Tutorial/TutorialWait.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"
#include "UI/SpecialOfferPopupData.h"

#include "base/Log.h"

#include <memory>
#include <utility>

namespace {

constexpr std::int32_t kMineFood = 2;
constexpr std::int32_t kEnoughMineWorth = 10;
constexpr std::int32_t kPaintedEntity = 118;
constexpr std::int32_t kRunes = 2;
constexpr std::int32_t kShopCastleMode = 4;
constexpr std::int32_t kSpecialOfferMode = 12;

const TutorialManagerHooks& scenes()
{
    return TutorialManager::GetHooks();
}

KVPopup* MinePopupOf(const KVScene* scene)
{
    KVPopup* popup = scene != nullptr ? scene->GetPopupOfType(KVPopupTypeEnterMine) : nullptr;
    return popup != nullptr && scenes().isMinePopup && scenes().isMinePopup(popup) ? popup : nullptr;
}

// A popup whose miners went down only waits for the board: nothing is gathered in it any more, and
// a lesson started there would show over the board.
KVPopup* GatheringMinePopupOf(const KVScene* scene)
{
    KVPopup* popup = MinePopupOf(scene);
    return popup != nullptr && !(scenes().hasMinePopupEntered && scenes().hasMinePopupEntered(popup)) ? popup : nullptr;
}

KVPopup* PopupOf(const MRWEvent& event)
{
    const auto* data = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
    return data != nullptr ? data->GetValue() : nullptr;
}

bool IsPopupOfType(const MRWEvent& event, KVPopupType type)
{
    const KVPopup* popup = PopupOf(event);
    return popup != nullptr && popup->GetPopupType() == type;
}

DialogDefinition* Dialog(std::int32_t dialogId)
{
    const Config* config = Config::GetInstance();
    return config != nullptr ? config->GetDialogDefinition(dialogId) : nullptr;
}

TutorialStart Started(bool started)
{
    return started ? TutorialStart::Started : TutorialStart::Failed;
}

// An unforced dialog: the lesson ends when it has hidden or when nothing was left to show.
TutorialStart ShowOnceDialog(TutorialManager& manager, const TutorialRun& run, std::int32_t dialogId)
{
    DialogDefinition* dialog = Dialog(dialogId);
    if (dialog == nullptr)
        return TutorialStart::Failed;
    // Nothing to show: the lesson is over before its run is current.
    return manager.DisplayDialog(dialog, -1, false, run.finish, nullptr) ? TutorialStart::Started
                                                                         : TutorialStart::Completed;
}

// The popup offers enough food for the mine's first tier: what the village stores counts first.
void TopUpMineFood(KVPopup* popup, const VillageDefinition& village)
{
    const Config* config = Config::GetInstance();
    std::int32_t worth = 0;
    bool countsFood = false;
    bool storesAny = false;
    for (const auto& [resourceId, quantity] : village.GetResources())
    {
        if (quantity < 1)
            continue;
        storesAny = true;
        const ResourceDefinition* resource = config != nullptr ? config->GetResourceDefinition(resourceId) : nullptr;
        if (resource == nullptr || resource->miMineMoves < 1)
            continue;
        worth += quantity * resource->miMineMoves;
        countsFood = countsFood || resourceId == kMineFood;
        if (worth >= kEnoughMineWorth)
            break;
    }

    if (!scenes().getMineResourceAmount || !scenes().setMineResourceAmount)
        return;
    const std::int32_t offered = scenes().getMineResourceAmount(popup, kMineFood);
    if (!storesAny)
        scenes().setMineResourceAmount(popup, kMineFood, offered + kEnoughMineWorth);
    else if (worth < kEnoughMineWorth)
        scenes().setMineResourceAmount(popup, kMineFood, offered - worth + kEnoughMineWorth);
    else if (!countsFood)
        scenes().setMineResourceAmount(popup, kMineFood, 1);
}

TutorialStart StartMineSupplies(TutorialManager& manager, const TutorialRun& run)
{
    KVPopup* popup = run.villageScene != nullptr ? GatheringMinePopupOf(run.scene) : nullptr;
    if (popup == nullptr)
        return TutorialStart::Failed;
    if (const VillageDefinition* village = run.scene->GetVillageDefinition())
        TopUpMineFood(popup, *village);

    ShowTutorialDialog(manager, 133, [] {
        if (KVPopup* open = GatheringMinePopupOf(RunningScene()); open != nullptr && scenes().suggestUsingMineResources)
            scenes().suggestUsingMineResources(open);
    });
    const std::function<void()> finish = run.finish;
    const std::function<void()> cancel = run.cancel;
    TutorialWait tier = TutorialWait::Run(kMRWEventReachedMineTier, [finish](const MRWEvent&) {
        finish();
        return true;
    });
    // Closed before a tier: the lesson is not counted and comes back with the next mine popup.
    TutorialWait closed = TutorialWait::Run(kMRWEventPopupClosed, [tier, cancel](const MRWEvent& event) mutable {
        if (!IsPopupOfType(event, KVPopupTypeEnterMine) || !tier.Remove())
            return false;
        cancel();
        return true;
    });
    GuardTutorialWaits({tier, closed}, nullptr);
    return TutorialStart::Started;
}

TutorialStart StartMineRunes(TutorialManager&, const TutorialRun& run)
{
    VillageScene* scene = run.villageScene;
    const VillageDefinition* village = scene != nullptr ? run.scene->GetVillageDefinition() : nullptr;
    // A village without a mine has a ruleset without mine parameters.
    const GameRuleset* rules = village != nullptr ? village->GetGameRuleset() : nullptr;
    const Profile* profile = Profile::GetInstance();
    if (rules == nullptr || rules->GetMineParams() == nullptr || profile == nullptr || !scenes().hasMineButton || !scenes().hasMineButton(scene) ||
        profile->GetCurrencyAmount(kRunes) < rules->GetMineEntryRuneCost() || !scenes().suggestOpeningMinePopup)
        return TutorialStart::Failed;

    scenes().suggestOpeningMinePopup(scene, true);
    const std::function<void()> finish = run.finish;
    TutorialWait opening = TutorialWait::Run(kMRWEventPopupWillOpen, [finish](const MRWEvent& event) {
        KVPopup* popup = PopupOf(event);
        if (popup == nullptr || popup->GetPopupType() != KVPopupTypeEnterMine || !scenes().isMinePopup ||
            !scenes().isMinePopup(popup))
            return false;
        if (scenes().suggestUsingMineRunes)
            scenes().suggestUsingMineRunes(popup);
        TutorialWait tier = TutorialWait::Run(kMRWEventReachedMineTier, [finish](const MRWEvent&) {
            finish();
            return true;
        });
        TutorialWait closed = TutorialWait::Run(kMRWEventPopupClosed, [tier, finish](const MRWEvent& event) mutable {
            if (!IsPopupOfType(event, KVPopupTypeEnterMine) || !tier.Remove())
                return false;
            finish();
            return true;
        });
        // Leaving the village from inside the popup counts the lesson as played too.
        GuardTutorialWaits({closed}, nullptr);
        GuardTutorialWaits({tier}, finish);
        return false;
    });
    GuardTutorialWaits({opening}, nullptr);
    return TutorialStart::Started;
}

// One pending wait for the building menu: a replayed click takes it over, so one menu gets one
// painting pointer.
struct PaintingWait
{
    TutorialWait wait;
    ~PaintingWait() { wait.Remove(); }
};

// The building menu with the finger, then the paint popup it opens and what that opens over
// it, until all are closed. A popup request waiting in the queue is no step of the player's.
bool FollowingPainting(KVScene* scene)
{
    VillageScene* village = scenes().asVillageScene ? scenes().asVillageScene(scene) : nullptr;
    if (village == nullptr)
        return false;
    const bool menu = scenes().hasBuildingMenu && scenes().hasBuildingMenu(village);
    return menu || scene->HasOpenPopups();
}

TutorialStart StartPainting(const std::shared_ptr<PaintingWait>& pending, const TutorialRun& run)
{
    // Current in a village without the building, or one whose building menu has no paint button,
    // it could never end there and would hold back every lesson of that village: it waits in the
    // queue for a village where the player can paint the building.
    const VillageDefinition* village = run.villageScene != nullptr ? run.scene->GetVillageDefinition() : nullptr;
    if (village == nullptr || !village->mbFeatureFlags[0] || !scenes().suggestClickingOnEntity ||
        !scenes().hasBuilding || !scenes().hasBuilding(run.villageScene, kPaintedEntity))
        return TutorialStart::Failed;
    const std::function<void()> finish = run.finish;
    scenes().suggestClickingOnEntity(run.villageScene, kPaintedEntity, [pending, finish](bool clicked) {
        // Left first: the lesson stays current and replays at the next village entry.
        if (!clicked)
            return;
        pending->wait.Remove();
        pending->wait = TutorialWait::Run(kMRWEventVillageBuildingMenuFadingIn, [finish](const MRWEvent& event) {
            const auto* data = dynamic_cast<const MRWEventData<VillageBuildingMenu*>*>(event.GetData());
            if (data != nullptr && data->GetValue() != nullptr && scenes().suggestPainting)
            {
                scenes().suggestPainting(data->GetValue());
                // Played once the finger shows, but the player is still on the way to the paint.
                if (TutorialManager* manager = TutorialManager::GetInstance())
                    manager->HoldLessonsWhile(FollowingPainting);
                finish();
            }
            return true;
        });
        GuardTutorialWaits({pending->wait}, nullptr);
    });
    return TutorialStart::Started;
}

TutorialStart StartSwipe(TutorialManager& manager, const TutorialRun& run)
{
    const VillageDefinition* village = run.villageScene != nullptr ? run.scene->GetVillageDefinition() : nullptr;
    if (village == nullptr || village->GetId() != 3)
        return TutorialStart::Failed;
    const std::function<void()> finish = run.finish;
    return Started(ShowTutorialDialog(manager, 127, [finish] {
        if (VillageScene* scene = RunningVillageScene(); scene != nullptr && scenes().suggestSwipe)
            scenes().suggestSwipe(scene, finish);
    }));
}

bool IsSceneQuiet(const KVScene* scene)
{
    return !scene->HasOpenPopups() && !scene->HasQueuedPopups();
}

TutorialStart StartWhenNoPopup(TutorialManager& manager, const TutorialRun& run)
{
    constexpr std::int32_t kDialog = 49;
    if (run.scene == nullptr || IsSceneQuiet(run.scene))
        return Started(ShowTutorialDialog(manager, kDialog, run.finish));

    TutorialManager* owner = &manager;
    const std::function<void()> finish = run.finish;
    TutorialWait destroyed = TutorialWait::Run(kMRWEventPopupDestroyed, [owner, finish](const MRWEvent&) {
        const KVScene* scene = RunningScene();
        if (scene == nullptr || !IsSceneQuiet(scene) || Dialog(kDialog) == nullptr)
            return false;
        ShowTutorialDialog(*owner, kDialog, finish);
        return true;
    });
    GuardTutorialWaits({destroyed}, nullptr);
    return TutorialStart::Started;
}

TutorialStart StartAfterLevelUp(TutorialManager& manager, const TutorialRun& run)
{
    const Profile* profile = Profile::GetInstance();
    if (run.villageScene == nullptr || profile == nullptr || profile->GetLevel() < 2)
        return TutorialStart::Failed;
    const std::function<void()> finish = run.finish;
    // Queued behind another lesson, it may start after its level-up popup has gone: waiting for
    // the next one would hold back every other lesson until then.
    if (run.scene->GetPopupOfType(KVPopupTypeLevelUp) == nullptr && !run.scene->IsPopupQueued(KVPopupTypeLevelUp))
        return ShowTutorialDialog(manager, 2, finish) ? TutorialStart::Started : TutorialStart::Failed;
    TutorialManager* owner = &manager;
    TutorialWait closed = TutorialWait::Run(kMRWEventPopupClosed, [owner, finish](const MRWEvent& event) {
        if (!IsPopupOfType(event, KVPopupTypeLevelUp) || Dialog(2) == nullptr)
            return false;
        ShowTutorialDialog(*owner, 2, finish);
        return true;
    });
    GuardTutorialWaits({closed}, nullptr);
    return TutorialStart::Started;
}

TutorialStart StartAfterFirstVillage(TutorialManager& manager, const TutorialRun& run)
{
    const Profile* profile = Profile::GetInstance();
    // A player new to this version has seen the next villages already: nothing to tell.
    if (profile != nullptr && profile->IsNewVersionStart())
        return TutorialStart::Completed;
    const VillageDefinition* village = run.villageScene != nullptr ? run.scene->GetVillageDefinition() : nullptr;
    if (village == nullptr ||
        (village->GetId() <= 1 && village->meVillageState != 3 && village->meVillageState != 4))
        return TutorialStart::Failed;
    return ShowOnceDialog(manager, run, 217);
}

TutorialStart StartFifthVillage(TutorialManager& manager, const TutorialRun& run)
{
    const VillageDefinition* village = run.villageScene != nullptr ? run.scene->GetVillageDefinition() : nullptr;
    if (village == nullptr || village->GetId() != 5)
        return TutorialStart::Failed;
    return ShowOnceDialog(manager, run, 222);
}

const InAppDefinition* FirstSpecialOffer()
{
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return nullptr;
    for (const auto& entry : config->GetAllInAppDefinitions())
    {
        if (entry.second != nullptr && entry.second->GetMode() == kSpecialOfferMode)
            return entry.second.get();
    }
    return nullptr;
}

TutorialStart StartSpecialOffer(TutorialManager& manager, const TutorialRun& run)
{
    const VillageDefinition* village = run.villageScene != nullptr ? run.scene->GetVillageDefinition() : nullptr;
    if (village == nullptr || village->GetId() <= 1 || !scenes().hasBuildableBuilding ||
        !scenes().hasBuildableBuilding(run.villageScene) || Dialog(241) == nullptr)
        return TutorialStart::Failed;

    const std::function<void()> finish = run.finish;
    const std::function<void()> offer = [finish] {
        KVScene* scene = RunningScene();
        if (scene == nullptr)
            return;
        const InAppDefinition* special = FirstSpecialOffer();
        // Without an offer nothing would ever end the lesson and it would hold back the queue.
        if (special == nullptr)
        {
            engine::log("TutorialManager. No special offer of mode %d for tutorial 59", kSpecialOfferMode);
            finish();
            return;
        }
        TutorialWait closed = TutorialWait::Run(kMRWEventPopupClosed, [finish](const MRWEvent& event) {
            if (!IsPopupOfType(event, KVPopupTypeSpecialOffer))
                return false;
            finish();
            return true;
        });
        GuardTutorialWaits({closed}, nullptr);
        // The offer costs real money: it keeps its close button, or a player who will not pay is stuck.
        scene->TryToAddPopup(KVPopupTypeSpecialOffer,
                             new SpecialOfferPopupData(const_cast<InAppDefinition*>(special), false), true);
    };
    if (ShowTutorialDialog(manager, 241, offer))
        return TutorialStart::Started;
    // Nothing shown: the offer is requested within the start, before the run is current.
    if (FirstSpecialOffer() == nullptr)
    {
        engine::log("TutorialManager. No special offer of mode %d for tutorial 59", kSpecialOfferMode);
        return TutorialStart::Completed;
    }
    offer();
    return TutorialStart::Started;
}

TutorialStart StartLevelUpPopup(TutorialManager& manager, const TutorialRun& run)
{
    if (run.villageScene == nullptr || run.scene->GetPopupOfType(KVPopupTypeLevelUp) == nullptr)
        return TutorialStart::Failed;
    return ShowOnceDialog(manager, run, 243);
}

TutorialStart StartShopCastle(TutorialManager& manager, const TutorialRun& run)
{
    KVPopup* shop = run.villageScene != nullptr ? run.scene->GetPopupOfType(KVPopupTypeShop) : nullptr;
    if (shop == nullptr || !scenes().getShopMode || scenes().getShopMode(shop) != kShopCastleMode)
        return TutorialStart::Failed;
    const Profile* profile = Profile::GetInstance();
    const CastleEntityDefinition* castle = profile != nullptr ? profile->mpNextKingdomBuilding : nullptr;
    if (castle == nullptr || castle->mmRequirements.empty() || profile->CanAffordNextKingdomBuilding())
        return TutorialStart::Failed;
    return ShowOnceDialog(manager, run, 247);
}

} // namespace

void AddVillageMineTutorials(std::map<TutorialType, TutorialScriptStart>& scripts)
{
    scripts[kTutorialMineSupplies] = StartMineSupplies;
    scripts[kTutorialMineRunes] = StartMineRunes;
    auto painting = std::make_shared<PaintingWait>();
    scripts[kTutorialPainting] = [painting](TutorialManager&, const TutorialRun& run) {
        return StartPainting(painting, run);
    };
    scripts[kTutorialSwipe] = StartSwipe;
    scripts[kTutorialWhenNoPopup] = StartWhenNoPopup;
    scripts[kTutorialAfterFirstVillage] = StartAfterFirstVillage;
    scripts[kTutorialFifthVillage] = StartFifthVillage;
    scripts[kTutorialSpecialOffer] = StartSpecialOffer;
    scripts[kTutorialLevelUpPopup] = StartLevelUpPopup;
    scripts[kTutorialShopCastle] = StartShopCastle;
}

void AddLevelUpTutorial(std::map<TutorialType, TutorialScriptStart>& scripts)
{
    scripts[kTutorialAfterLevelUp] = StartAfterLevelUp;
}
