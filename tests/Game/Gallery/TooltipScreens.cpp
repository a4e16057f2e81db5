#include "Gallery.h"

#include "Progress/Profile.h"
#include "Tutorial/TooltipsManager.h"
#include "UI/TopBar.h"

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
    TopBarHooks hooks = saved;
    hooks.isTooltipRegistered = [](int id) { return TooltipsManager::GetInstance()->HasTooltip(id); };
    hooks.registerTooltip = [](const TopBarTooltip& tooltip) {
        TooltipsManager::GetInstance()->AddTooltip(tooltip.id, tooltip.header, tooltip.firstLine, tooltip.secondLine,
                                                   engine::Rect(tooltip.x, tooltip.y, tooltip.width, tooltip.height),
                                                   tooltip.directions);
    };
    TopBar::SetHooks(hooks);
    screen.cleanUps.push_back([saved] {
        TopBar::SetHooks(saved);
        TooltipsManager::Destroy();
    });
}

void touchAt(const engine::Vec2& world, float screenHeight)
{
    engine::Touch* point = new engine::Touch();
    point->setTouchInfo(0, world.x, screenHeight - world.y);
    engine::EventTouch event;
    event.setEventCode(engine::EventTouch::EventCode::BEGAN);
    event.setTouches({point});
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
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
    bar->PrepareTooltips();
    touchAt(bar->GetInfluenceIconWorldPosition() + engine::Vec2(8, 0), screen.height);
}
