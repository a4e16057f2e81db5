#include "App/VillageMapWiring.h"

#include "App/MenuReturn.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/TransitionClouds.h"
#include "Popups/EndOfVillagePopup.h"
#include "UI/BottomMenuBar.h"
#include "UI/DialogNotification.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/HeroldNotification.h"
#include "UI/TopBar.h"
#include "Village/TrailShip.h"
#include "Village/VillageScene.h"
#include "Village/WalkerLaborOffice.h"

#include "director/Director.h"

#include <utility>

void VillageMapWiring::ConnectShips()
{
    WalkerLaborOfficeHooks ships;
    ships.createShip = [](const std::string& file) -> engine::Node* { return TrailShip::create(file); };
    ships.setShipJobDone = [](engine::Node* ship, std::function<void()> done) {
        if (auto* trailShip = dynamic_cast<TrailShip*>(ship))
            trailShip->setJobFinishedCallback(std::move(done));
    };
    ships.giveShipJob = [](engine::Node* ship, const MapPath* trail, int startEdge) {
        if (auto* trailShip = dynamic_cast<TrailShip*>(ship))
            trailShip->giveJob(trail, startEdge);
    };
    WalkerLaborOffice::SetHooks(std::move(ships));
}

void VillageMapWiring::Connect()
{
    ConnectShips();

    // A dialog line's picture is named as the tables name entity graphics: an id or a file.
    DialogNotificationHooks dialog = DialogNotification::GetHooks();
    dialog.createGraphic = [](const std::string& name) -> engine::Node* {
        return EntityGraphicalRepresentation::createWithName(name);
    };
    DialogNotification::SetHooks(std::move(dialog));

    // The end-of-village popup drains the experience only for a village the kingdom map holds.
    EndOfVillagePopup::SetHooks({[](KVScene* scene) {
        auto* village = dynamic_cast<VillageScene*>(scene);
        return village != nullptr && village->IsVillageOnKingdomMap();
    }});

    // A building the running village has no free spot for cannot be built there now: with every
    // spot taken it would count as buildable for ever, and the village would never run out.
    VillageDefinition::sVillageSceneVeto = [](const EntityDefinition* entity) {
        engine::Director* director = engine::Director::getInstance();
        auto* scene = director != nullptr ? dynamic_cast<VillageScene*>(director->getRunningScene()) : nullptr;
        if (scene == nullptr || scene->mpMapNode == nullptr || entity == nullptr ||
            entity->GetEntityType() != EntityType::ENTITY_BUILDING)
            return false;
        return !scene->HasSpotFor(entity);
    };

    // Every exit of a village goes through its one leaving operation.
    TopBarHooks bar = TopBar::GetHooks();
    bar.isVillageScene = [](KVScene* scene) { return dynamic_cast<VillageScene*>(scene) != nullptr; };
    bar.leaveVillage = [](KVScene* scene, bool toMainMenu) {
        auto* village = dynamic_cast<VillageScene*>(scene);
        if (village == nullptr)
            return;
        if (toMainMenu)
            village->LeaveVillageAndGoToAnotherScene([]() -> engine::Scene* {
                return MenuReturnTransition<TransitionClouds>();
            });
        else
            village->LeaveVillageAndGoToAnotherScene([village] { return village->CreateKingdomTransition(); });
    };
    TopBar::SetHooks(std::move(bar));

    // The bar points the tutorial's finger at the button of an entity's kind.
    BottomMenuBarHooks bottom = BottomMenuBar::GetHooks();
    bottom.entityType = [](int entityId) {
        const Config* config = Config::GetInstance();
        const EntityDefinition* entity = config != nullptr ? config->GetEntityDefinition(entityId) : nullptr;
        return entity != nullptr ? static_cast<int>(entity->GetEntityType()) : 0;
    };
    BottomMenuBar::SetHooks(std::move(bottom));

    HeroldNotificationHooks herold = HeroldNotification::GetHooks();
    herold.leaveVillage = [](KVScene* scene, std::function<engine::Scene*()> creator) {
        if (auto* village = dynamic_cast<VillageScene*>(scene))
            village->LeaveVillageAndGoToAnotherScene(std::move(creator));
    };
    HeroldNotification::SetHooks(std::move(herold));
}
