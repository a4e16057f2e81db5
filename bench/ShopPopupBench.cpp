// Opening the game shop of the first village from the real pack at 1024 x 768, with every
// building and tool on offer: the popup, its table of cards and the panel of the first item are
// built and one frame of them drawn. A frame is 16 ms; opening should take a few.
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Progress/Profile.h"
#include "Shop/ShopPopup.h"

#include "scene/Scene.h"
#include "support/BuildDrawClock.h"
#include "support/DemoPopupStage.h"

#include <benchmark/benchmark.h>

namespace {

class Stage : public DemoPopupStage<engine::Scene>
{
public:
    Stage()
        : DemoPopupStage({"Atlases/gui.plist", "Atlases/resources.plist", "Atlases/workers.plist",
                          "Atlases/buildings.plist", "Atlases/puzzles.plist"})
    {
    }
};

void stockTheVillage()
{
    Config* config = Config::GetInstance();
    Profile* profile = Profile::GetInstance();
    VillageDefinition* village = config->GetVillageDefinition(1);
    profile->mpActiveVillage = village;
    profile->Level = 10;
    for (const auto& [id, entity] : config->GetEntityDefinitions())
    {
        if (entity->GetEntityType() == EntityType::ENTITY_BUILDING)
            village->UnlockEntity(entity.get());
        if (entity->GetEntityType() == EntityType::ENTITY_TOOL)
            profile->UnlockTool(id);
    }
    for (const auto& [id, quantity] : village->GetResources())
        profile->UnlockedResources.insert(id);
    village->PreprocessEntities();
}

void openShop(benchmark::State& state, int mode)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view");
        return;
    }
    stockTheVillage();
    BuildDrawClock clock;
    for (auto _ : state)
    {
        ShopPopup* shop = clock.build([&] {
            ShopPopup* made = ShopPopup::create(nullptr, mode, -1);
            if (made != nullptr)
            {
                made->setPosition(512, 400);
                stage.scene()->addChild(made);
            }
            return made;
        });
        if (shop == nullptr)
        {
            state.SkipWithError("the shop did not open");
            break;
        }
        clock.draw([&] { stage.drawFrame(); });
        shop->removeFromParent();
        Stage::drain();
    }
    clock.report(state);
    Profile::GetInstance()->mpActiveVillage = nullptr;
}

void BM_ShopOpenedOnBuildings(benchmark::State& state) { openShop(state, kShopModeBuildings); }
BENCHMARK(BM_ShopOpenedOnBuildings)->Unit(benchmark::kMillisecond);

void BM_ShopOpenedOnMarket(benchmark::State& state) { openShop(state, kShopModeResources); }
BENCHMARK(BM_ShopOpenedOnMarket)->Unit(benchmark::kMillisecond);

} // namespace
