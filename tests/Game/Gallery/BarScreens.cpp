#include "Gallery.h"

#include "Progress/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/TopBar.h"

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
