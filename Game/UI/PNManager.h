#pragma once

#include "Foundation/MRWEventListener.h"
#include "UI/Notification.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ChallengeDefinition;
class KVScene;
class PopupData;
struct AchievementDefinition;

// What the banner queue asks of the managers, the profile, the configuration and of the banner
// classes built elsewhere; those connect here. Unset functions read as: no challenge or
// achievement known, switches off, nothing to collect, and no banner for the type.
struct PNManagerHooks
{
    std::function<ChallengeDefinition*(std::int32_t id)> findChallenge;
    std::function<ChallengeDefinition*(std::int32_t id)> findEndlessChallenge;
    std::function<bool(const ChallengeDefinition* challenge)> isVillageChallenge;
    std::function<std::int32_t(const ChallengeDefinition* challenge)> getChallengeState;
    // Finished story and generic challenges of the current village.
    std::function<std::int32_t()> getCompletedVillageChallengeCount;

    std::function<std::vector<std::int32_t>()> getAchievementsToAnnounce;
    std::function<AchievementDefinition*(std::int32_t id)> findAchievement;

    std::function<bool()> canShowLeaderboardsIcon;
    std::function<bool()> presentsEnabled;
    std::function<bool()> royalQuestsEnabled;
    std::function<bool()> serverEnabled;
    // Sender ids of the new presents, in any order and possibly repeated.
    std::function<std::vector<std::string>()> getNewPresentSenders;
    std::function<void(std::int32_t tab, std::int32_t slot, bool value)> setAlmanacTabState;
    std::function<void()> saveProfile;
    // The current left tab of an open almanac popup.
    std::function<std::int32_t(engine::Node* almanacPopup)> getAlmanacLeftTab;

    // Banner builders in place of the banner classes (tests use them); each returns an
    // autoreleased banner or null. The payload stays the queue's.
    std::function<Notification*(NotificationType type, PopupData* data)> buildBanner;
    std::function<Notification*(AchievementDefinition* achievement)> buildAchievementBanner;
};

// The queue of banners and dialogs, shown one at a time by priority in the current scene.
class PNManager : public MRWEventListener
{
public:
    static constexpr NotificationType kNotificationWorkerBought = 1000;
    static constexpr NotificationType kNotificationAchievement = 1001;
    static constexpr NotificationType kNotificationResearchComplete = 1002;
    static constexpr NotificationType kNotificationChallenge = 1003;
    static constexpr NotificationType kNotificationChallengeSilent = 1004;
    static constexpr NotificationType kNotificationVillageTaxes = 1005;
    static constexpr NotificationType kNotificationCastleRunes = 1006;
    static constexpr NotificationType kNotificationDialog = 1007;
    static constexpr NotificationType kNotificationHelp = 1008;
    static constexpr NotificationType kNotificationSocial = 1009;
    static constexpr NotificationType kNotificationRoyalQuestFinished = 1010;
    static constexpr NotificationType kNotificationAdRewardDialog = 1011;
    static constexpr NotificationType kNotificationAllTaxes = 1012;
    // A local notification due while the game runs (a StringData with its text).
    static constexpr NotificationType kNotificationLocal = 1013;

    struct Entry
    {
        NotificationType type;
        PopupData* data; // owned by the queue
    };

    // Stops the program when the queue exists already.
    static void Create();
    static PNManager* GetInstance() { return spInstance; }
    static void Destroy();

    static void SetHooks(PNManagerHooks hooks);
    static const PNManagerHooks& GetHooks();

    static std::int32_t GetPriority(NotificationType type);
    static std::int32_t GetNotificationNodeTag();
    static std::int32_t GetAchievementNodeTag();

    // Takes `data` over (not null) and shows the next banner when possible.
    void AddNotification(NotificationType type, PopupData* data);
    void ShowNextNotification();
    // Stops the program on null.
    void ChangeScene(KVScene* newScene);
    void OnNotificationHidden(Notification* banner);
    void QueueAchievementNotification(AchievementDefinition* achievement);
    void ShowNextAchievementNotification();
    // index < 1: every entry of the type; n >= 1: the n-th of the type in show order.
    void RemoveNotifications(NotificationType type, std::int32_t index);
    // Among the 1005 entries in show order, the 1-based place of the one holding `value`; -1 if none.
    std::int32_t GetQueuePositionOfIntNotification(std::int32_t value) const;

    // No banner queued and none on screen.
    bool IsIdle() const;
    bool HasQueuedNotifications() const;
    bool HandleBackButton();
    void AutocollectAllVillageChallenges(std::function<void()> callback);
    void StopAutocollecting();
    bool IsAutocollecting() const { return mbAutocollecting; }

    KVScene* GetScene() const { return mpScene; }
    Notification* GetCurrentNotification() const { return mpCurrentNotification; }
    // The queued entries in show order; the queue keeps them.
    std::vector<Entry> GetQueuedEntries() const;

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

private:
    PNManager();
    ~PNManager() override;

    bool CanQueueChallengeNotification() const;
    void QueueChallengeEvent(std::int32_t challengeId, bool endless, bool unlocked);
    Notification* BuildBanner(const Entry& entry);
    void ReleaseShownDialog();
    void RequeueShownDialog();

    KVScene* mpScene = nullptr;
    std::int32_t miAutocollectTarget = 0;
    std::int32_t miAutocollectCount = 0;
    bool mbAutocollecting = false;
    std::function<void()> mAutocollectCallback;
    Notification* mpCurrentNotification = nullptr;
    // A dialog banner on screen, retained, with its payload: a scene change puts the line back in
    // the queue instead of losing it with the old scene.
    Notification* mpShownDialog = nullptr;
    Entry mShownDialogEntry{0, nullptr};

    static PNManager* spInstance;
};
