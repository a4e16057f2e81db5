#include "Gallery.h"

#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Foundation/SplashScreenScene.h"
#include "Kingdom/KingdomScene.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"

namespace {

LandSave* landSave()
{
    return Config::GetInstance()->GetLandDefinition(1)->GetLandSave();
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
    screen.show(KingdomScene::create());
    screen.waive("cut", kRibbonWaiver);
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
    screen.show(KingdomScene::create());
    screen.waive("cut", kRibbonWaiver);
}
