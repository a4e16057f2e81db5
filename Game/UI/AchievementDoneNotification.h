#pragma once

#include "UI/Notification.h"

#include <functional>

struct AchievementDefinition;

// What the achievement plaque asks of the achievement manager; it connects here. Unset: nothing
// is marked and no finished achievement waits to be collected.
struct AchievementDoneNotificationHooks
{
    std::function<void(AchievementDefinition* achievement)> markAnnounced;
    // A finished achievement (not a badge) whose reward is not yet collected.
    std::function<bool()> hasUncollectedAchievements;
};

// A plaque that drops in from the top when an achievement or a badge is completed, stays a
// moment and rises out again. It ignores touches.
class AchievementDoneNotification : public Notification
{
public:
    static constexpr std::int32_t kShowSound = 44;
    static constexpr float kMoveDuration = 0.4f;
    static constexpr float kStayDuration = 1.1f;
    static constexpr float kTopBarClearance = 66.0f; // the top bar's height with a little air

    // Autoreleased; null without a record.
    static AchievementDoneNotification* create(AchievementDefinition* achievement);
    static void SetHooks(AchievementDoneNotificationHooks hooks);
    static const AchievementDoneNotificationHooks& GetHooks();

    AchievementDefinition* GetAchievement() const { return mpAchievement; }

    void Show(KVScene* scene) override;
    void Hide() override;
    void OnShowFinish() override;
    void OnHideFinished() override;

protected:
    explicit AchievementDoneNotification(AchievementDefinition* achievement)
        : Notification(1001), mpAchievement(achievement)
    {
    }
    bool init() override;

    AchievementDefinition* mpAchievement; // the achievement manager's
    float mfDrop = 0; // how far it comes down: its height, and the top bar's under a bar
};
