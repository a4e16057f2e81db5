// The "Scenes" and "Village" pages of the debug menu.

#include "Debug/DebugMenu.h"

#include "Config/Config.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/TransitionClouds.h"
#include "Kingdom/KingdomScene.h"
#include "Progress/Profile.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"

#include "base/Log.h"
#include "director/Director.h"

namespace {

// Builds the scene and village pages and runs their commands on whatever is current at the press.
// Scene jumps go through a cloud transition that creates the new scene in a callback. Village
// commands look up the running VillageScene, and often its definition, and quietly do nothing
// elsewhere. Reward, boost, crest and rune commands act on the shared Profile and work from any
// scene. Opening or closing a village changes and saves its definition first, then reuses the jump
// methods to leave the old scene.
constexpr std::int32_t kInfluenceResourceId = 32;

// The unnamed namespace keeps this apart from the template of the same name in the board actions.
// The result is null for a missing director, a missing scene or a scene of another type.
template <typename SceneType>
SceneType* runningSceneAs()
{
    engine::Director* director = engine::Director::getInstance();
    return director == nullptr ? nullptr : dynamic_cast<SceneType*>(director->getRunningScene());
}

} // namespace

// Makes one jump item for each configured village, followed by three fixed ones: villages 1, 2 and
// 5 give six items. Without a configuration only the fixed three remain. The list reflects the
// configuration at the time of the call.
std::vector<DebugMenuItem> DebugMenu::sceneItems()
{
    std::vector<DebugMenuItem> items;
    if (Config* config = Config::GetInstance())
    {
        for (const auto& entry : config->GetVillageDefinitions())
        {
            // The id is copied so that the action holds its own number and not a reference to the
            // loop's entry.
            const std::int32_t id = entry.first;
            items.push_back(DebugMenuItem::Item(engine::formatToString("Jump to village (id %d)", id),
                                                [this, id](engine::Ref*) { goToVillage(id); }));
        }
    }
    items.push_back(DebugMenuItem::Item("Jump to Kingdom", [this](engine::Ref*) { goToKingdom(); }));
    items.push_back(DebugMenuItem::Item("Prepare village photo", [this](engine::Ref*) { tryToPreparePhoto(); }));
    items.push_back(DebugMenuItem::Item("Try to build next castle", [this](engine::Ref*) { tryToBuildNextCastle(); }));
    return items;
}

// The amount for the resource item is bound here, so addResources itself works for any number.
std::vector<DebugMenuItem> DebugMenu::villageItems()
{
    const DebugMenuItem spacer = DebugMenuItem::Spacer();
    return {
        DebugMenuItem::Item("Construct next building", [this](engine::Ref*) { constructNextBuilding(); }),
        DebugMenuItem::Item("Construct current village", [this](engine::Ref*) { constructCurrentVillage(); }),
        DebugMenuItem::Item("Collect all bonus drops", [this](engine::Ref*) { collectAllBonuses(); }),
        DebugMenuItem::Item("Close current village", [this](engine::Ref*) { closeCurrentVillage(); }),
        DebugMenuItem::Item("Open current village", [this](engine::Ref*) { openCurrentVillage(); }),
        spacer,
        DebugMenuItem::Item("Add 100 of every resource", [this](engine::Ref*) { addResources(100); }),
        DebugMenuItem::Item("Reset resources", [this](engine::Ref*) { resetResources(); }),
        spacer,
        DebugMenuItem::Item("Try to prepare photo", [this](engine::Ref*) { tryToPreparePhoto(); }),
        spacer,
        DebugMenuItem::Item("Speed up Daily Reward", [this](engine::Ref*) { speedUpDailyReward(); }),
        spacer,
        DebugMenuItem::Item("Collect random item from random collection",
                            [this](engine::Ref*) { collectRandomCollectionItem(); }),
        spacer,
        DebugMenuItem::Item("Enable resource gathering boost (x10)", [this](engine::Ref*) { enableGatheringBoost(); }),
        DebugMenuItem::Item("Disable resource gathering boost", [this](engine::Ref*) { disableGatheringBoost(); }),
        DebugMenuItem::Item("Unlock all crests", [this](engine::Ref*) { unlockAllCrests(); }),
        DebugMenuItem::Item("Add 200 runes", [this](engine::Ref*) { addRunes(); }),
    };
}

// Checks the id before starting a transition, so an unknown village leaves the current scene in
// place and only writes to the log.
void DebugMenu::goToVillage(std::int32_t villageId)
{
    engine::log("DebugMenu::goToVillage %d", villageId);
    if (Config::GetInstance()->GetVillageDefinition(villageId) == nullptr)
    {
        engine::log("DebugMenu::goToVillage no village %d in the configuration", villageId);
        return;
    }
    engine::Director::getInstance()->replaceScene(TransitionClouds::create([villageId]() -> engine::Scene* {
        // Only the id is captured and the definition is looked up again when the transition asks
        // for the scene. There is no second null test: this relies on the village still being
        // configured. The entities are preprocessed before the scene is created from the
        // definition.
        VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(villageId);
        village->PreprocessEntities();
        return VillageScene::create(village, 0, -1, nullptr);
    }));
}

// Needs no check of the current scene; closeCurrentVillage also uses it as its way out.
void DebugMenu::goToKingdom()
{
    engine::log("DebugMenu::goToKingdom");
    engine::Director::getInstance()->replaceScene(
        TransitionClouds::create([]() -> engine::Scene* { return KingdomScene::create(); }));
}

// Reached from both pages. It asks for the base KVScene, so it works in a village as well as in
// the kingdom.
void DebugMenu::tryToPreparePhoto()
{
    engine::log("DebugMenu::tryToPreparePhoto");
    if (auto* scene = runningSceneAs<KVScene>())
        scene->PrepareSceneScreenshot();
}

void DebugMenu::tryToBuildNextCastle()
{
    if (auto* scene = runningSceneAs<KingdomScene>())
        scene->TryToBuildNextCastle();
}

void DebugMenu::constructNextBuilding()
{
    engine::log("DebugMenu::constructNextBuilding");
    if (auto* scene = runningSceneAs<VillageScene>())
        scene->ConstructNextBuilding(true);
}

void DebugMenu::constructCurrentVillage()
{
    engine::log("DebugMenu::constructCurrentVillage");
    if (auto* scene = runningSceneAs<VillageScene>())
        scene->ConstructWholeVillage();
}

void DebugMenu::collectAllBonuses()
{
    engine::log("DebugMenu::collectAllBonuses");
    if (auto* scene = runningSceneAs<VillageScene>())
        scene->CollectAllBonusDrops(nullptr);
}

// Both the scene and its definition may be missing, and either case ends the command before
// anything is changed.
void DebugMenu::closeCurrentVillage()
{
    engine::log("DebugMenu::closeCurrentVillage");
    auto* scene = runningSceneAs<VillageScene>();
    VillageDefinition* village = scene == nullptr ? nullptr : scene->GetVillageDefinition();
    if (village == nullptr)
        return;
    // A refused change still saves and leaves.
    village->SetVillageState(3);
    // Saved before the jump, so the new state is written before the kingdom scene is requested.
    village->Save();
    goToKingdom();
}

// The counterpart of closeCurrentVillage with state 1. It jumps to the same village again, so the
// scene is built anew from the changed definition.
void DebugMenu::openCurrentVillage()
{
    engine::log("DebugMenu::openCurrentVillage");
    auto* scene = runningSceneAs<VillageScene>();
    VillageDefinition* village = scene == nullptr ? nullptr : scene->GetVillageDefinition();
    if (village == nullptr)
        return;
    village->SetVillageState(1);
    village->Save();
    goToVillage(village->GetId());
}

// Adds the amount to the running village for each configured resource but influence. With ids 1, 2
// and 32 and an amount of 100, resources 1 and 2 gain 100 each and 32 is passed over.
void DebugMenu::addResources(std::int32_t amount)
{
    engine::log("DebugMenu::addResources %i", amount);
    auto* scene = runningSceneAs<VillageScene>();
    VillageDefinition* village = scene == nullptr ? nullptr : scene->GetVillageDefinition();
    if (village == nullptr)
        return;
    for (const auto& entry : Config::GetInstance()->GetResourceDefinitions())
    {
        // Influence is kept out here; the general page changes it through the Profile.
        if (entry.first != kInfluenceResourceId)
            village->ChangeResourceQuantity(entry.first, amount, true);
    }
}

// The quantity is changed by a difference, not set, so each resource is given the negative of what
// it holds: 340 is changed by -340. Influence is not skipped here, unlike in addResources.
void DebugMenu::resetResources()
{
    engine::log("DebugMenu::resetResources");
    auto* scene = runningSceneAs<VillageScene>();
    VillageDefinition* village = scene == nullptr ? nullptr : scene->GetVillageDefinition();
    if (village == nullptr)
        return;
    for (const auto& entry : Config::GetInstance()->GetResourceDefinitions())
        village->ChangeResourceQuantity(entry.first, -village->GetResourceQuantity(entry.first), true);
}

// Saves straight after the change, so the new reward timing does not wait for a later save.
void DebugMenu::speedUpDailyReward()
{
    Profile::GetInstance()->SpeedUpDailyReward();
    Profile::GetInstance()->Save();
}

void DebugMenu::collectRandomCollectionItem()
{
    Profile::GetInstance()->CollectRandomCollectionItem();
}

// This and disableGatheringBoost set one switch on the profile, so repeated presses do not stack.
void DebugMenu::enableGatheringBoost()
{
    Profile::GetInstance()->SetResourceMultiplierEnabled(true);
}

void DebugMenu::disableGatheringBoost()
{
    Profile::GetInstance()->SetResourceMultiplierEnabled(false);
}

void DebugMenu::unlockAllCrests()
{
    Profile::GetInstance()->UnlockAllCrests();
}

// The runes are added whatever scene is running; only the refresh depends on it.
void DebugMenu::addRunes()
{
    Profile::GetInstance()->AddRunes(200);
    if (auto* scene = runningSceneAs<KVScene>())
    {
        // The bar is redrawn so that it shows the new amount at once. A scene with no top bar, or
        // with one of another type, fails the cast and is skipped.
        if (auto* topBar = dynamic_cast<TopBar*>(scene->GetTopBar()))
            topBar->RefreshAll(true);
    }
}
