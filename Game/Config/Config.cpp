/*
 * Manages the lifetime of the one Config object and the order in which its tables are filled and
 * emptied. The static pass has to run before the dynamic one, and the dynamic tables can be
 * cleared and loaded again while the static ones stay. Many lookups hold plain pointers into
 * records that another container owns, so clearing drops such lookups before their owners. The
 * hooks are kept outside the instance and outlive it.
 */
#include "Config/Config.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/EntityDefinition.h"
#include "Config/LandDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "Config/UpdatePopupDefinition.h"
#include "Config/VillageDefinition.h"

#include "base/Macros.h"

#include <utility>

Config* Config::spInstance = nullptr;

namespace {

ConfigHooks& hooks()
{
    // Constructed on first use, so hooks can be set before Create and stay set after Destroy.
    static ConfigHooks value;
    return value;
}

} // namespace

void Config::SetHooks(ConfigHooks value)
{
    hooks() = std::move(value);
}

const ConfigHooks& Config::GetHooks()
{
    return hooks();
}

void Config::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new Config();
}

void Config::Destroy()
{
    // The instance pointer is still set while the destructor runs, so hooks called from there can
    // reach the instance. Without an instance this does nothing.
    delete spInstance;
    spInstance = nullptr;
}

DialogDefinition* Config::GetDialogDefinition(std::int32_t id) const
{
    auto found = mmDialogDefinitions.find(id);
    return found == mmDialogDefinitions.end() ? nullptr : found->second.get();
}

Config::~Config()
{
    // Must come first: it walks the lands to reset their saves, and the static clear destroys
    // those lands.
    ClearDynamicConfigs();
    ClearStaticConfigs();
}

void Config::LoadStaticConfigs()
{
    LoadVarData();
    LoadColors();
    LoadSounds();
    LoadMusic();
    LoadBoosters();
    LoadLandDefinitions();
    LoadLandSpots();
    LoadDialogs();
    LoadCoatColors();
    LoadKingdomLevels();
    LoadLevels();
    LoadChests();
    LoadTreasures();
    LoadCollections();
    LoadCastleEntities();
    LoadInApps();
    LoadPromos();
    LoadAdRewards();
    LoadUpdatePopups();
    LoadTradeOffers();
    LoadCredits();
    LoadBlacklists();
    LoadLights();
    LoadDailyRewards();
    LoadCrests();
    mbStaticLoaded = true;
}

void Config::LoadDynamicConfigs()
{
    ENGINE_ASSERT(mbStaticLoaded);
    LoadPuzzleDefinitions();
    LoadMinerals();
    LoadResourceDefinitions();
    LoadEntityDefinitions();
    LoadFarmPieceSets();
    LoadMinePieceSets();
    LoadSeaPieceSets();
    LoadVillages();
    LoadEndlessPresets();
    LoadVillageEntityLimits();
    LoadRoyalQuestDefinitions();
    LoadChallengeDefinitions();
    LoadAchievementDefinitions();
    LoadCaravanDefinitions();
    CheckPuzzleResourceGroups();
    ResetVillageResources();
    mbDynamicLoaded = true;
}

void Config::ClearDynamicConfigs()
{
    mmCaravans.clear();
    mmRoyalQuestsByGroup.clear();
    mmRoyalQuestsBySet.clear();
    mmRoyalQuests.clear();
    // Owns the quests that the three maps above point to, so it is emptied after them.
    mvRoyalQuestStore.clear();
    mmEndlessPresets.clear();
    mmVillages.clear();
    mmBuildingsBySecondId.clear();
    mmBuildings.clear();
    mmWorkers.clear();
    mmTools.clear();
    mmEntities.clear();
    mmResources.clear();
    mmPieceSetEntriesByGroup.clear();
    mmFarmPieceSets.clear();
    mmMinePieceSets.clear();
    mmSeaPieceSets.clear();
    mvPieceSetEntries.clear();
    mmMinerals.clear();
    mmBuildingDescriptions.clear();
    mmPuzzleDescriptions.clear();
    mmHiddenPuzzlesByGroup.clear();
    mmPuzzleGroups.clear();
    // Both pointers borrow from the piece table cleared below. The flags are reset with them so
    // that the next load looks the pieces up afresh.
    mpLineStart23 = nullptr;
    mpLineStart28 = nullptr;
    mbLineStartsLookedUp[0] = mbLineStartsLookedUp[1] = false;
    mmPuzzles.clear();
    // Lands belong to the static pass and survive this clear, so only their save data is reset,
    // and only when a hook is set.
    if (hooks().resetLandSave)
        for (auto& land : mmLands)
            hooks().resetLandSave(land.second->GetLandSave());
    mbDynamicLoaded = false;
}

void Config::ClearStaticConfigs()
{
    mmCastleDescriptions.clear();
    // These point into the two colour tables cleared below, as do the unlocked lists.
    mpDefaultColor1 = mpDefaultColor2 = mpDefaultColor3 = mpDefaultCoatColor = nullptr;
    mvUnlockedColors.clear();
    mmColors.clear();
    mvUnlockedCoatColors.clear();
    mmCoatColors.clear();
    mmCrests.clear();
    mvVarDataList1.clear();
    mvNotificationSounds.clear();
    mvObstacleStepValues.clear();
    mmDialogDefinitions.clear();
    mmUpdatePopups.clear();
    mmBlacklists.clear();
    mmCastleEntitiesByLand.clear();
    mmCastleEntities.clear();
    mmLandSpotsByVillage.clear();
    mmLandSpotsByKey.clear();
    mmLandSpotsById.clear();
    mmLands.clear();
    ClearProgressionAndShopTables();
    mbStaticLoaded = false;
}

int Config::ComputePortalWorkerBonus(bool hasPortalEntity, int baseValue, int portalWorkerCount) const
{
    if (!hasPortalEntity)
        return 0;
    int bonus = baseValue;
    // A divisor of -1 takes one off per worker, 0 leaves the base value, and others add the whole
    // quotient. With base 5 and 7 workers, divisor 3 gives 5 + 2 = 7, while -1 gives -2. Only the
    // upper end is limited.
    if (miPortalWorkerDivisor == -1)
        bonus -= portalWorkerCount;
    else if (miPortalWorkerDivisor != 0)
        bonus += portalWorkerCount / miPortalWorkerDivisor;
    return bonus < miPortalWorkerMax ? bonus : miPortalWorkerMax;
}

void Config::AddPuzzleDefinition(std::unique_ptr<PuzzleDefinition> puzzle)
{
    // The move is only a cast until the assignment runs, so the id can still be read for the key.
    // A record already stored under that id is destroyed, which invalidates pointers to it.
    if (puzzle != nullptr)
        mmPuzzles[puzzle->miID] = std::move(puzzle);
}

void Config::AddResourceDefinition(std::unique_ptr<ResourceDefinition> resource)
{
    if (resource != nullptr)
        mmResources[resource->GetId()] = std::move(resource);
}

void Config::AddInAppDefinition(std::unique_ptr<InAppDefinition> offer)
{
    // Enters the offer in the owning table only; the map of active offers is not touched.
    if (offer != nullptr)
        mmInApps[offer->GetId()] = std::move(offer);
}

