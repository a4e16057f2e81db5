#pragma once

#include "Progress/ChallengeManagerInterface.h"
#include "Progress/HeldChallengeList.h"

#include <cstdint>
#include <string>
#include <vector>

class ChallengeManager;
class RoyalQuestDefinition;
class RoyalQuestProgress;
class ServerQuestData;

// The server-backed royal quests. For now it links the royal challenges to their quest
// definitions and holds them; no quest is played yet, so every query answers empty.
class RoyalQuestsManager : public ChallengeManagerInterface
{
public:
    explicit RoyalQuestsManager(ChallengeManager* owner) : mpOwner(owner) {}

    ChallengeManagerType GetManagerType() const override { return kChallengeManagerTypeRoyalQuests; }
    void AddChallenge(ChallengeDefinition* challenge) override;
    ChallengeDefinition* GetChallengeById(int id) const override;
    ChallengeDefinition* GetChallenge(int index, int category, int village) const override;
    const std::vector<ChallengeDefinition*>* GetChallengeList(int /*category*/, int /*village*/) const override
    {
        return &mvActiveChallenges;
    }
    void ClearNewlyUnlockedMarks() override {}

    // Nothing is written until quests are played; the asks are counted.
    int Save()
    {
        ++miSaveRequests;
        return 0;
    }
    int GetSaveRequestCount() const { return miSaveRequests; }
    int Load() { return 0; }
    int GetChallengeProgress(int /*challengeId*/) const { return -1; }
    // The quest the player plays now; set while one runs.
    RoyalQuestDefinition* GetFirstOpenQuestDefinition() const { return mpFirstOpenQuestDefinition; }
    RoyalQuestProgress* GetFirstOpenQuest() const { return nullptr; }
    int GetUserProgress() const { return 0; }
    std::string GetUserID() const { return msLastPlayingUserID; }
    // The player's server id, learnt when the quests are refreshed.
    void SetUserID(const std::string& id) { msLastPlayingUserID = id; }
    RoyalQuestProgress* FindQuestProgress(const std::string& /*userId*/) const { return nullptr; }
    void OnQuestStarted(const std::string& /*userId*/, const ServerQuestData* /*quest*/) {}
    void OnQuestJoined(const std::string& /*userId*/, const ServerQuestData* /*quest*/) {}
    void OnQuestRewardCollected(const std::string& /*userId*/, const ServerQuestData* /*quest*/) {}
    void OnQuestAbandoned(const std::string& /*userId*/, const ServerQuestData* /*quest*/) {}
    void MarkQuestSeen(const std::string& /*questId*/) {}
    void MarkQuestStillListed(const std::string& /*questId*/) {}
    void MarkQuestSeenOnTheList(const std::string& /*questId*/) {}
    void PruneSeenQuests() {}
    std::vector<RoyalQuestDefinition*> GetRolledQuestDefinitions() const { return {}; }
    void RerollQuestsToBeStarted(int /*count*/) {}
    void RefreshRoyalQuests() {}
    const std::vector<ServerQuestData>* GetVisibleQuests() const { return nullptr; }
    const ServerQuestData* GetRandomQuestAlmostFinished() const { return nullptr; }
    const ServerQuestData* GetRandomQuestOneSpotLeft() const { return nullptr; }
    const ServerQuestData* GetRandomQuestNotSeenOnTheList() const { return nullptr; }
    void AddQuestJoinedToday() { ++miQuestsJoinedDailyCount; }
    bool CanJoinMoreQuestsToday() const { return miQuestsJoinedDailyCount < GetMaxQuestsJoinedDaily(); }
    int GetMaxQuestsJoinedDaily() const;
    int GetQuestsJoinedDailyCount() const { return miQuestsJoinedDailyCount; }
    int GetBuyMoreQuestsCost() const;
    bool BuyMoreQuestsPerDay() { return false; }
    bool IsBoughtMoreQuestsPerDay() const { return mbBoughtMoreQuestsPerDay; }
    std::uint64_t GetNextRefreshTime() const { return muNextRefreshTime; }

    RoyalQuestDefinition* mpFirstOpenQuestDefinition = nullptr;

protected:
    bool OnEvent(const MRWEvent& /*event*/) override { return false; }
    void RegisterManagerEvents() override;

private:
    ChallengeManager* mpOwner;
    // Every record handed over, also those no quest definition took.
    HeldChallengeList mHanded;
    std::vector<ChallengeDefinition*> mvRoyalChallenges;
    std::vector<ChallengeDefinition*> mvActiveChallenges;
    std::string msLastPlayingUserID;
    int miQuestsJoinedDailyCount = 0;
    bool mbBoughtMoreQuestsPerDay = false;
    std::uint64_t muNextRefreshTime = 0;
    int miSaveRequests = 0;
};
