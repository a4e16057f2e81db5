#pragma once

#include <algorithm>

#include "Foundation/ISerializable.h"
#include "Progress/VillageItemRecord.h"

#include <rapidjson/document.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CastleEntityDefinition;
class ChallengeDefinition;
class CollectionDefinition;
class DailyRewardsManager;
class BaseEntity;
class EntityDefinition;
class InAppDefinition;
class LandDefinition;
class MRWEvent;
class PuzzleDefinition;
class ResearchUnlockListener;
class VillageDefinition;
struct CrestDefinition;
struct PromoDefinition;

namespace engine {
class Scene;
}

// What the profile asks of the screens above it; the application connects them. The popup hooks
// act on the given scene only when it is a game scene. Unset, nothing is shown or refreshed and
// no scene reads as a board scene.
struct ProfileHooks
{
    std::function<void(int mask, bool animated)> refreshTopBar;
    // The discovery popup of a granted piece; false when `scene` is no game scene.
    std::function<bool(engine::Scene* scene, PuzzleDefinition* piece)> showPieceDiscovery;
    std::function<void(engine::Scene* scene, int currency)> showMoreCurrency;
    std::function<void(engine::Scene* scene, int popupType)> hidePopup;
    std::function<void(engine::Scene* scene, int popupType, bool interactive)> setPopupInteractive;
    std::function<bool()> isBoardSceneRunning;
};

// One bonus drop of a village: kind 0 experience, 1 gold, 2 runes, 3 piece discovery,
// 4 influence, 5 tool.
struct RewardRecord
{
    int miKind = 0;
    int miId = 0;
    int miAmount = 0;
    int miForce = 0;
};

// The player's state for the whole run, saved as one entry. Saved members carry the names of
// their keys in the entry; run-time members the usual prefixes.
class Profile
{
public:
    static constexpr const char* kEntryName = "profile.mrw";
    static constexpr const char* kExperienceLeaderboardId = "korvalle2.experience";
    static constexpr const char* kDistanceLeaderboardId = "korvalle2.distance";
    // The smallest 32-bit value: matches every definition of an achievement key.
    static constexpr int kAnySubType = -2147483647 - 1;

    static void Create();
    static Profile* GetInstance() { return spInstance; }
    static void Destroy();
    bool IsProfileLoaded() const { return mbLoaded; }

    static void SetHooks(ProfileHooks hooks);
    static const ProfileHooks& GetHooks();

    void init();
    void Save();
    SaveLoadOperationStatus Serialize();
    SaveLoadOperationStatus Deserialize();
    // The text of the entry, as Serialize writes it (without the final zero byte).
    std::string BuildSaveText() const;
    // Reads a parsed entry; a document without "ProfileInfo" leaves the defaults.
    void Load(const rapidjson::Value& document);

    void ProcessAfterLoad();
    void UpdateAchievementCounters();
    void ApplyVersionFixes();
    // Sets the fresh-start flags from a short version text such as "1.4.2".
    void ApplyFreshStartVersion(const std::string& shortVersion);
    // A fresh profile started on a version whose minor number is above 13; not saved.
    bool IsNewVersionStart() const { return mbNewVersionStart; }

    // Post-load steps that the later groups of members fill in; each is called in its place.
    void EnsureDefaultVillages();
    void SetCurrentVillage(int villageId);
    void SetCurrentLand(LandDefinition* land);
    void AddWorkers(int workerId, int count);
    void InitEnabledVillageItems();
    void ProcessUnlockedObjectsAfterLoad();
    void ReapplyCollectionRewards();
    void RefreshUnlockedCrests();
    void RefreshAlmanacTabs();
    void ReportStartedVillages();
    void ReapplyNonConsumables();
    void UpdateDailyBundle(bool advance);
    void UpdateRateGameAndVersion();
    void RebuildEntityAvailability();
    void RefreshKingdomBuildingsHistory();
    void ApplyKingdomBuildingEffects();
    void UpdateNextKingdomBuilding();
    void ApplyFixFor1_4_0();
    void ApplyFixFor1_5_0();
    void ApplyLevelPromotions();
    // The buildings and locked flags kept in the saved village entries.
    void ReadSavedVillageFlags();
    // Every post-load step writes its name here, so the order can be checked.
    static std::function<void(const char*)>& StepRecorder();

    // Villages, history, names and marks: the reading operations of the entry.
    int GetVillageStatus(int villageId) const;
    void SetVillageStatus(int villageId, int status);
    void AddVillageToHistory(int villageId);
    // Kind 2 keeps its ids per village (-1: `CurrentVillage`); other kinds ignore the village.
    void AddNewlyUnlocked(int kind, int id, bool notify, int village);
    void AddLongChainCount(int puzzleId, int count);
    void SetKingdomResource(int resourceId, int quantity);
    void QueueImportantChallenge(int challengeId);
    void AddOneTimeChallengeToSkip(int challengeId);
    // Whether all five items of the collection were found.
    bool IsCollectionComplete(int collectionId) const;

    std::set<int> GetUsedVillageNameIds() const { return UsedVillagesNamesIds; }
    void AddUsedVillageNameId(int id) { UsedVillagesNamesIds.insert(id); }
    void ClearUsedVillageNameIds() { UsedVillagesNamesIds.clear(); }
    bool IsPuzzleUnlocked(int puzzleId) const { return UnlockedPuzzles.count(puzzleId) > 0; }
    bool IsResourceUnlocked(int resourceId) const { return UnlockedResources.count(resourceId) > 0; }
    // 0 not started, 1 researchable, 2 researched; pieces without an entry are not started.
    int GetPuzzleResearchedFor(const PuzzleDefinition* puzzle) const;
    int GetPuzzleResearched(int puzzleId) const;

    void InitAlmanacTabs();
    // Sets members 0 and 1 of an existing tab; the bottom bar is told to refresh in any case.
    void SetAlmanacTabStates(std::int32_t tab, bool first, bool second);
    void SetAlmanacTabState(std::int32_t tab, std::int32_t member, bool value, bool notify);
    bool GetAlmanacTabFlag(std::int32_t tab, std::int32_t member) const;

    // Experience and levels. ProcessExperiencePool answers 0 empty pool, 1 moved, 2 level-up,
    // 3 experience not allowed in the active village.
    void AddExperience(unsigned amount);
    int ProcessExperiencePool(float step);
    void UpdateLevelThresholds();
    // A village entered for the first time counts its experience from the start of the level.
    void StartExperienceAtCurrentLevel() { ExpCurrent = miCurrentLevelExperience; }
    double GetExperienceBonus(bool withTimedBonus) const;
    double GetFriendsExperienceBonus() const;
    void AddBonusExperience(double value);
    bool IsXPBonusActive() const;
    void AddXPBonusTime(int seconds);

    // Currencies by type: 1 gold, 2 runes, 3 influence (4 seconds of the timed bonus).
    void AddGold(int amount);
    void SetGold(int value);
    void AddRunes(int amount);
    void SetRunes(int value);
    void AddInfluence(int amount, bool delayed);
    bool ApplyDelayedInfluence();
    int GetCurrencyAmount(int type) const;
    // The gold less what an open entry popup holds back, in 64 bits so that no sum can wrap.
    long long GetAvailableGold() const { return static_cast<long long>(Gold) + miGoldAdjustment; }
    bool SpendCurrency(int type, int amount);
    void IncreaseCurrencyBy(int type, int amount);
    void GrantReward(const RewardRecord* record);
    // Opens the discovery popup of the piece on the running scene, queued when refused.
    void GrantPackage(int puzzleId);
    void GrantToolFromBonus(int toolId, int amount, bool force);
    bool CanShowLeaderboardsIcon() const;
    bool CanUseFriendFeatures() const;
    void SpeedUpDailyReward();
    void CollectRandomCollectionItem();
    // Resources counted per collected board piece: times 10 when set, else 1.
    void SetResourceMultiplierEnabled(bool on);
    void UnlockAllCrests();
    void ReportExperienceToLeaderboards();
    void ReportDistanceToLeaderboards();

    // What the villages read and change.
    int GetFreeWorkers() const { return FreeWorkers; }
    // The count never goes below 0.
    void ChangeFreeWorkerCount(int amount);
    int GetInfluence() const { return static_cast<int>(Influence); }
    int GetMaxInfluence() const { return static_cast<int>(MaxInfluence); }
    bool IsInfluenceUnlocked() const { return InfluenceUnlocked; }
    int GetLevel() const { return Level; }
    // The experience at which the current level starts.
    unsigned GetCurrentLevelExperience() const { return miCurrentLevelExperience; }
    int GetLevelIncrease() const { return ActiveVillageLevelIncrease; }
    void AddToResourceTotal(int amount) { ResourcesCountInCurrentVillage += amount; }
    int GetResourceTotal() const { return ResourcesCountInCurrentVillage; }
    // False when the tool was unlocked already.
    bool UnlockTool(int toolId);
    bool IsToolUnlocked(int toolId) const { return Tools.count(toolId) > 0; }
    // Never below 0.
    void AddTools(int toolId, int amount);
    // Tools take the table's counts; workers are hired up to them (their effects apply); other
    // ids are logged and left.
    void CopyStartingTable(const std::map<int, int>& table);
    int GetToolCount(int toolId) const;
    bool HasWorker(int workerId) const { return Workers.count(workerId) > 0; }
    int GetWorkerCount(int workerId) const;
    // The balance of the currency the entity is priced in.
    // The balance of the currency a resource (or any priced record) is paid in; 0 for null.
    int GetCurrencyAmountFor(const BaseEntity* resource) const;
    bool SpendCurrencyFor(const BaseEntity* resource, int amount);

    // Villages, the kingdom's name and buildings, entity availability and queued challenges.
    void SetActiveCaravan(int caravanId) { ActiveCaravan = caravanId; }
    // The level value of the last active village's definition; 0 without one.
    int GetLastActiveVillageLevel() const;
    int CountActiveVillages() const;
    int CountStartedVillages() const;
    std::vector<int> GetStartedVillages() const;
    // The newest village of the history with the status; -1 when none.
    int GetLastVillageWithStatus(int status) const;
    std::string GetVillageName(int villageId) const;
    // An empty name removes the village's name.
    void SetVillageName(int villageId, const std::string& name);
    std::string GetKingdomName() const;
    std::string GetDefaultKingdomName() const;
    void CountBuildingBuilt(int villageId, int buildingId);
    // 0 without a base entry; the extra entry may lower it, never below 0.
    int GetEntityAvailability(int entityId) const;
    void RaiseEntityBaseAvailability(int entityId, int value);
    void AddEntityExtraAvailability(int entityId, int amount);
    void AddExtraAvailabilityToAll(int amount);
    // Keeps `mvEnabledEndlessPresets` ascending and free of repeats.
    void SetEndlessPresetEnabled(int presetId, bool enabled);
    // False only while an active village of type 1 lacks entity 3 (the second check: 68).
    bool CheckActiveVillageState() const;
    bool CheckActiveVillageSecondState() const;
    // The first queued challenge of the village that the challenge manager knows; null when none.
    ChallengeDefinition* TakeQueuedImportantChallenge(const VillageDefinition* village);
    bool IsOneTimeChallengeSkipped(int challengeId) const;
    // Receives the started villages after loading, so their in-app offers can be made available;
    // unset: nobody listens yet.
    static std::function<void(const std::vector<int>&)>& StartedVillagesHook();

    // The kingdom's resources and buildings. Resource 32 without an entry is the influence.
    int GetKingdomResourceQuantity(int resourceId) const;
    void ChangeKingdomResourceQuantity(int resourceId, int change, bool notify);
    void AddKingdomResourceQuantity(int resourceId, int amount);
    void PayKingdomBuilding(const CastleEntityDefinition* castle);
    void AddKingdomBuilding(int castleEntityId);
    // What the next kingdom building still needs of the resource; never below 0.
    int GetResourceShortfall(int resourceId) const;
    bool CanAffordNextKingdomBuilding() const;
    // Runs the village's actions of every kingdom building placed.
    void ApplyKingdomBuildingsToVillage(int villageId);

    // Crests.
    bool IsCrestUnlocked(int crestId) const { return UnlockedCrests.count(crestId) > 0; }
    // Ascending ids; unlocked ids without a definition are left out.
    std::vector<const CrestDefinition*> GetUnlockedCrestDefinitions() const;
    bool AreAllVillagesAtLeastStatus3() const;
    // Up to three locked crests of kind 1, drawn at random, once every village is completed.
    std::vector<const CrestDefinition*> GetCrestOffers() const;

    // Workers and tools. A worker's effects live in the shared definitions, so they are applied
    // again on every start; a negative count lowers the number and leaves the effects applied.
    // False for an effect type that workers do not have.
    bool ApplyWorkerEffect(int type, float first, float second);
    int GetTotalWorkerCount() const;
    int GetPortalWorkerBonus() const;
    bool IsToolUnlockedFast(int toolId) const { return IsToolUnlocked(toolId); }
    void SetToolCount(int toolId, int value) { ToolMap[toolId] = value; }
    void SetToolMap(const std::map<int, int>& tools) { ToolMap = tools; }
    int GetTotalToolCount() const;

    // Unlocks, research, collections, crests and long chains.
    // True when the piece was new; it must have a definition.
    bool UnlockPuzzle(int puzzleId, bool alsoUnlockResource);
    // True when the resource was new; -1 is never one.
    bool UnlockResource(int resourceId, bool alsoUnlockPuzzle);
    void MakeResourceVisible(int resourceId) { VisibleResources.insert(resourceId); }
    bool IsResourceVisible(int resourceId) const { return VisibleResources.count(resourceId) > 0; }
    bool CompleteUnlockPuzzleChallenge(int challengeId);
    bool IsUnlockPuzzleChallengeCompleted(int challengeId) const { return CompletedUnlockPuzzleChallenges.count(challengeId) > 0; }
    int CountUnlockedPuzzlesOfKind4() const;
    int CountUnlockedPuzzlesOfKinds1to3() const;
    void SetPuzzleResearched(int puzzleId, int state) { ResearchedPuzzles[puzzleId] = state; }
    void SetPuzzleResearchedFor(const PuzzleDefinition* puzzle, int state);
    // -1 without an entry.
    int GetPuzzleResearchProgress(const PuzzleDefinition* puzzle) const;
    void SetPuzzleResearchProgress(int puzzleId, int value) { PuzzleResearchProgress[puzzleId] = value; }
    void SetPuzzleResearchProgressFor(const PuzzleDefinition* puzzle, int value);
    // Completes the research (and saves) once the progress reaches the piece's research value.
    void AddPuzzleResearchProgress(const PuzzleDefinition* puzzle, int amount);
    void UnlockCollection(int collectionId);
    // `itemIndex` is 0 to 4; finding the last item announces the completed collection.
    void SetCollectionItemFound(int collectionId, int itemIndex, bool found);
    bool IsCollectionItemFound(int collectionId, int itemIndex) const;
    int CountFoundItems(int collectionId) const;
    // A random item not found yet; -1 when all are.
    int GetRandomMissingItem(int collectionId) const;
    void FindRandomCollectionItem();
    // A random unlocked, incomplete collection of the chest number and board mode that the
    // current village offers; null when there is none.
    CollectionDefinition* GetRandomTreasureCollection(int chestNumber, int boardMode) const;
    bool IsCollectionRewardTaken(int collectionId) const;
    void SetCollectionRewardTaken(int collectionId, bool value);
    void UnlockCrest(int crestId) { UnlockedCrests.insert(crestId); }
    int GetLongChainCount(int puzzleId) const;
    bool IsLongChainGoalReached(int puzzleId) const;
    // True when a counter was removed.
    bool RemoveLongChainCounter(int puzzleId);
    // Whether the running scene is a board scene: the hooks' `isBoardSceneRunning`.
    static std::function<bool()>& BoardSceneRunningHook();

    // Almanac tabs and new-item marks. Kind 2 counts its marks per village (-1: `CurrentVillage`);
    // kinds 5 and 10 never carry marks.
    void SetAlmanacTabMembers(std::int32_t tab, const std::vector<std::int32_t>& members, bool value, bool notify);
    bool IsAnyAlmanacTabFlagSet(std::int32_t member) const;
    void RemoveNewlyUnlocked(int kind, int id, bool notify, int village);
    bool IsNewlyUnlocked(int kind, int id, int village) const;
    void RemoveNewlyUnlockedChallengesOfVillage(int village);
    void IncreaseAlmanacMark(int kind, int amount, int village);
    // A decrease by more than the count leaves 0.
    void DecreaseAlmanacMark(int kind, int amount, int village);
    void SetAlmanacMark(int kind, int count, int village);
    int GetAlmanacMark(int kind, int village) const;
    int GetAlmanacMarksSum(const std::vector<int>& kinds, int village) const;
    int GetAlmanacMarksTotal(int village) const;
    // The kinds the almanac button shows marks of, in the order it asks for them.
    std::vector<int> GetAlmanacKindsWithMarks() const;

    // In-app purchases. The store's results, restores, rune purchases and a board's replay after
    // an undo all come here; `message` is the store's error text and is not shown.
    void HandleInAppTransaction(bool success, bool restored, bool replayed, InAppDefinition* offer,
                                const std::string& message);
    // The events the effects produce; none is sent.
    std::vector<std::unique_ptr<MRWEvent>> ApplyBundleContents(const InAppDefinition* offer);
    // Also marks the mode-3 offers with the same contents.
    void MarkNonConsumablePurchased(int offerId);
    bool IsNonConsumablePurchased(int offerId) const { return PurchasedNonConsumableIAPs.count(offerId) > 0; }
    void MarkBundleUsed(int offerId, bool refresh);
    // Opens the pages of the free offers; unset: the application opens them.
    static std::function<bool(const std::string&)>& OpenURLHook();
    // Those pages, settings of the build.
    static const char* const kSocialAppUrl;
    static const char* const kSocialPageUrl;
    static const char* const kMicroblogPageUrl;
    static const char* const kRatePageUrl;
    static const char* const kOtherGamePageUrl;

    // Shop offer lists, computed on every call. Offers belong to the configuration.
    // Applies the level promotions' availability overrides to the offers it walks.
    std::vector<InAppDefinition*> GetCurrentOffers() const;
    std::vector<InAppDefinition*> GetStoreProducts() const;
    // Forgets the seen marks of offers that are no longer special.
    std::vector<InAppDefinition*> GetSpecialOffers();
    // Non-empty only once per change of the special offers.
    std::vector<InAppDefinition*> GetUnseenSpecialOffers();
    bool HasSpecialOfferToShow();
    bool ShouldShowSpecialOffer(int offerId) const;
    void MarkSpecialOfferSeen(int offerId);
    std::vector<InAppDefinition*> GetPrivateOffers() const;
    std::vector<InAppDefinition*> GetUnseenPrivateOffers() const;
    InAppDefinition* FindBundleWithEffect(int effect) const;
    void SetCurrentBundleIndeces(std::vector<int> ids);
    // False when either list is empty.
    static bool AreBundleListsEqual(const std::vector<int>& first, const std::vector<int>& second);
    // Larger order first; false when either is missing.
    static bool CompareOffersByOrder(const InAppDefinition* first, const InAppDefinition* second);
    // Restarts the daily bundle rotation; the bought bundles stay bought unless `forgetUsed`.
    void ResetBundleIndeces(bool forgetUsed);

    // Small services.
    // True for a new best score of the board.
    bool SetBoardHighscore(int boardId, int score);
    void SetVillageItemEnabled(int itemId, bool on);
    std::vector<VillageItemRecord> GetEnabledVillageItems(int villageId) const;
    // "@$" and a digit n, first occurrence only, become village n's name.
    std::string ReplaceVillageNamePlaceholder(const std::string& text) const;
    void CountRewardAdWatched();
    // The rating popup calls it with false each time it opens.
    void RecordRateGamePromptShown(bool flag);
    void MarkUpdatePopupSeen(int popupId);
    bool IsUpdatePopupSeen(int popupId) const { return SeenUpdatePopups.count(popupId) > 0; }
    void AddSeenFriends(const std::vector<std::string>& friends);
    bool AreDailyRewardsUnlocked() const;
    bool IsDailyAlternativeRewardTaken(int rewardId) const;
    // Offered only once daily rewards are unlocked.
    void TryShowDailyRewardPopup();
    // The cycle day offered next; 0 without the manager.
    int GetDailyRewardDay() const;
    // -1 without the manager.
    int GetNextDailyAlternativeRewardDay() const;
    void OpenDailyRewardWindowNow();
    // The village item records of a village (-1: of every village), in the configuration's order;
    // unset: there are none.
    static std::function<std::vector<VillageItemRecord>(int villageId)>& VillageItemsHook();

    // Whether the active village lets the player earn experience; its ruleset answers once
    // the boards exist. Unset: allowed.
    static std::function<bool(const VillageDefinition*)>& ExperienceAllowedHook();
    // Whether an offer's graphics show all of its contents; unset: they do.
    static std::function<bool(const InAppDefinition*)>& InAppGraphicsHook();
    // Lets a test make Serialize fail; unset: it never does.
    static std::function<bool()>& SerializeFailureHook();

    // Saved members, in the entry's order.
    bool ShowLeaderboardsIcon = false; // also written as "CanShowLeaderboardsIcon"
    unsigned TotalDistanceTraced = 0;
    bool IsFreshStart = true;
    int Gold = 0;
    int Runes = 0;
    int WipeoutPlayCount = 0;
    unsigned Influence = 0;
    unsigned MaxInfluence = 0;
    unsigned DelayedInfluence = 0;
    int LastActiveVillageID = -1;
    int ActiveVillageLevelIncrease = 0;
    int CurrentVillage = -1;
    int CurrentLand = -1;
    int CurrentBoard = -1;
    bool PlayerOnKingdom = false;
    bool PlayerOnCaravan = false;
    int ActiveCaravan = -1;
    int ObstacleIndex = -1;
    bool GoldUnlocked = false;
    bool RunesUnlocked = false;
    bool InfluenceUnlocked = false;
    bool InAppsUnlocked = true;
    bool SharingUnlocked = false;
    int WorkersFromPortalCount = 0;
    // The no-ad dialog was shown since the ad marker last came back. Not saved.
    bool NoAdDialogShown = false;
    bool SeenEndOfPlaytest = false;
    int WatchedRewardAds = 0;
    int WatchedRewardAdsToday = 0;
    int DayOfTheYear = 0;
    bool DefeatedPirateBoss = false;
    bool IsLastActiveVillageLocked = false;
    bool HasAppliedFixVersion1_3_0 = false;
    bool HasAppliedFixVersion1_4_0 = false;
    bool HasAppliedFixVersion1_5_0 = false;
    bool HasAppliedFixVersion1_4_0_1 = false;
    std::pair<double, double> CurrentVillagePosition{158.0, 497.0};
    int FreeWorkers = 0;
    std::string CoatIconName = "coat_kvlogo.png";
    std::array<int, 3> CoatLeftColor{0, 0, 0};
    std::array<int, 3> CoatRightColor{0, 0, 0};
    bool MandatoryRuneCollected = false;
    std::map<int, int> Workers;
    std::map<int, int> ToolMap;
    std::set<int> Tools;
    std::vector<int> ChangedPuzzles;
    std::map<int, int> Villages;
    std::vector<int> VillagesHistory;
    std::map<int, std::string> VillagesNames;
    int Level = 1;
    unsigned ExpCurrent = 0;
    unsigned ExpPool = 0;
    std::uint64_t ExpTotal = 0;
    int KingdomLevel = 1;
    std::string KingdomName;
    std::map<int, int> BuildingsBuiltByPlayerCountersPerVillage;
    std::map<int, int> BuildingsBuiltByPlayerCountersPerID;
    std::map<int, int> BoardHighscore;
    std::map<int, bool> CollectionRewardStatus;
    std::set<int> UnlockedResources;
    std::set<int> VisibleResources;
    std::set<int> CompletedUnlockPuzzleChallenges;
    std::set<int> UnlockedPuzzles;
    std::set<int> UnlockedCollections;
    std::map<int, std::array<bool, 5>> FoundCollectionItems;
    std::map<int, int> ResearchedPuzzles;
    std::map<int, int> PuzzleResearchProgress;
    std::set<int> UsedVillagesNamesIds;
    std::map<int, std::set<int>> NewlyUnlockedObjects;    // kind -> ids
    std::map<int, std::set<int>> NewlyUnlockedChallenges; // village -> challenge ids
    int ConstructionsInAllVillagesCount = 0;
    int ConstructionsInAllLandsCount = 0;
    int ResourcesCountInCurrentVillage = 0;
    bool PayUser = false;
    double InappsValueSum = 0.0;
    int InAppPurchasesBalance = 0;
    // Per tab: open / new / something to collect / spare.
    std::map<std::int32_t, std::array<bool, 4>> UnlockedAlmanacTabs;
    std::array<bool, 4> InAppOneTimeOffers{false, false, false, false};
    std::vector<int> QueuedImportantChallengesIDs;
    std::vector<int> OneTimeChallengesToBeSkippedIDs;
    int DailyIAPIndex = -1;
    int DailyIAPDay = -1;
    int CurrentInApp = -1;
    int RateGameDelay = 0;
    int RateGameReminderCount = 0;
    bool ShowRateGamePopup = false;
    std::string PreviousGameVersionString;
    std::vector<int> CurrentBundleIndeces;
    std::vector<int> UsedBundleIndeces;
    std::set<int> AlreadySeenSpecialOffers;
    const PromoDefinition* PreviousGlobalLevelPromo = nullptr;
    const PromoDefinition* PreviousLevelPromo = nullptr; // village and local level
    std::map<int, int> KingdomResources;
    std::set<int> PurchasedNonConsumableIAPs;
    bool PlayerSex = false;
    bool ShouldSpawnTutorialMorpher = true;
    std::map<int, int> LongChainsCounters;
    int IsPortalBuiltInAnyVillage = -1;
    int IsSettlementBuiltInSecondVillage = -1;
    std::vector<int> PreviousActiveFarmPuzzles;
    std::set<int> SeenUpdatePopups;
    std::vector<int> KingdomBuildingsHistory; // kept ascending
    std::vector<std::string> FriendList;
    std::vector<std::string> SeenFriendsList;
    std::set<int> UnlockedCrests;
    const CrestDefinition* CurrentCrest = nullptr;
    int CurrentXPBonusBoost = -1;

    // Run-time members.
    bool mbLoaded = false;
    int miGoldAdjustment = 0;
    int miRunesAdjustment = 0;
    VillageDefinition* mpActiveVillage = nullptr;
    LandDefinition* mpCurrentLand = nullptr;
    std::map<int, int> mmEntityBaseAvailability;
    std::map<int, int> mmEntityExtraAvailability;
    std::map<int, int> mmPendingWorkers;
    std::map<int, int> mmAlmanacMarks;
    std::map<int, int> mmAlmanacChallengeMarks;
    unsigned miNextLevelExperience = 0;
    unsigned miCurrentLevelExperience = 0;
    double mfBonusExperience = 0.0;
    int miCompletedVillagesCount = 0;
    int miAlmanacMode = 2;
    ResearchUnlockListener* mpResearchUnlockListener = nullptr;
    InAppDefinition* mpCurrentBundle = nullptr;
    bool mbHasNewSpecialOffers = true;
    bool mbRestoreRequested = false;
    bool mbRateGameDue = false;
    bool mbGameUpdated = false;
    int miExtraGenericChallengeSlots = 0;
    int miBonusDropSpeedFactor = 1;
    int miToolAvailabilityMultiplier = 1;
    int miCaravanTravelsInProgress = 0;
    bool mbVillageDialogShown = false;
    bool mbFreshStartFrom1_4 = false;
    bool mbFreshStartFrom1_5 = false;
    bool mbNewVersionStart = false;
    CastleEntityDefinition* mpNextKingdomBuilding = nullptr;
    DailyRewardsManager* mpDailyRewardsManager = nullptr;
    std::vector<int> mvEnabledVillageItems;
    int miResourceMultiplier = 1;
    std::vector<int> mvDefaultVillages;
    // Endless presets that scripted actions enabled, ascending. Not saved: the kingdom's
    // buildings run their actions again on every start.
    std::vector<int> mvEnabledEndlessPresets;
    // Every piece the player has found, in finding order.
    std::vector<int> mvPuzzleCollection;
    // Where the player met the promotion on show; the popup factory writes it.
    std::string msPromoSource;

    ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

private:
    Profile();

    static Profile* spInstance;
};
