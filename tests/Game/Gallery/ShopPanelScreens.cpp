/*
 * Puts single shop panels on gallery screens, one panel to a screen, for the three kinds of thing
 * the shop describes: village entities, castle entities and resources. A screen first writes the
 * level, stocks or tool counts it needs into the shared Profile and into village 1, then calls the
 * helper for its kind. The helper looks up the definitions, creates the panel, centres it, adds it
 * to the scene and hands it the entity last. That order matters: whatever the panel reads when it
 * gets its entity is already in place. A failed lookup leaves the screen without a panel instead
 * of stopping the gallery.
 */
#include "Gallery.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/LandDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Village/CastleInfoNode.h"
#include "Village/ResourceInfoNode.h"
#include "Village/VillageEntityInfoNode.h"

namespace {

// Entity ids as the config knows them. An id with no definition makes showPanel return null, and
// the screen stays empty.
constexpr int kLibrary = 75;
constexpr int kMiner = 2002;
constexpr int kWatchtower = 95;
constexpr int kDynamite = 1002;
constexpr int kHoe = 1003;

// The panel as the shop shows it beside its list, here alone in the middle of the screen.
VillageEntityInfoNode* showPanel(gallery::Screen& screen, int entityId)
{
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    // Both lookups may come back null, so they are tested together before the village is used.
    EntityDefinition* entity = Config::GetInstance()->GetEntityDefinition(entityId);
    if (village == nullptr || entity == nullptr)
        return nullptr;
    // As in a running village: a worker's line shows the active pieces of its groups.
    village->GetGameRuleset()->ActivatePuzzleGroups();
    VillageEntityInfoNode* panel = VillageEntityInfoNode::create(village, nullptr, {}, {}, engine::Size(400, 450));
    if (panel == nullptr)
        return nullptr;
    // Half of the 400 by 450 panel is taken off the middle of the screen, as the position is the
    // panel's lower left corner. On a 1024 by 768 screen that gives (312, 159).
    panel->setPosition(screen.width / 2 - 200, screen.height / 2 - 225);
    screen.scene->addChild(panel, 10);
    panel->SetEntity(entity);
    return panel;
}

} // namespace

GALLERY_SCREEN("shop panels", "building, short of level and resources")
{
    Profile::GetInstance()->Level = 1;
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    // Only the stock is skipped without a village; showPanel makes the same lookup and then gives
    // up by itself.
    if (village != nullptr)
    {
        village->SetResourceQuantity(8, 4, false, false);
        village->SetResourceQuantity(4, 6, false, false);
    }
    showPanel(screen, kLibrary);
}

GALLERY_SCREEN("shop panels", "worker, ready to hire")
{
    Profile* profile = Profile::GetInstance();
    profile->Level = 10;
    profile->FreeWorkers = 3;
    if (VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1))
        village->SetResourceQuantity(3, 12, false, false);
    showPanel(screen, kMiner);
}

GALLERY_SCREEN("shop panels", "decoration, influence missing")
{
    Profile::GetInstance()->Level = 10;
    showPanel(screen, kWatchtower);
}

GALLERY_SCREEN("shop panels", "tool at its limit, buy more")
{
    Profile* profile = Profile::GetInstance();
    profile->Level = 10;
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    // The player owns exactly as many as the availability count allows, and at least one. With a
    // count of 5 the tool count becomes 5; with a count of 0 it becomes 1.
    if (village != nullptr)
        profile->SetToolCount(kDynamite, std::max(1, village->GetEntityAvailabilityCount(kDynamite)));
    // Completes the zero case: the count is raised to 1 to meet the one tool owned, so owned and
    // available agree here too. It has to follow the line above, which reads the old count.
    if (village != nullptr && village->GetEntityAvailabilityCount(kDynamite) < 1)
        village->SetEntityAvailabilityCount(kDynamite, 1);
    showPanel(screen, kDynamite);
}

GALLERY_SCREEN("shop panels", "free tool")
{
    Profile::GetInstance()->SetToolCount(kHoe, 2);
    showPanel(screen, kHoe);
}

namespace {

constexpr int kKeep = 1;
constexpr int kStatue = 3;

CastleInfoNode* showCastlePanel(gallery::Screen& screen, int castleId)
{
    CastleEntityDefinition* castle = Config::GetInstance()->GetCastleEntityDefinition(castleId);
    // The land comes from the castle entity's own land id, so the castle is tested before that
    // field is read. An unknown castle and an unknown land both end in the null return below.
    LandDefinition* land = castle != nullptr ? Config::GetInstance()->GetLandDefinition(castle->miLandId) : nullptr;
    if (castle == nullptr || land == nullptr)
        return nullptr;
    // The panel is created for the land and learns of the castle entity only through SetEntity.
    // The empty callback stands in for the shop's reaction, which has no part in a still picture.
    CastleInfoNode* panel = CastleInfoNode::create(land, engine::Size(400, 450), [] {});
    if (panel == nullptr)
        return nullptr;
    panel->setPosition(screen.width / 2 - 200, screen.height / 2 - 225);
    screen.scene->addChild(panel, 10);
    panel->SetEntity(castle);
    return panel;
}

} // namespace

GALLERY_SCREEN("shop panels", "castle built from resources")
{
    Profile::GetInstance()->Level = 10;
    // This call adds to the kingdom's stock, where the village screens set a quantity outright.
    // The 4 therefore come on top of what the profile already holds.
    Profile::GetInstance()->AddKingdomResourceQuantity(8, 4);
    showCastlePanel(screen, kKeep);
}

GALLERY_SCREEN("shop panels", "land decoration for influence, short of level")
{
    Profile::GetInstance()->Level = 1;
    showCastlePanel(screen, kStatue);
}

namespace {

ResourceInfoNode* showResourcePanel(gallery::Screen& screen, int resourceId)
{
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    ResourceDefinition* resource = Config::GetInstance()->GetResourceDefinition(resourceId);
    if (village == nullptr || resource == nullptr)
        return nullptr;
    ResourceInfoNode* panel =
        ResourceInfoNode::create(village, nullptr, {}, {}, {}, engine::Size(360, 450));
    if (panel == nullptr)
        return nullptr;
    // This panel is 360 wide, not 400, hence 180 for the half width.
    panel->setPosition(screen.width / 2 - 180, screen.height / 2 - 225);
    screen.scene->addChild(panel, 10);
    // Switched on before the entity is set, so the panel is already interactive when it receives
    // the resource.
    panel->SetInteractive(true);
    panel->SetEntity(resource);
    return panel;
}

constexpr int kPlanks = 8;

} // namespace

GALLERY_SCREEN("shop panels", "resource to sell and buy")
{
    if (VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1))
        village->SetResourceQuantity(kPlanks, 7, false, false);
    showResourcePanel(screen, kPlanks);
}

GALLERY_SCREEN("shop panels", "resource the castle wants")
{
    if (VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1))
        village->SetResourceQuantity(kPlanks, 7, false, false);
    Profile* profile = Profile::GetInstance();
    // The keep asks for planks.
    profile->mpNextKingdomBuilding = Config::GetInstance()->GetCastleEntityDefinition(kKeep);
    // The profile outlives the screen, so the wanted building is cleared afterwards; otherwise
    // later screens would still find the keep there.
    screen.cleanUps.push_back([profile] { profile->mpNextKingdomBuilding = nullptr; });
    showResourcePanel(screen, kPlanks);
}
