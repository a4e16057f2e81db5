#pragma once

#include "Foundation/ISerializable.h"
#include "Online/ServerQuestData.h"
#include "Progress/ChallengeManagerInterface.h"
#include "Progress/HeldChallengeList.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ChallengeManager;
class RoyalQuestDefinition;
class RoyalQuestProgress;
class RoyalQuestServer;

// The royal quests played with friends through the game server: which definitions may be
// offered and which were rolled, the player's quests, the daily join allowance and the list the
// royal quests tab shows. Saved in the cache archive when the challenge manager asks.
class RoyalQuestsManager : public ChallengeManagerInterface
{
public:
    static const char* const kSaveName;
    // The in-memory action that waits for the daily reset.
    static constexpr int kDailyResetActionTag = 1234;
    // Seconds after the start of a UTC day at which the daily count resets.
    static constexpr std::uint64_t kDailyResetSecond = 79200;

    // The game server's side; not owned. Without one the server calls do nothing and the
    // caches read empty.
    static void SetServer(RoyalQuestServer* server);
    static RoyalQuestServer* GetServer();

    explicit RoyalQuestsManager(ChallengeManager* owner);
    ~RoyalQuestsManager() override;
    RoyalQuestsManager(const RoyalQuestsManager&) = delete;
    RoyalQuestsManager& operator=(const RoyalQuestsManager&) = delete;

    ChallengeManagerType GetManagerType() const override { return kChallengeManagerTypeRoyalQuests; }
    void AddChallenge(ChallengeDefinition* challenge) override;
    ChallengeDefinition* GetChallengeById(int id) const override;
    ChallengeDefinition* GetChallenge(int index, int category, int village) const override;
    const std::vector<ChallengeDefinition*>* GetChallengeList(int /*category*/, int /*village*/) const override
    {
        return &mvActiveChallenges;
    }
    void ClearNewlyUnlockedMarks() override {}

    int Save();
    // 0 when read or read already, 1 missing or empty, 3 unparsable.
    int Load();
    int GetChallengeProgress(int challengeId) const;
    RoyalQuestDefinition* GetFirstOpenQuestDefinition() const;
    RoyalQuestProgress* GetFirstOpenQuest() const;
    int GetUserProgress() const;
    // The server's id of the player, else the one last played under.
    std::string GetUserID() const;
    void SetUserID(const std::string& id) { msLastPlayingUserID = id; }
    // True when `a` is listed before `b`: quests without an owner, then the player's own, then
    // those whose owner has no id, then the friends'; inside each, goal reached, then over,
    // then joinable first, and the quest id breaks ties. A strict weak order.
    bool CompareQuests(const ServerQuestData& a, const ServerQuestData& b) const;
    RoyalQuestProgress* FindQuestProgress(const std::string& ownerId) const;
    void OnQuestStarted(const std::string& userId, const ServerQuestData* quest);
    void OnQuestJoined(const std::string& userId, const ServerQuestData* quest);
    void OnQuestRewardCollected(const std::string& userId, const ServerQuestData* quest);
    void OnQuestAbandoned(const std::string& userId, const ServerQuestData* quest);
    // The player left a board: the open quests report what was played and are done with.
    void OnBoardExited();
    void MarkQuestSeen(const std::string& questId) { mSeenQuestsNotifications.insert(questId); }
    void MarkQuestStillListed(const std::string& questId) { mStillListed.insert(questId); }
    void MarkQuestSeenOnTheList(const std::string& questId) { mSeenOnTheList.insert(questId); }
    void PruneSeenQuests();
    std::vector<RoyalQuestDefinition*> GetRolledQuestDefinitions() const;
    void RerollQuestsToBeStarted(int count);
    void RefreshRoyalQuests();
    const std::vector<ServerQuestData>* GetVisibleQuests() const { return &mvVisible; }
    const ServerQuestData* GetRandomQuestAlmostFinished() const;
    const ServerQuestData* GetRandomQuestOneSpotLeft() const;
    const ServerQuestData* GetRandomQuestNotSeenOnTheList() const;
    void AddQuestJoinedToday() { ++miQuestsJoinedDailyCount; }
    bool CanJoinMoreQuestsToday() const { return miQuestsJoinedDailyCount < GetMaxQuestsJoinedDaily(); }
    int GetMaxQuestsJoinedDaily() const;
    int GetQuestsJoinedDailyCount() const { return miQuestsJoinedDailyCount; }
    int GetBuyMoreQuestsCost() const;
    bool BuyMoreQuestsPerDay();
    bool IsBoughtMoreQuestsPerDay() const { return mbBoughtMoreQuestsPerDay; }
    void ResetQuestsJoinedDailyIfPossible();
    std::uint64_t GetNextRefreshTime() const { return muNextRefreshTime; }

    const std::vector<std::unique_ptr<RoyalQuestProgress>>& GetQuestProgress() const { return mvProgress; }
    const std::vector<int>& GetRolledQuestIds() const { return mvRolledQuestsToBeStarted; }
    const std::vector<int>& GetUsedQuestIds() const { return mvUsedQuestsIDs; }
    bool IsOfferable(const RoyalQuestDefinition* definition) const;
    std::size_t GetOfferableCount() const { return mOfferable.size(); }
    const std::set<std::string>& GetSeenQuestsNotifications() const { return mSeenQuestsNotifications; }

protected:
    bool OnEvent(const MRWEvent& event) override;
    void RegisterManagerEvents() override;

private:
    struct ById
    {
        bool operator()(const RoyalQuestDefinition* a, const RoyalQuestDefinition* b) const;
    };

    static bool Enabled();
    void DropRecordOwnedLike(const ServerQuestData& quest);
    void AddRecord(const std::string& userId, const ServerQuestData& quest, bool finishedPlaying);
    void RebuildActiveChallenges();
    void OnPuzzlesCollected(const MRWEvent& event);
    void OnOwnQuestRefreshed(bool success);
    void OnFriendsQuestsRefreshed(bool success);
    // A quest received from the server: its state brought up to date, and finished on the
    // server when that made it end.
    void Synchronise(ServerQuestData& quest);
    // Re-sends what the server has not applied of the local copy.
    void Synchronise(const ServerQuestData& server, const ServerQuestData& merged);
    void PostFinishNoticeWhenDue(const ServerQuestData& quest);
    const ServerQuestData* PickRandom(int filter) const;
    std::string Write() const;
    void Read(const rapidjson::Value& root);

    ChallengeManager* mpOwner;
    // Every record handed over, also those no quest definition took.
    HeldChallengeList mHanded;
    std::vector<ChallengeDefinition*> mvRoyalChallenges;
    std::vector<ChallengeDefinition*> mvActiveChallenges;
    std::vector<std::unique_ptr<RoyalQuestProgress>> mvProgress;
    std::set<RoyalQuestDefinition*, ById> mOfferable;
    bool mbLoaded = false;
    std::unique_ptr<ServerQuestData> mpOwnServerQuest;
    std::vector<ServerQuestData> mvFriendsQuests;
    std::vector<int> mvRolledQuestsToBeStarted;
    std::vector<int> mvUsedQuestsIDs;
    std::set<std::string> mSeenQuestsNotifications;
    std::set<std::string> mStillListed;
    std::string msLastPlayingUserID;
    int miQuestsJoinedDailyCount = 0;
    bool mbBoughtMoreQuestsPerDay = false;
    std::uint64_t muNextRefreshTime = 0;
    bool mbOwnQuestReceived = false;
    std::vector<ServerQuestData> mvVisible;
    std::set<std::string> mSeenOnTheList;
};
