#pragma once

#include <functional>
#include <memory>
#include <string>

class ISystemNotifications;

// What the policy asks of the start-up and the scenes; the application connects it.
struct SystemNotificationsHooks
{
    // Makes the platform object; unset, the manager cannot be created.
    std::function<std::unique_ptr<ISystemNotifications>()> createPlatform;
    // Queues the yes/no question on the running scene; false when that is not a game scene. The
    // answers close the question after running.
    std::function<bool(const std::string& question, std::function<void()> yes, std::function<void()> no)>
        askQuestion;
};

// Which local notifications the game schedules, with which text and tag, and whether the
// player is asked first. The only way the game reaches the platform's notifications.
class SystemNotificationsManager
{
public:
    static constexpr unsigned long long kPlayReminderTag = 666;
    static constexpr long kPlayReminderDelays[3] = {259200, 604800, 2592000};

    static void SetHooks(SystemNotificationsHooks hooks);
    static const SystemNotificationsHooks& GetHooks();

    // Stops the program when the manager exists already.
    static void Create();
    static SystemNotificationsManager* GetInstance() { return spInstance; }
    // Only tests and the process's end take the manager down.
    static void Destroy();
    static bool IsSupported() { return true; }

    void registerForLocalNotifications(std::function<void(bool)> onResult);
    void registerForRemoteNotifications(std::function<void(bool)> onResult);

    // Fire times in seconds since 1970-01-01 UTC. None cancels an earlier one of the same tag.
    void tryToScheduleVillageBonusDropNotification(long fireTime, unsigned long long tag, bool askIfUndecided);
    void tryToScheduleGiftMessengerRegeneratedNotification(long fireTime, unsigned long long tag,
                                                           bool askIfUndecided);
    void tryToScheduleDailyRewardNotification(long fireTime, unsigned long long tag, bool askIfUndecided);
    void tryToScheduleXPBonusLowTimeNotification(long fireTime, unsigned long long tag, bool askIfUndecided);
    void tryToScheduleXPBonusFinishedNotification(long fireTime, unsigned long long tag, bool askIfUndecided);
    // Re-arms the three play reminders.
    void schedulePlayReminderNotifications();

    void scheduleLocalNotificationAt(long fireTime, const std::string& title, const std::string& body,
                                     const std::string& action, const std::string& reserved,
                                     const std::string& soundName, int badge, unsigned long long tag);
    void scheduleLocalNotificationIn(long delaySeconds, const std::string& title, const std::string& body,
                                     const std::string& action, const std::string& reserved,
                                     const std::string& soundName, int badge, unsigned long long tag);
    void cancelNotificationWithTag(unsigned long long tag);
    void cancelAllNotifications();
    // Empty when none.
    std::string getDeviceToken();

    ISystemNotifications* GetSystemNotifications() const { return mpSystemNotifications.get(); }

private:
    struct Kind;

    SystemNotificationsManager();
    void tryToSchedule(const Kind& kind, long fireTime, unsigned long long tag, bool askIfUndecided);

    std::unique_ptr<ISystemNotifications> mpSystemNotifications;

    static SystemNotificationsManager* spInstance;
};
