// The road between villages: the caravan waiting and walking, its popup, the barrier's dialog
// and price, and building the castle.
#include "Gallery.h"

#include "App/KingdomWiring.h"
#include "Config/CaravanDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/DialogDefinition.h"
#include "Config/LandDefinition.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandDecorSpot.h"
#include "Kingdom/LandLayer.h"
#include "Popups/CaravanPopup.h"
#include "Progress/ChallengeManager.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "Shop/ConfirmationPopup.h"
#include "UI/CaravanPopupData.h"
#include "UI/DialogNotification.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KVPopupFactory.h"
#include "UI/Notification.h"

#include "support/RunningScene.h"

#include <gtest/gtest.h>

namespace {

LandSave* landSave()
{
    return Config::GetInstance()->GetLandDefinition(1)->GetLandSave();
}

CaravanDefinition* caravanTwo()
{
    return Config::GetInstance()->GetCaravanDefinition(2);
}

// Caravan 2's challenges current, the first one part done; the managers go after the picture.
void startCaravanChallenges(gallery::Screen& screen)
{
    if (MRWEventManager::GetInstance() == nullptr)
        return;
    if (ChallengeManager::GetInstance() == nullptr)
    {
        ChallengeManager::Create();
        screen.cleanUps.push_back([] { ChallengeManager::Destroy(); });
        // Caravan 2's first challenge as the demo's table has it.
        auto* challenge = new ChallengeDefinition(70);
        challenge->miTier = 2;
        challenge->miManagerType = 3;
        challenge->miType = 0;
        challenge->miTargetAmount = 60;
        challenge->mvRewards = {{1, 80}, {2, 1}, {0, 30}};
        ChallengeManager::GetInstance()->AddChallenge(challenge);
    }
    postEvent("activate given challenge manager", kMRWEventActivateGivenChallengeManager, new MRWEventData<int>(1));
    sendEvent(new MRWEventCaravanStart("Activate caravan tier", kMRWEventActivateCaravanTier,
                                       new MRWEventData<CaravanDefinition*>(caravanTwo())));
    const auto* list = ChallengeManager::GetInstance()->GetChallengeList(3, -1);
    if (list != nullptr && !list->empty())
        list->front()->miProgress = list->front()->miTargetAmount / 3;
}

} // namespace

// Village 1 built, the caravan on its way to village 2 and waiting at its first obstacle, with
// the arrow over it.
GALLERY_SCREEN("scenes", "kingdom map, the caravan at an obstacle")
{
    Profile* profile = Profile::GetInstance();
    profile->SetVillageStatus(1, 3);
    profile->SetVillageName(1, "Village 1");
    profile->ActiveCaravan = 2;
    LandSave* land = landSave();
    land->SetSpotState(1, 7);
    land->SetSpotState(2, 4);
    land->miTravellingToSpot = 2;
    land->miCurrentObstacleIndex = 0;
    // Obstacle 2 lets the caravan on only once a castle stands.
    land->SetDecorCount(1, 1);
    land->Serialize();
    screen.cleanUps.push_back([] {
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        landSave()->Reset();
    });
    KingdomScene* kingdom = KingdomScene::create();
    screen.show(kingdom);
    screen.waive("cut", "KingdomLabel[1]/RibbonLabel", "the kingdom name is measured at its ribbon node's origin, below the screen, not where the "
                        "ribbon draws it");
}

GALLERY_SCREEN("popups", "caravan at an obstacle, play or pay")
{
    KVPopupFactory::RegisterCreators();
    CaravanPopup::Register();
    screen.cleanUps.push_back([] { KVPopupFactory::ClearCreateFunctions(); });
    startCaravanChallenges(screen);
    screen.scene->TryToAddPopup(CaravanPopup::kType, new CaravanPopupData(1, 3, true, caravanTwo()), false);
}

GALLERY_SCREEN("popups", "caravan on foot, challenge done")
{
    KVPopupFactory::RegisterCreators();
    CaravanPopup::Register();
    screen.cleanUps.push_back([] { KVPopupFactory::ClearCreateFunctions(); });
    startCaravanChallenges(screen);
    if (const auto* list = ChallengeManager::GetInstance() != nullptr
                               ? ChallengeManager::GetInstance()->GetChallengeList(3, -1)
                               : nullptr;
        list != nullptr && !list->empty())
        list->front()->miProgress = list->front()->miTargetAmount;
    screen.scene->TryToAddPopup(CaravanPopup::kType, new CaravanPopupData(0, 2, false, caravanTwo()), false);
}

namespace {

// The demo's land with the states given, a castle standing when asked; the kingdom shown.
KingdomScene* showKingdom(gallery::Screen& screen, std::initializer_list<std::pair<int, int>> states, bool castle)
{
    Profile* profile = Profile::GetInstance();
    profile->SetVillageStatus(1, 3);
    profile->SetVillageName(1, "Village 1");
    LandSave* land = landSave();
    for (const auto& state : states)
        land->SetSpotState(state.first, state.second);
    land->miTravellingToSpot = -1;
    if (castle)
        land->AddDecorToSpot(1, 1);
    land->Serialize();
    screen.cleanUps.push_back([] {
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        landSave()->Reset();
        landSave()->mmSpotsDecorsHistory.clear();
        landSave()->mmDecorsCounts.clear();
    });
    KingdomScene* kingdom = KingdomScene::create();
    screen.show(kingdom);
    screen.waive("cut", "KingdomLabel[1]/RibbonLabel", "the kingdom name is measured at its ribbon node's origin, below the screen, not where the "
                        "ribbon draws it");
    return kingdom;
}

} // namespace

// Half-way along its first leg, from village 1 to the obstacle before village 2.
GALLERY_SCREEN("scenes", "kingdom map, the caravan walking")
{
    KingdomScene* kingdom = showKingdom(screen, {{1, 7}, {2, 2}}, true);
    if (LandLayer* map = kingdom->GetLandLayer())
        map->setTravelTarget(2);
    screen.settle = 1.0f;
}

// The caravan has reached the barrier and the player is asked for its runes.
GALLERY_SCREEN("scenes", "kingdom map, the barrier's price")
{
    KVPopupFactory::RegisterCreators();
    ConfirmationPopup::Register();
    KingdomScene* kingdom = showKingdom(screen, {{1, 7}, {2, 7}, {3, 7}, {101, 6}}, true);
    screen.cleanUps.push_back([] { KVPopupFactory::ClearCreateFunctions(); });
    if (LandLayer* map = kingdom->GetLandLayer())
        map->onBarrierClicked(map->mBarriers.at(101));
    screen.settle = 1.0f;
}

// The caravan has reached the barrier: its dialog tells the player what stands in the way.
GALLERY_SCREEN("scenes", "kingdom map, the barrier's dialog")
{
    const DialogNotificationHooks hooks = DialogNotification::GetHooks();
    KingdomWiring::Connect();
    screen.cleanUps.push_back([hooks] { DialogNotification::SetHooks(hooks); });
    KingdomScene* kingdom = showKingdom(screen, {{1, 7}, {2, 7}, {3, 7}, {101, 6}}, true);
    DialogDefinition* dialog = Config::GetInstance()->GetDialogDefinition(2012);
    DialogNotification* banner = dialog == nullptr ? nullptr : DialogNotification::create(dialog, 0, nullptr);
    if (banner == nullptr)
    {
        ADD_FAILURE() << "dialog 2012 of the pack makes no banner";
        return;
    }
    kingdom->addChild(banner, Notification::kZOrder);
    banner->Show(kingdom);
    screen.settle = 1.0f;
}

// A castle bought in the shop: where it may stand, with the bar's hint.
GALLERY_SCREEN("scenes", "kingdom map, build mode markers")
{
    KingdomScene* kingdom = showKingdom(screen, {{1, 7}, {2, 2}}, false);
    screen.waivers.clear(); // build mode hides the kingdom's name
    if (LandLayer* map = kingdom->GetLandLayer())
        map->beginCastleEntityBuild(Config::GetInstance()->GetCastleEntityDefinition(1));
    screen.settle = 1.0f;
}

// The castle previewed on its spot, waiting for the confirming tap.
GALLERY_SCREEN("scenes", "kingdom map, build mode preview")
{
    KingdomScene* kingdom = showKingdom(screen, {{1, 7}, {2, 2}}, false);
    screen.waivers.clear(); // build mode hides the kingdom's name
    if (LandLayer* map = kingdom->GetLandLayer())
    {
        map->beginCastleEntityBuild(Config::GetInstance()->GetCastleEntityDefinition(1));
        map->onDecorationClicked(map->mDecorSpots.at(1));
    }
    screen.settle = 1.0f;
}

// A tap on the built castle before its taxes are due: what it pays, when, and its paint icon.
GALLERY_SCREEN("scenes", "kingdom map, the castle's taxes and paint")
{
    KingdomScene* kingdom = showKingdom(screen, {{1, 7}, {2, 2}}, true);
    if (LandLayer* map = kingdom->GetLandLayer())
        if (EntityGraphicalRepresentation* castle = map->findCastleGraphic())
        {
            map->mTouchStart = castle->getPosition() + engine::Vec2(0, castle->getContentSize().height / 2);
            map->onCastleClicked();
        }
    screen.settle = 1.0f;
}
