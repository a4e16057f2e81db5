// Building and showing the largest popup there is, with all its labels, from the real pack at
// 1024 x 768: a stock popup of twenty resource tiles with their counters, a title, a text and
// two text buttons; and a challenge banner with its texts and reward button. Each iteration
// builds the nodes, draws one frame of them and lets them go. A frame is 16 ms.
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/ResourceDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Progress/Profile.h"
#include "UI/ChallengeNotification.h"
#include "UI/GUIHelper.h"
#include "UI/KVButton.h"
#include "UI/KVScale9Node.h"

#include "scene/Menu.h"
#include "scene/Scene.h"
#include "support/BuildDrawClock.h"
#include "support/DemoPopupStage.h"
#include "text/Label.h"

#include <benchmark/benchmark.h>

#include <map>

using namespace engine;

namespace {

// The popup stage on a plain scene.
class Stage : public DemoPopupStage<Scene>
{
public:
    Stage() : DemoPopupStage({"Atlases/gui.plist", "Atlases/resources.plist", "Atlases/workers.plist", "Atlases/puzzles.plist"})
    {
    }
};

Label* label(const std::string& text, int style)
{
    return LocalisationManager::GetInstance()->CreateLabel(text, style, TextHAlignment::CENTER, 560);
}

// The returned node is owned by the pool alone, so the caller has to add it to a parent before the
// next drain.
Node* stockPopup(const std::vector<const ResourceDefinition*>& resources)
{
    const Size size(700, 560);
    Node* popup = Node::create();
    popup->setContentSize(size);
    // Centres the popup on the 1024 x 768 screen, measured from its lower left corner: (1024 -
    // 700) / 2 = 162 and (768 - 560) / 2 = 104.
    popup->setPosition(162, 104);
    popup->addChild(KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size));
    Label* title = label("Village stock", 2);
    title->setPosition(size.width / 2, size.height - 40);
    popup->addChild(title);
    Label* text = label("Everything the village has gathered. Tap a resource to sell it at the market, or hold it "
                        "to see where it comes from.",
                        5);
    text->setPosition(size.width / 2, size.height - 100);
    popup->addChild(text);
    Menu* menu = Menu::create();
    // With the menu at the popup's origin, the tiles and buttons below can be placed in the
    // popup's own coordinates.
    menu->setPosition(Vec2::ZERO);
    popup->addChild(menu);
    for (std::size_t i = 0; i < resources.size(); ++i)
    {
        // The amounts run 3, 13, 23 and so on, so the counters differ from tile to tile and have
        // one to three digits. Only the first tile gets true for the flag after the size.
        MenuItemSprite* tile = CreateResourceTileButton(resources[i], static_cast<int>(10 * i + 3), nullptr,
                                                        Size(105, 105), i == 0, false, false, false);
        // Five columns 130 apart and rows 115 apart, filled from the top left. Tile 7 is in column
        // 2 of row 1: x = 90 + 260 = 350, y = 560 - 190 - 115 = 255. The row comes from a
        // whole-number division, made before the cast.
        tile->setPosition(90 + 130 * static_cast<float>(i % 5), size.height - 190 - 115 * static_cast<float>(i / 5));
        menu->addChild(tile);
    }
    for (int i = 0; i < 2; ++i)
    {
        KVButton* button = KVButton::create(1 + i, "", i == 0 ? "Sell" : "Close", nullptr, 0);
        // The two buttons stand 120 either side of the middle, at x = 230 and x = 470.
        button->setPosition(size.width / 2 + (i == 0 ? -120 : 120), 50);
        menu->addChild(button);
    }
    return popup;
}

void BM_StockPopupBuiltAndDrawn(benchmark::State& state)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view");
        return;
    }
    // Sorting by id makes the choice of tiles repeatable: the twenty lowest ids are taken whatever
    // order the config's container has. The pointers are borrowed from Config, which has to keep
    // the definitions while popups are built.
    std::map<int, const ResourceDefinition*> byId;
    for (const auto& [id, resource] : Config::GetInstance()->GetResourceDefinitions())
        byId[id] = resource.get();
    std::vector<const ResourceDefinition*> resources;
    for (const auto& [id, resource] : byId)
    {
        // Every resource is unlocked, including those beyond the twenty that get a tile.
        Profile::GetInstance()->UnlockedResources.insert(id);
        if (resources.size() < 20)
            resources.push_back(resource);
    }
    BuildDrawClock clock;
    for (auto _ : state)
    {
        // Adding the popup to the scene counts as part of building it. The frame is clocked apart,
        // and the removal and drain below stand outside both.
        Node* popup = clock.build([&] {
            Node* made = stockPopup(resources);
            stage.scene()->addChild(made);
            return made;
        });
        clock.draw([&] { stage.drawFrame(); });
        popup->removeFromParent();
        Stage::drain();
    }
    clock.report(state);
}
BENCHMARK(BM_StockPopupBuiltAndDrawn)->Unit(benchmark::kMillisecond);

void BM_ChallengeBannerBuiltAndDrawn(benchmark::State& state)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view");
        return;
    }
    // The banner is given this object's address, so the challenge is made once outside the loop
    // and outlives every banner, each of which is let go within its own pass.
    ChallengeDefinition challenge(42);
    challenge.miType = 0;
    challenge.miTargetAmount = 10;
    challenge.miProgress = 3;
    challenge.miManagerType = 1;
    challenge.msText = "challenge_type_0";
    challenge.mvRewards = {{1, 20}};
    // No separate clock here: the benchmark's own time covers creation, one frame, removal and the
    // drain together.
    for (auto _ : state)
    {
        ChallengeNotification* banner = ChallengeNotification::create(1, &challenge, 0);
        banner->setPosition(512, 200);
        stage.scene()->addChild(banner);
        stage.drawFrame();
        banner->removeFromParent();
        Stage::drain();
    }
}
BENCHMARK(BM_ChallengeBannerBuiltAndDrawn)->Unit(benchmark::kMillisecond);

} // namespace
