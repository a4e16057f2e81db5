#pragma once

#include "Config/AdRewardDefinition.h"
#include "Config/BoosterDefinition.h"
#include "Config/CaravanDefinition.h"
#include "Config/ChestDefinition.h"
#include "Config/CollectionDefinition.h"
#include "Config/ColorDefinition.h"
#include "Config/ConfigHooks.h"
#include "Config/CrestDefinition.h"
#include "Config/DailyRewardDefinition.h"
#include "Config/DialogDefinition.h"
#include "Config/EndlessPresetDefinition.h"
#include "Config/EntityType.h"
#include "Config/InAppDefinition.h"
#include "Config/KingdomLevelDefinition.h"
#include "Config/LevelDefinition.h"
#include "Config/LightDefinition.h"
#include "Config/MineralDefinition.h"
#include "Config/ObjectDescription.h"
#include "Config/PieceSetEntry.h"
#include "Config/PromoDefinition.h"
#include "Config/RoyalQuestDefinition.h"
#include "Config/TradeOfferDefinition.h"
#include "Config/TreasureDefinition.h"
#include "Config/UpdatePopupDefinition.h"
#include "Config/VillageDefinition.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class BaseEntity;
class CastleEntityDefinition;
class ConfigTableReader;
class EntityDefinition;
class EntityGraphicalRepresentation;
class LandDefinition;
class LandSpotDefinition;
class PuzzleDefinition;
class PuzzleGroup;
class ResourceDefinition;
class VillageDefinition;

namespace tinyxml2 {
class XMLElement;
}

// The game's design data, read once from the tables under "Config/" and kept as records.
// The static pass runs before the first frame; the dynamic pass, which needs the player's
// profile, can be cleared and run again when the save changes under the running game.
class Config
{
public:
    static void Create();
    static Config* GetInstance() { return spInstance; }
    static void Destroy();
    static void SetHooks(ConfigHooks hooks);
    static const ConfigHooks& GetHooks();

    void LoadStaticConfigs();
    void LoadDynamicConfigs();
    void ClearDynamicConfigs();

    bool IsStaticLoaded() const { return mbStaticLoaded; }
    bool IsDynamicLoaded() const { return mbDynamicLoaded; }

    // Constants.
    static float GetInfoBubbleOffsetY() { return 38.0f; }
    static int GetFirstVillageId() { return 1; }
    static const char* GetHeraldAnimationFile() { return "Animations/herold.sam"; }
    static int GetServerDataRefreshInterval() { return 600; }
    static int GetFriendsListRefreshInterval() { return 600; }
    static int GetKingdomDataRefreshInterval() { return 600; }
    static int GetQueriesCacheRefreshInterval() { return 600; }

    // Null when the dialog table has no rows of that id.
    DialogDefinition* GetDialogDefinition(std::int32_t id) const;

    // Lands, their spots and castles; null for a missing key. Records stay owned by Config.
    LandDefinition* GetLandDefinition(std::int32_t landId) const;
    // Replaces the land of that id (tools and tests; the game reads the table).
    void AddLandDefinition(std::unique_ptr<LandDefinition> land);
    const std::unordered_map<std::int32_t, std::unique_ptr<LandSpotDefinition>>& GetLandSpotDefinitions() const
    {
        return mmLandSpotsById;
    }
    LandSpotDefinition* GetLandSpotDefinitionBySpotId(std::int32_t spotId) const;
    // By the spot's key in the land layer of the kingdom map.
    LandSpotDefinition* GetLandSpotDefinition(std::int32_t spotKey) const;
    LandSpotDefinition* GetLandSpotDefinitionOfVillage(std::int32_t villageId) const;
    CastleEntityDefinition* GetCastleEntityDefinition(std::int32_t castleId) const;
    // In table order.
    const std::vector<CastleEntityDefinition*>* GetCastleEntitiesOfLand(std::int32_t landId) const;

    // Languages with a word blacklist, in load order.
    static constexpr std::int32_t kBlacklistLanguages[] = {0, 5, 6, 3, 4, 10, 9, 8, 16, 15};
    // A language loaded already keeps its first list.
    void LoadLanguageBlacklist(std::int32_t languageCode);
    // Whether the whole name, without white space and in any case, is a forbidden word of the
    // device's language (English where that language has no words).
    bool ContainsBlacklistedWord(const std::string& text) const;

    // Single values of the global values table.
    int GetExtraMovesPrice() const { return miExtraMovesPrice; }
    int GetPresentsMax() const { return miPresentsMax; }
    int GetPresentRegenerationTime() const { return miPresentRegenerationTime; }
    float GetDefaultGiftToolWeight() const { return mfDefaultGiftToolWeight; }
    int GetRoyalQuestValue1() const { return miRoyalQuestValue1; }
    int GetRoyalQuestValue2() const { return miRoyalQuestValue2; }
    float GetMineStartChance() const { return mfMineStartChance; }

    // Pieces and their groups; null for a missing key. Records stay owned by Config.
    PuzzleDefinition* GetPuzzleDefinition(int puzzleId) const;
    PuzzleGroup* GetPuzzleGroup(int groupId) const;
    // Null when the piece or its group is missing.
    PuzzleGroup* GetPuzzleGroupOfPuzzle(int puzzleId) const;
    // Null when the group or its active piece is missing.
    PuzzleDefinition* GetActivePuzzleOfGroup(int groupId) const;
    // In piece id order.
    std::vector<PuzzleDefinition*> GetPuzzleDefinitionsOfGroup(int groupId) const;
    std::vector<PuzzleDefinition*> GetPuzzleDefinitionsOfClass(int puzzleClass) const;
    const std::map<int, std::unique_ptr<PuzzleDefinition>>& GetPuzzleDefinitions() const { return mmPuzzles; }
    // The group's hidden-until-unlocked kinds by display order; empty for other groups.
    std::vector<PuzzleDefinition*> GetHiddenPuzzlesOfGroup(int groupId) const;
    // Before a board writes its piece sets back: no spawn weights and no configured connections.
    void ResetPuzzleSpawnWeights();
    // Pieces 23 and 28 start the two evolution lines the board asks about; each is looked up
    // once per load of the dynamic tables (other ids are looked up each time).
    PuzzleDefinition* GetEvolutionLineStart(int puzzleId);

    // Layered pictures; null when there is none.
    const ObjectDescription* GetPuzzleXmlDescription(int puzzleId) const;
    // The entities' description of the name, else the castles'.
    const ObjectDescription* GetBuildingObjectDescription(const std::string& graphicName) const;
    // "Puzzles_xml/" + the image name up to its first "." + ".xml", stored under the piece id.
    void LoadPuzzleXML(const PuzzleDefinition& puzzle);
    // "Buildings_xml/" + the whole graphic name + ".xml"; a name already described keeps its
    // first description and the file is not read again.
    void LoadBuildingXML(const std::string& graphicName, bool isCastle);
    void LoadBuildingXML(const BaseEntity& entity, bool isCastle);
    // The attribute, or 0 / false when the element lacks it or it is not a number.
    static float ReadXmlFloat(const tinyxml2::XMLElement* element, const char* name);
    static bool ReadXmlBool(const tinyxml2::XMLElement* element, const char* name);
    static int ReadXmlInt(const tinyxml2::XMLElement* element, const char* name);

    // Deep copies the caller owns; empty for a missing set id. Their order carries no meaning.
    std::vector<PieceSetEntry> CopyFarmPieceSet(int pieceSetId) const;
    std::vector<PieceSetEntry> CopyMinePieceSet(int pieceSetId) const;
    std::vector<PieceSetEntry> CopySeaPieceSet(int pieceSetId) const;
    // Every configured entry of the three modes by group id.
    const std::multimap<int, PieceSetEntry*>& GetPieceSetEntriesByGroup() const { return mmPieceSetEntriesByGroup; }
    std::vector<const MineralDefinition*> GetMineralDefinitionsOf(int mineTier) const;
    const MineralDefinition* FindMineralDefinition(int mineralId) const;

    // Resources and entities; null for a missing id. Records stay owned by Config.
    ResourceDefinition* GetResourceDefinition(int resourceId) const;
    // Any type.
    EntityDefinition* GetEntityDefinition(int entityId) const;
    EntityDefinition* GetBuildingDefinition(int entityId) const;
    EntityDefinition* GetWorkerDefinition(int entityId) const;
    EntityDefinition* GetToolDefinition(int entityId) const;
    // From the table of type 1, 2 or 3; null for any other type.
    EntityDefinition* GetEntityDefinitionOfType(int entityType, int entityId) const;
    const std::unordered_map<int, std::unique_ptr<ResourceDefinition>>& GetResourceDefinitions() const { return mmResources; }
    const std::unordered_map<int, std::unique_ptr<EntityDefinition>>& GetEntityDefinitions() const { return mmEntities; }
    // Several buildings may share a second id.
    const std::multimap<int, EntityDefinition*>& GetBuildingsBySecondId() const { return mmBuildingsBySecondId; }
    // The worker's first effect on a piece number or a pieces-per-resource number, as
    // (puzzle id, value); (-1, 0) without one. The id must name a worker.
    std::pair<int, int> GetPuzzleNumberModifiedByWorker(int workerId) const;
    std::pair<int, int> GetPuzzleResourceNumberModifiedByWorker(int workerId) const;
    // A new node showing the entity, its idle animations started when asked.
    EntityGraphicalRepresentation* CreateEntityGraphicalRepresentation(const BaseEntity* entity, bool startAnimations) const;


    // Paint colours (buildings, lands) and coat colours; null for a missing id.
    const ColorDefinition* GetColorDefinition(int colorId) const;
    // Sorted by the colours' order.
    const std::vector<const ColorDefinition*>& GetUnlockedColors() const { return mvUnlockedColors; }
    const std::vector<const ColorDefinition*>& GetUnlockedCoatColors() const { return mvUnlockedCoatColors; }
    // Adds the colours of the key that are not unlocked yet and sorts the list again.
    void UnlockColorsWithKey(int unlockKey);
    void UnlockCoatColorsWithKey(int unlockKey);
    // Whether the first colour found with the key is unlocked; false when none has the key.
    bool IsColorWithKeyUnlocked(int unlockKey) const;
    bool IsCoatColorWithKeyUnlocked(int unlockKey) const;
    const CrestDefinition* GetCrestDefinition(int crestId) const;
    const std::map<int, CrestDefinition>& GetCrestDefinitions() const { return mmCrests; }

    // The first paint colour of each default kind, and the first coat colour of kind 1; null
    // when the table has none.
    const ColorDefinition* mpDefaultColor1 = nullptr;
    const ColorDefinition* mpDefaultColor2 = nullptr;
    const ColorDefinition* mpDefaultColor3 = nullptr;
    const ColorDefinition* mpDefaultCoatColor = nullptr;

    // The portal worker bonus: `baseValue` is the portal entity's base value, or absent (0).
    int ComputePortalWorkerBonus(bool hasPortalEntity, int baseValue, int portalWorkerCount) const;

    // Feature switches: true from the start, changed by nothing.
    bool mbRoyalQuestsEnabled = true;
    bool mbPresentsEnabled = true;
    bool mbServerRefreshOnSceneChange = true;
    bool mbServerEnabled = true;

    // Global values, in the table's column order.
    float mfToolRefundRatio = 0.0f;
    int miVarData1 = 0;
    float mfVarData2 = 1.0f;
    float mfVarData3 = 1.0f;
    int miGenericChallengeSlots = 0;
    float mfScriptCounter = 0.0f;
    float mfRuneExchangeRate = 0.0f;
    int miBuildingMovePrice = 0;
    int miPaintPrice = 0;
    std::vector<int> mvVarDataList1;
    int miExtraMovesPrice = 0;
    int miExtraMovesAmount = 1;
    int miPirateShotValue = 0;
    int miChallengeRerollPrice = 0;
    int miChallengeRerollCurrency = 2;
    int miPresentsMax = 0;
    int miPresentRegenerationTime = 0;
    int miVarData18 = 0;
    int miVarData19 = 0;
    int miPortalWorkerDivisor = 0;
    float mfDefaultGiftToolWeight = 0.0f;
    int miRoyalQuestValue1 = 0;
    int miRoyalQuestValue2 = 0;
    float mfMineStartChance = 0.0f;
    int miCastlePriceStep = 0;
    int miFriendHelpInterval = 0;
    int miTradeRerollPrice = 0;
    int miTradeRerollCurrency = -1;
    int miTradeOfferLeadTime = 0;
    int miPirateCooldown = 0;
    std::vector<int> mvNotificationSounds;
    std::vector<int> mvObstacleStepValues;
    int miPirateBossMoves = 0;
    bool mbWinterTheme = false;
    float mfFriendExperienceBonus = 0.0f;
    float mfNotificationTimeFactor = 0.0f;
    int miPortalWorkerMax = 0;
    int miVarData38 = 0;

    // Player levels by position: element 0 is always {0, 0, 0, -1}; a level at or beyond the
    // end reads the last element.
    int GetLevelExperience(int level) const;
    int GetLevelUpRewardAmount(int level) const;
    int GetLevelUpRewardCurrency(int level) const;
    int GetLevelCount() const { return static_cast<int>(mvLevels.size()); }
    // The experience between the last two levels; 1 with fewer than two.
    int GetLevelExperienceStep() const;
    int GetSecondLastLevelExperience() const;
    // The level's record, else that of the greatest level; null for an empty table.
    const KingdomLevelDefinition* GetKingdomLevelDefinition(int level) const;
    const DailyRewardDefinition* GetDailyRewardDefinition(int id) const;
    // Sorted by day.
    std::vector<const DailyRewardDefinition*> GetDailyRewardDefinitions() const;
    const AdRewardDefinition* GetAdRewardDefinition(int id) const;
    // The reward of a rewarded video: id 1 for the player's first, else a choice by weight
    // (through rand()); null when no record qualifies.
    const AdRewardDefinition* ChooseAdRewardDefinition(bool isFirstVideo) const;

    // Chests, treasures and collections; null for a missing id. The sets are the records of
    // one chest number and board mode, in no meaningful order.
    ChestDefinition* GetChestDefinition(int chestId) const;
    std::set<ChestDefinition*> GetChestDefinitionsOf(int chestNumber, int boardMode) const;
    TreasureDefinition* GetTreasureDefinition(int treasureId) const;
    std::set<TreasureDefinition*> GetTreasureDefinitionsOf(int chestNumber, int boardMode) const;
    // Every treasure's current weight back to its base weight.
    void ResetTreasureCounts();
    // (treasure id, base weight) of every treasure, in no meaningful order.
    std::vector<std::pair<int, float>> GetTreasureBaseValues() const;
    CollectionDefinition* GetCollectionDefinition(int collectionId) const;
    std::set<CollectionDefinition*> GetCollectionDefinitionsOf(int chestNumber, int boardMode) const;
    std::vector<int> GetCollectionIds() const;
    // Sorted by order.
    const std::vector<CollectionDefinition*>& GetCollectionDefinitions() const { return mvAllCollections; }
    const LightDefinition* GetLightDefinition(int lightId) const;

    // In-app offers; only active offers are found.
    InAppDefinition* GetInAppDefinition(int offerId) const;
    const std::map<int, std::unique_ptr<InAppDefinition>>& GetAllInAppDefinitions() const { return mmInApps; }
    const std::map<int, InAppDefinition*>& GetActiveInAppDefinitions() const { return mmActiveInApps; }
    // Only the offers that sell one of the items stay active.
    void RebuildActiveInApps(const std::vector<int>& itemIds);
    // Adds the offers that sell the item; the active ones stay.
    void SetActiveInAppsForItem(int itemId);
    // The distinct ids of the kind-1 contents of mode-3 offers, in offer order.
    std::vector<int> GetItemIdsOfMode3InApps() const;
    bool HasActiveInAppOfMode(const std::vector<int>& offerIds, int mode) const;
    // Null when either key is missing.
    const PromoDefinition* GetPromoDefinition(int firstKey, int secondKey) const;
    const PromoDefinition* GetDefaultPromoDefinition(int secondKey) const;

    // Boosters, trade-port offers, what's-new entries and credits.
    BoosterDefinition* GetBoosterDefinition(int boosterId) const;
    std::vector<BoosterDefinition*> GetBoostersOfVillage(int villageId) const;
    // Each booster once.
    std::vector<BoosterDefinition*> GetBoostersOfVillages(const std::vector<int>& villageIds) const;
    void ResetBoosterWeights();
    // Replaces the booster of that id (tools and tests; the game reads the table).
    void AddBoosterDefinition(std::unique_ptr<BoosterDefinition> booster);
    // Both in the table's order.
    std::vector<TradeOfferDefinition*> GetTradeOffersOf(const std::vector<int>& offerGroups) const;
    const std::vector<TradeOfferDefinition*>& GetTradeOffers() const { return mvTradeOffersInOrder; }
    const std::map<int, UpdatePopupDefinition>& GetWhatsNewEntries() const { return mmUpdatePopups; }
    // Empty for a name without a text.
    std::string GetCreditsText(const std::string& name) const;

    // Villages and the endless presets of finished villages; null for a missing id.
    VillageDefinition* GetVillageDefinition(int villageId) const;
    // First entry of a village: every piece of its tables gets its entries and the piece groups
    // start from the table values. False (with a log line) for an unknown village.
    bool SetUpVillagePieces(int villageId) const;
    const std::unordered_map<int, std::unique_ptr<VillageDefinition>>& GetVillageDefinitions() const { return mmVillages; }
    EndlessPresetDefinition* GetEndlessPresetDefinition(int presetId) const;
    std::vector<EndlessPresetDefinition*> GetEndlessPresetsOfVillage(int villageId) const;
    const std::unordered_map<int, std::unique_ptr<PuzzleGroup>>& GetPuzzleGroups() const { return mmPuzzleGroups; }

    // Royal quests and caravans; null or empty for a missing key. Records stay owned by Config.
    RoyalQuestDefinition* GetRoyalQuestDefinition(int questId) const;
    // The first quest registered for the set.
    RoyalQuestDefinition* GetRoyalQuestDefinitionOfSet(int questSetId) const;
    std::vector<RoyalQuestDefinition*> GetRoyalQuestsOfGroup(int groupKey) const;
    CaravanDefinition* GetCaravanDefinition(int caravanId) const;

    // A record added as its table would add it, replacing one of the same id (tools and tests).
    void AddPuzzleDefinition(std::unique_ptr<PuzzleDefinition> puzzle);
    void AddResourceDefinition(std::unique_ptr<ResourceDefinition> resource);
    void AddInAppDefinition(std::unique_ptr<InAppDefinition> offer);

    // Dialogs by id, filled by the dialog table's loader.
    std::unordered_map<std::int32_t, std::unique_ptr<DialogDefinition>> mmDialogDefinitions;

private:
    Config() = default;
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    void ClearStaticConfigs();

    // In file order: ordered by address, the pieces a board draws would differ with the allocator.
    using PieceSets = std::unordered_map<int, std::vector<PieceSetEntry*>>;
    void ParseSinglePuzzleDefinition(const ConfigTableReader& table);
    void LoadPieceSets(const char* path, PieceSets& sets, bool strictPieceId, bool strictWeights, int weightCount);
    static std::vector<PieceSetEntry> CopyPieceSet(const PieceSets& sets, int pieceSetId);
    bool ReadObjectDescription(const std::string& path, bool isPuzzle, ObjectDescription& description) const;
    using ColorTable = std::unordered_map<int, std::unique_ptr<ColorDefinition>>;
    static void LoadColorTable(const char* path, ColorTable& colors, std::vector<const ColorDefinition*>& unlocked,
                               const ColorDefinition** defaults[], int defaultCount);
    static void UnlockColorsWithKey(const ColorTable& colors, std::vector<const ColorDefinition*>& unlocked, int unlockKey);
    static bool IsColorWithKeyUnlocked(const ColorTable& colors, const std::vector<const ColorDefinition*>& unlocked,
                                       int unlockKey);
    void ParseSingleEntityDefinition(const ConfigTableReader& table);
    void ParseSingleCastleEntity(const ConfigTableReader& table);
    std::pair<int, int> GetFirstWorkerPuzzleEffect(int workerId, int kind) const;

    // The static pass, in load order.
    void LoadVarData();
    void LoadColors();
    void LoadSounds();
    void LoadMusic();
    void LoadBoosters();
    void LoadLandDefinitions();
    void LoadLandSpots();
    void LoadDialogs();
    void LoadCoatColors();
    void LoadKingdomLevels();
    void LoadLevels();
    void LoadChests();
    void LoadTreasures();
    void LoadCollections();
    void LoadCastleEntities();
    void LoadInApps();
    void LoadPromos();
    void LoadAdRewards();
    void LoadUpdatePopups();
    void LoadTradeOffers();
    void LoadCredits();
    void LoadBlacklists();
    void LoadLights();
    void LoadDailyRewards();
    void LoadCrests();

    // The dynamic pass, in load order.
    void LoadPuzzleDefinitions();
    void LoadMinerals();
    void LoadResourceDefinitions();
    void LoadEntityDefinitions();
    void LoadFarmPieceSets();
    void LoadMinePieceSets();
    void LoadSeaPieceSets();
    void LoadVillages();
    void LoadEndlessPresets();
    void LoadVillageEntityLimits();
    void LoadRoyalQuestDefinitions();
    void LoadChallengeDefinitions();
    void LoadAchievementDefinitions();
    void LoadCaravanDefinitions();
    void CheckPuzzleResourceGroups();
    void ResetVillageResources();

    static Config* spInstance;

    bool mbStaticLoaded = false;
    bool mbDynamicLoaded = false;

    std::map<int, std::unique_ptr<PuzzleDefinition>> mmPuzzles;
    std::unordered_map<int, std::unique_ptr<PuzzleGroup>> mmPuzzleGroups;
    std::unordered_map<int, std::vector<PuzzleDefinition*>> mmHiddenPuzzlesByGroup;
    // Borrowed from mmPuzzles; dropped with it.
    PuzzleDefinition* mpLineStart23 = nullptr;
    PuzzleDefinition* mpLineStart28 = nullptr;
    bool mbLineStartsLookedUp[2] = {false, false};

    std::map<int, ObjectDescription> mmPuzzleDescriptions;
    std::unordered_map<std::string, ObjectDescription> mmBuildingDescriptions;
    std::unordered_map<std::string, ObjectDescription> mmCastleDescriptions; // static pass

    std::vector<std::unique_ptr<PieceSetEntry>> mvPieceSetEntries; // owns the entries of the sets below
    PieceSets mmFarmPieceSets;
    PieceSets mmMinePieceSets;
    PieceSets mmSeaPieceSets;
    std::multimap<int, PieceSetEntry*> mmPieceSetEntriesByGroup;
    std::unordered_map<int, MineralDefinition> mmMinerals;

    std::unordered_map<int, std::unique_ptr<ResourceDefinition>> mmResources;
    std::unordered_map<int, std::unique_ptr<EntityDefinition>> mmEntities; // owns every entity
    std::unordered_map<int, EntityDefinition*> mmBuildings;
    std::unordered_map<int, EntityDefinition*> mmWorkers;
    std::unordered_map<int, EntityDefinition*> mmTools;
    std::multimap<int, EntityDefinition*> mmBuildingsBySecondId;
    std::unordered_map<int, std::unique_ptr<VillageDefinition>> mmVillages;
    std::unordered_map<int, std::unique_ptr<EndlessPresetDefinition>> mmEndlessPresets;
    // Owns every row's quest: a repeated id still sits in its set and group lists.
    std::vector<std::unique_ptr<RoyalQuestDefinition>> mvRoyalQuestStore;
    std::unordered_map<int, RoyalQuestDefinition*> mmRoyalQuests;
    std::unordered_map<int, RoyalQuestDefinition*> mmRoyalQuestsBySet;
    std::unordered_map<int, std::vector<RoyalQuestDefinition*>> mmRoyalQuestsByGroup;
    std::unordered_map<int, std::unique_ptr<CaravanDefinition>> mmCaravans;

    // Levels, rewards, chests, offers and the shop tables (static pass).
    void ClearProgressionAndShopTables();
    std::vector<LevelDefinition> mvLevels;
    std::map<int, KingdomLevelDefinition> mmKingdomLevels;
    std::unordered_map<int, DailyRewardDefinition> mmDailyRewards;
    std::unordered_map<int, AdRewardDefinition> mmAdRewards;
    using KeyPair = std::pair<int, int>;
    // Own every row's record, also those whose id an earlier row took: the key-pair maps and
    // the list of all collections still hold them.
    std::vector<std::unique_ptr<ChestDefinition>> mvChestStore;
    std::vector<std::unique_ptr<TreasureDefinition>> mvTreasureStore;
    std::vector<std::unique_ptr<CollectionDefinition>> mvCollectionStore;
    std::unordered_map<int, ChestDefinition*> mmChests;
    std::multimap<KeyPair, ChestDefinition*> mmChestsByKeyPair;
    std::unordered_map<int, TreasureDefinition*> mmTreasures;
    std::multimap<KeyPair, TreasureDefinition*> mmTreasuresByKeyPair;
    std::unordered_map<int, CollectionDefinition*> mmCollections;
    std::multimap<KeyPair, CollectionDefinition*> mmCollectionsByKeyPair;
    std::vector<CollectionDefinition*> mvAllCollections;
    std::unordered_map<int, LightDefinition> mmLights;
    std::map<int, std::unique_ptr<InAppDefinition>> mmInApps;
    std::map<int, InAppDefinition*> mmActiveInApps;
    std::map<int, std::map<int, PromoDefinition>> mmPromos;
    std::unordered_map<int, std::unique_ptr<BoosterDefinition>> mmBoosters;
    std::unordered_map<int, std::unique_ptr<TradeOfferDefinition>> mmTradeOffers;
    std::vector<TradeOfferDefinition*> mvTradeOffersInOrder;
    std::map<int, UpdatePopupDefinition> mmUpdatePopups;
    std::unordered_map<std::uint32_t, std::string> mmCredits;

    // The static pass.
    ColorTable mmColors;
    std::vector<const ColorDefinition*> mvUnlockedColors;
    ColorTable mmCoatColors;
    std::vector<const ColorDefinition*> mvUnlockedCoatColors;
    std::map<int, CrestDefinition> mmCrests;

    std::unordered_map<std::int32_t, std::unique_ptr<LandDefinition>> mmLands;
    std::unordered_map<std::int32_t, std::unique_ptr<LandSpotDefinition>> mmLandSpotsById; // owns the spots
    std::unordered_map<std::int32_t, LandSpotDefinition*> mmLandSpotsByKey;
    std::unordered_map<std::int32_t, LandSpotDefinition*> mmLandSpotsByVillage;
    std::unordered_map<std::int32_t, std::unique_ptr<CastleEntityDefinition>> mmCastleEntities;
    std::unordered_map<std::int32_t, std::vector<CastleEntityDefinition*>> mmCastleEntitiesByLand;
    // Normalised forbidden words by language code.
    std::unordered_map<std::int32_t, std::unordered_set<std::string>> mmBlacklists;
};
