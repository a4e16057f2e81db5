#include "Tutorial/FirstVillageTutorials.h"

#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "Tutorial/TutorialSteps.h"
#include "Tutorial/TutorialWait.h"
#include "UI/KVScene.h"

#include "base/Log.h"

#include <memory>
#include <utility>

namespace {

constexpr std::int32_t kBonusDropEntity = 120;
constexpr std::int32_t kFirstPurchaseEntity = 96;
constexpr std::int32_t kSignpostEntity = 169;

const TutorialManagerHooks& scenes()
{
    return TutorialManager::GetHooks();
}

// A script whose hook is not bound cannot show its step, so its start fails.
bool HasHooks(bool bound, TutorialType type)
{
    if (!bound)
        engine::log("FirstVillageTutorials: the village scene's hooks are not bound (tutorialType=%d)", type);
    return bound;
}

// All three writes reach the save container together, with the tutorial's end among them.
void SaveTogether(VillageScene* scene, bool profileFirst, const std::function<void()>& inside)
{
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    saves->startSaveTransaction();
    Profile* profile = Profile::GetInstance();
    if (profileFirst && profile != nullptr)
        profile->Save();
    scenes().saveVillageScene(scene);
    if (!profileFirst && profile != nullptr)
        profile->Save();
    if (inside)
        inside();
    saves->finishSaveTransaction();
}

TutorialStart StartFirstBonusDrops(TutorialManager&, const TutorialRun& run)
{
    VillageScene* scene = run.villageScene;
    if (scene == nullptr || !HasHooks(scenes().suggestClickingOnEntity && scenes().collectAllBonusDrops &&
                                          scenes().saveVillageScene,
                                      run.type))
        return TutorialStart::Failed;
    // Without the building the pointer has no target and the lesson would stay current for
    // good, holding back every other one: it waits in the queue instead.
    if (!scenes().hasBuilding || !scenes().hasBuilding(scene, kBonusDropEntity))
    {
        engine::log("FirstVillageTutorials: no entity %d in the village to point at", kBonusDropEntity);
        return TutorialStart::Failed;
    }

    const std::function<void()> finish = run.finish;
    scenes().suggestClickingOnEntity(scene, kBonusDropEntity, [scene, finish](bool clicked) {
        // Left before the click: the tutorial stays current and replays at the next entry.
        if (!clicked)
            return;
        scenes().collectAllBonusDrops(scene, [scene, finish] {
            // The payload its receivers read: the tier and whether it is switched on.
            sendEvent(new MRWEventChangeChallangeTier("MRWEventChangeChallangeTier", kMRWEventChangeChallangeTier,
                                                      new MRWEventData<std::pair<float, float>>({1001.0f, 1.0f})));
            SaveTogether(scene, true, finish);
        });
    });
    return TutorialStart::Started;
}

TutorialStart StartFirstPurchase(TutorialManager&, const TutorialRun& run)
{
    VillageScene* scene = run.villageScene;
    if (scene == nullptr || !HasHooks(scenes().suggestBuyingEntity && scenes().saveVillageScene, run.type))
        return TutorialStart::Failed;

    // Leaving the village before the purchase counts the lesson as played too.
    scenes().suggestBuyingEntity(scene, kFirstPurchaseEntity, run.finish);
    SaveTogether(scene, false, nullptr);
    return TutorialStart::Started;
}

TutorialStart StartEnteringFields(TutorialManager& manager, const TutorialRun& run)
{
    VillageScene* scene = run.villageScene;
    if (scene == nullptr || !HasHooks(static_cast<bool>(scenes().suggestEnteringFields), run.type))
        return TutorialStart::Failed;
    if (run.type == kTutorialNothingToBuild)
    {
        const VillageDefinition* village = run.scene->GetVillageDefinition();
        if (!manager.WasTutorialPlayed(kTutorialEnteringFields) || village == nullptr ||
            village->CountAllBuildableEntities() != 0)
            return TutorialStart::Failed;
    }
    scenes().suggestEnteringFields(scene, run.finish);
    return TutorialStart::Started;
}

// The wait for the village's name outlives its run: it has no scene-change guard. A replay
// takes it over rather than adding a second one, so one name finishes the lesson once.
struct NameWait
{
    TutorialWait wait;
    ~NameWait() { wait.Remove(); }
};

TutorialStart StartNamingVillage(const std::shared_ptr<NameWait>& nameWait, const TutorialRun& run)
{
    VillageScene* scene = run.villageScene;
    const VillageDefinition* village = run.scene != nullptr ? run.scene->GetVillageDefinition() : nullptr;
    if (scene == nullptr || village == nullptr || village->GetId() != 1 ||
        village->GetEntityCount(kSignpostEntity) != 0)
        return TutorialStart::Failed;
    if (!HasHooks(scenes().setCaravanAllowed && scenes().suggestBuyingEntity && scenes().suggestClickingOnEntity,
                  run.type))
        return TutorialStart::Failed;

    const std::function<void()> finish = run.finish;
    auto waitForName = [nameWait, finish] {
        nameWait->wait.Remove();
        nameWait->wait = TutorialWait::Run(kMRWEventVillageNameChanged, [finish](const MRWEvent&) {
            if (VillageScene* running = RunningVillageScene())
                scenes().setCaravanAllowed(running, true);
            finish();
            return true;
        });
    };

    scenes().setCaravanAllowed(scene, false);
    scenes().suggestBuyingEntity(scene, kSignpostEntity, [scene, waitForName] {
        // Called by the scene change as well: the scene is on its way out, the lesson replays.
        const TutorialManager* manager = TutorialManager::GetInstance();
        if (manager == nullptr || !manager->IsStarted())
            return;
        scenes().suggestClickingOnEntity(scene, kSignpostEntity, [waitForName](bool) { waitForName(); });
    });
    return TutorialStart::Started;
}

} // namespace

void AddFirstVillageTutorials(std::map<TutorialType, TutorialScriptStart>& scripts)
{
    scripts[kTutorialFirstBonusDrops] = StartFirstBonusDrops;
    scripts[kTutorialFirstPurchase] = StartFirstPurchase;
    scripts[kTutorialEnteringFields] = StartEnteringFields;
    scripts[kTutorialNothingToBuild] = StartEnteringFields;
    auto nameWait = std::make_shared<NameWait>();
    scripts[kTutorialNamingVillage] = [nameWait](TutorialManager&, const TutorialRun& run) {
        return StartNamingVillage(nameWait, run);
    };
}
