#include "Gallery.h"

#include "App/SplashScreenScene.h"
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandLayer.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"

#include "support/RunningScene.h"

namespace {

LandSave* landSave()
{
    return Config::GetInstance()->GetLandDefinition(1)->GetLandSave();
}

// The kingdom scene as a player sees it.
KingdomScene* showKingdom(gallery::Screen& screen)
{
    screen.cleanUps.push_back([] {
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
    });
    KingdomScene* kingdom = KingdomScene::create();
    screen.show(kingdom);
    return kingdom;
}

const char* const kRibbonWaiver =
    "the kingdom name is measured at its ribbon node's origin, below the screen, not where the ribbon draws it";

} // namespace

GALLERY_SCREEN("scenes", "splash")
{
    screen.show(SplashScreenScene::create());
}

GALLERY_SCREEN("scenes", "kingdom map")
{
    screen.cleanUps.push_back([] { landSave()->Reset(); });
    showKingdom(screen);
    screen.waive("cut", "KingdomLabel[1]/RibbonLabel", kRibbonWaiver);
}

// Three villages built, the caravan on its way to the barrier, the next village waiting behind it,
// the castle's keep on its spot.
GALLERY_SCREEN("scenes", "kingdom map, three villages later")
{
    LandSave* land = landSave();
    Profile* profile = Profile::GetInstance();
    for (int village : {1, 2, 3})
    {
        profile->SetVillageStatus(village, 3);
        profile->SetVillageName(village, village == 2 ? "Amberfold" : "Village " + std::to_string(village));
    }
    for (int spot : {1, 2, 3})
        land->SetSpotState(spot, 7);
    land->SetSpotState(101, 4);
    land->miTravellingToSpot = 101;
    land->miCurrentObstacleIndex = 0;
    land->SetSpotState(4, 1);
    land->mmSpotsDecorsHistory[1] = {1};
    // Written, so that the map reads it back as a returning player's land.
    land->Serialize();
    screen.cleanUps.push_back([] { landSave()->Reset(); });
    showKingdom(screen);
    screen.waive("cut", "KingdomLabel[1]/RibbonLabel", kRibbonWaiver);
}

namespace {

// Village 1 done and the next spot open, so that its spoiler bubble offers the caravan.
KingdomScene* kingdomWithOpenSpot(gallery::Screen& screen, int openSpot)
{
    LandSave* land = landSave();
    Profile* profile = Profile::GetInstance();
    profile->SetVillageStatus(1, 3);
    profile->SetVillageName(1, "Village 1");
    land->SetSpotState(1, 7);
    land->SetSpotState(openSpot, 2);
    land->Serialize();
    screen.cleanUps.push_back([] { landSave()->Reset(); });
    return showKingdom(screen);
}

} // namespace

GALLERY_SCREEN("scenes", "kingdom map, spoiler bubble of an open spot")
{
    KingdomScene* kingdom = kingdomWithOpenSpot(screen, 2);
    if (kingdom != nullptr && kingdom->HasLandLayer())
        kingdom->GetLandLayer()->showVillageSpoilerBubble(2);
    screen.waive("cut", "KingdomLabel[1]/RibbonLabel", kRibbonWaiver);
}

namespace {

// The spot asks for a piece the player has not found: the bubble offers the rune unlock.
void showRuneUnlockBubble(gallery::Screen& screen)
{
    LandSpotDefinition* spot = Config::GetInstance()->GetLandSpotDefinition(2);
    const std::vector<int> pieces = spot->mvIds;
    const int price = spot->miValue1;
    spot->mvIds = {1};
    spot->miValue1 = 25;
    screen.cleanUps.push_back([spot, pieces, price] {
        spot->mvIds = pieces;
        spot->miValue1 = price;
    });
    Profile::GetInstance()->UnlockedPuzzles.erase(1);
    KingdomScene* kingdom = kingdomWithOpenSpot(screen, 2);
    if (kingdom != nullptr && kingdom->HasLandLayer())
        kingdom->GetLandLayer()->showVillageSpoilerBubble(2);
    screen.waive("cut", "KingdomLabel[1]/RibbonLabel", kRibbonWaiver);
}

} // namespace

GALLERY_SCREEN("scenes", "kingdom map, spoiler bubble with the rune unlock")
{
    showRuneUnlockBubble(screen);
}

// The French button is the widest: its panel, over a spot near the left edge, keeps on the screen.
GALLERY_SCREEN("scenes", "kingdom map, spoiler bubble with the rune unlock, in French")
{
    LocalisationManager::GetInstance()->SetLanguage(kLanguageFrench);
    screen.cleanUps.push_back([] { LocalisationManager::GetInstance()->SetLanguage(kLanguageEnglish); });
    showRuneUnlockBubble(screen);
}
