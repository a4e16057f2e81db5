/*
 * Stages the top bar and the bottom bar, in their kingdom map, village and board forms, as gallery
 * pictures. The kinds 0, 1 and 2 pick the form, and the village screens also pass a village. The
 * top bar screens fill the profile first, then create the bar and refresh it. The last screen
 * swaps the bottom bar's hooks, which outlive one screen, so it also leaves a clean-up that puts
 * them back.
 */
#include "Gallery.h"

#include "Foundation/LocalisationManager.h"
#include "Progress/Profile.h"
#include "Tutorial/TooltipsManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/TopBar.h"

#include "math/Rect.h"
#include "support/DemoPackView.h"

#include <string>

namespace {

// A player past the first steps: every currency shown, with amounts of every width.
void playerWithEverything()
{
    Profile* player = Profile::GetInstance();
    player->GoldUnlocked = true;
    player->RunesUnlocked = true;
    player->InfluenceUnlocked = true;
    player->InAppsUnlocked = true;
    player->Gold = 123456;
    player->Runes = 78;
    player->Influence = 4500;
    player->MaxInfluence = 5000;
}

} // namespace

GALLERY_SCREEN_OF("bars", "top bar, kingdom map", 1)
{
    playerWithEverything();
    screen.scene->CreateTopBar(0, nullptr);
    screen.scene->GetTopBar()->RefreshAll(false);
}

GALLERY_SCREEN("bars", "top bar, village")
{
    playerWithEverything();
    screen.scene->CreateTopBar(1, screen.village());
    screen.scene->GetTopBar()->RefreshAll(false);
}

GALLERY_SCREEN_OF("bars", "top bar, board", 3)
{
    playerWithEverything();
    screen.scene->CreateTopBar(2, nullptr);
    screen.scene->GetTopBar()->RefreshAll(false);
}

GALLERY_SCREEN_OF("bars", "bottom bar, kingdom map", 1)
{
    screen.scene->CreateBottomMenuBar(0, nullptr, nullptr);
}

GALLERY_SCREEN("bars", "bottom bar, village")
{
    screen.scene->CreateBottomMenuBar(1, screen.village(), nullptr);
}

GALLERY_SCREEN_OF("bars", "bottom bar, board", 3)
{
    screen.scene->CreateBottomMenuBar(2, nullptr, nullptr);
}

GALLERY_SCREEN("bars", "bottom bar, village, the almanac lesson waits: the buildings button says why")
{
    const BottomMenuBarHooks saved = BottomMenuBar::GetHooks();
    // Starting from a copy keeps the hooks that are not replaced below.
    BottomMenuBarHooks hooks = saved;
    hooks.closedButtonReason = [](VillageDefinition*, int) { return LocalisationManager::Localised("bar_closed_lesson"); };
    // The bubble as the running game opens it over a bar button.
    hooks.showClosedButtonTip = [](const std::string& text, const engine::Vec2& point) {
        TooltipsManager* tooltips = TooltipsManager::GetInstance();
        // The id 40 ties this entry to the OpenTooltip call below, so both must change together.
        // The text is captured by value because the getter can run after this hook has returned.
        tooltips->AddTooltip(
            40, [] { return std::string(); }, [text] { return text; }, [] { return std::string(); },
            engine::Rect(-1.0f, -1.0f, 0.0f, 0.0f), {kTooltipAbove, kTooltipLeft, kTooltipRight});
        tooltips->OpenTooltip(40, point);
    };
    BottomMenuBar::SetHooks(hooks);
    screen.cleanUps.push_back([saved] {
        BottomMenuBar::SetHooks(saved);
        TooltipsManager::Destroy();
    });
    screen.scene->CreateBottomMenuBar(1, screen.village(), nullptr);
    BottomMenuBar* bar = screen.scene->GetBottomMenuBar();
    bar->ForceClickingOnAlmanac();
    // Half the size is the button's centre in its own space: 100 by 80 gives (50, 40), which is
    // then turned into the world point to tap.
    const engine::Size size = bar->GetBuildingsButton()->getContentSize();
    testsupport::tapAt(bar->GetBuildingsButton()->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
}
