#pragma once

#include "Foundation/MRWEventListener.h"
#include "Foundation/ISerializable.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CaravanChallengeManager;
class CaravanDefinition;
class ChallengeDefinition;
class ChallengeManagerInterface;
class EndlessChallengeManager;
class RoyalQuestDefinition;
class RoyalQuestProgress;
class RoyalQuestsManager;
class ServerQuestData;
class VillageChallengeManager;
class VillageDefinition;

// Owns the four challenge managers, keeps every challenge by id and routes queries and claims
// by category. The royal-quest calls reach the royal-quests manager only while royal quests and
// the server features are on.
class ChallengeManager : public MRWEventListener
{
public:
    static void Create();
    static ChallengeManager* GetInstance() { return spInstance; }
    static void Destroy();

    ~ChallengeManager() override;
    ChallengeManager(const ChallengeManager&) = delete;
    ChallengeManager& operator=(const ChallengeManager&) = delete;

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    void LoadEndlessChallenges();
    SaveLoadOperationStatus LoadCaravanChallenges();

    // False tells the loader to delete the record: null, type 21 or an id held already.
    bool AddChallenge(ChallengeDefinition* challenge);

    ChallengeManagerInterface* GetManagerForCategory(int category) const;
    void ClaimChallenge(ChallengeDefinition* challenge);
    int GetEndlessTier(int category, int village) const;
    int GetCompletedChallengeCount(int category, int village) const;
    int GetChallengeCount(int category, int village) const;
    int GetRemainingStoryChallengeCount(int category) const;
    int GetGenericPoolCount() const;
    ChallengeDefinition* FindChallengeById(int id) const;
    ChallengeDefinition* GetChallengeAt(int index, int category, int village) const;
    const std::vector<ChallengeDefinition*>* GetChallengeList(int category, int village) const;
    bool AreAllEndlessChallengesClaimed(int category, int village) const;
    int GetChallengeProgress(int id) const;
    void SerializeVillageChallenges(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator);
    SaveLoadOperationStatus DeserializeVillageChallenges(const rapidjson::Value& object);
    void SetCurrentVillage(VillageDefinition* village);
    std::vector<int> GetClaimableGenericChallengeIds() const;
    void ValidateChallenges(int category, int village);
    bool AreAllCaravanChallengesCompleted() const;
    CaravanDefinition* GetActiveCaravanDefinition() const;

    // Called by the profile when a piece is unlocked, and once after loading for all of them.
    void OnPuzzleUnlocked(int puzzleId);
    void SkipChallengesOfUnlockedPuzzles();

    // Royal-quest forwarders: with the gate closed each does nothing and answers its empty value.
    bool IsRoyalGateOpen() const;
    int SaveRoyalQuests();
    int LoadRoyalQuests();
    RoyalQuestDefinition* GetActiveRoyalQuestDefinition() const;
    RoyalQuestProgress* GetFirstOpenQuest() const;
    int GetRoyalQuestUserProgress() const;
    std::string GetRoyalQuestsUserID() const;
    RoyalQuestProgress* FindQuestProgress(std::string userId) const;
    void OnQuestStarted(std::string userId, const ServerQuestData* quest);
    void OnQuestJoined(std::string userId, const ServerQuestData* quest);
    void OnQuestRewardCollected(std::string userId, const ServerQuestData* quest);
    void OnQuestAbandoned(std::string userId, const ServerQuestData* quest);
    void MarkRoyalQuestSeen(std::string questId);
    void MarkQuestStillListed(std::string questId);
    void MarkQuestSeenOnTheList(std::string questId);
    void PruneSeenQuests();
    std::vector<RoyalQuestDefinition*> GetRolledQuestDefinitions() const;
    void RerollQuestsToBeStarted(int count);
    void RefreshRoyalQuests();
    const std::vector<ServerQuestData>* GetVisibleQuests() const;
    const ServerQuestData* GetRandomQuestAlmostFinished() const;
    const ServerQuestData* GetRandomQuestOneSpotLeft() const;
    const ServerQuestData* GetRandomQuestNotSeenOnTheList() const;
    void AddQuestJoinedToday();
    bool CanJoinMoreQuestsToday() const;
    int GetMaxQuestsJoinedDaily() const;
    int GetQuestsJoinedDailyCount() const;
    int GetQuestsLeftToday() const;
    int GetBuyMoreQuestsCost() const;
    bool BuyMoreQuestsPerDay();
    bool CanBuyMoreQuestsPerDay() const;
    std::uint64_t GetNextRefreshTime() const;

    VillageChallengeManager* GetVillageManager() const { return mpVillage; }
    EndlessChallengeManager* GetEndlessManager() const { return mpEndless; }
    CaravanChallengeManager* GetCaravanManager() const { return mpCaravan; }
    RoyalQuestsManager* GetRoyalQuestsManager() const { return mpRoyalQuests; }

private:
    ChallengeManager();

    // The royal-quests manager, or null with the gate closed.
    RoyalQuestsManager* royal() const;
    void MarkChallengesOfUnlockedPuzzle(int puzzleId);

    static ChallengeManager* spInstance;

    VillageChallengeManager* mpVillage = nullptr;
    EndlessChallengeManager* mpEndless = nullptr;
    CaravanChallengeManager* mpCaravan = nullptr;
    RoyalQuestsManager* mpRoyalQuests = nullptr;
    // Not owning: each record belongs to the manager of its category.
    std::map<int, ChallengeDefinition*> mmChallenges;
    // Accepted records of a category no manager holds (royal ones with the gate closed).
    std::vector<ChallengeDefinition*> mvUnowned;
};
