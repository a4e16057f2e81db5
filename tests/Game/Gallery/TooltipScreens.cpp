/*
 * Shows tooltips and a tutorial pointer at the top bar, driven through the same hooks and touch
 * events as in play. bindBarTooltips comes first, because the bar hands its tooltips to
 * TooltipsManager through the hooks. One screen then builds a bar and presses its influence icon;
 * the other writes a village save, opens that village and starts a tutorial on it. The hooks and
 * managers are global, so each screen queues clean-ups for them.
 */
#include "Gallery.h"

#include "Config/Config.h"
#include "Foundation/CloudSaveManager.h"
#include "Progress/Profile.h"
#include "Tutorial/TooltipsManager.h"
#include "Tutorial/TutorialManager.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "math/Rect.h"

namespace {

// The bar's tooltips reach the manager as the running game binds them.
void bindBarTooltips(gallery::Screen& screen)
{
    const TopBarHooks saved = TopBar::GetHooks();
    // Starts from a copy of the current hooks, so that the ones not replaced here go on working.
    TopBarHooks hooks = saved;
    hooks.isTooltipRegistered = [](int id) { return TooltipsManager::GetInstance()->HasTooltip(id); };
    hooks.registerTooltip = [](const TopBarTooltip& tooltip) {
        TooltipsManager::GetInstance()->AddTooltip(tooltip.id, tooltip.header, tooltip.firstLine, tooltip.secondLine,
                                                   engine::Rect(tooltip.x, tooltip.y, tooltip.width, tooltip.height),
                                                   tooltip.directions);
    };
    TopBar::SetHooks(hooks);
    // The old hooks return before the manager goes, so the bar's hooks no longer lead to it once
    // it is destroyed.
    screen.cleanUps.push_back([saved] {
        TopBar::SetHooks(saved);
        TooltipsManager::Destroy();
    });
}

void touchAt(const engine::Vec2& world, float screenHeight)
{
    engine::Touch* point = new engine::Touch();
    // A touch counts y from the top of the screen, a world position from the bottom. At a height
    // of 768, world y 740 becomes 28.
    point->setTouchInfo(0, world.x, screenHeight - world.y);
    engine::EventTouch event;
    // Only the start of a touch is sent and no end follows, so the press is still held in the
    // picture.
    event.setEventCode(engine::EventTouch::EventCode::BEGAN);
    event.setTouches({point});
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    // Gives up the reference that came with new.
    point->release();
}

} // namespace

GALLERY_SCREEN("tutorial", "tooltip of the top bar's influence")
{
    Profile* player = Profile::GetInstance();
    player->GoldUnlocked = true;
    player->RunesUnlocked = true;
    player->InfluenceUnlocked = true;
    player->Influence = 450;
    player->MaxInfluence = 5000;
    bindBarTooltips(screen);
    screen.scene->CreateTopBar(1, screen.village());
    TopBar* bar = screen.scene->GetTopBar();
    bar->RefreshAll(false);
    // The tooltip areas must be registered before the touch, or the press would find none.
    bar->PrepareTooltips();
    touchAt(bar->GetInfluenceIconWorldPosition() + engine::Vec2(8, 0), screen.height);
}

GALLERY_SCREEN("tutorial", "village, the influence lesson points at the top bar")
{
    Profile* player = Profile::GetInstance();
    player->GoldUnlocked = true;
    player->RunesUnlocked = true;
    player->InfluenceUnlocked = true;
    player->Influence = 450;
    player->MaxInfluence = 5000;
    bindBarTooltips(screen);
    // The save is written before the scene is created, so the village can come up with these
    // buildings.
    CloudSaveManager::GetInstance()->writeSave(VillageScene::SaveEntryName(1), R"({"VillageInfo": {"ID": 1, "Slots": [
        {"SlotID": 1, "BuildingHistory": [3], "Colors": [200, 60, 40, 240, 220, 160]},
        {"SlotID": 4, "BuildingHistory": [4], "Colors": [120, 120, 120, 200, 200, 200]}]}})", -1);
    auto* scene = VillageScene::create(Config::GetInstance()->GetVillageDefinition(1), 1, 1, nullptr);
    screen.show(scene);
    if (scene == nullptr)
        return;
    TutorialManager::Create();
    // Queued right after Create, so the manager is destroyed however the tutorial turns out.
    screen.cleanUps.push_back([] { TutorialManager::Destroy(); });
    TutorialManager::GetInstance()->ResumeTutorials(scene);
    TutorialManager::GetInstance()->TryToPlayTutorial(scene, 46);
    screen.settle = 1.0f; // the finger fades in
}
