/*
 * Decides whether a local notification goes to the platform object and with which text. The
 * tryToSchedule... methods each pick a settings switch and two string keys, then share one path
 * through tryToSchedule: platform permission, the player's switch, possibly a question, then
 * scheduling. A yes re-enters that path with asking turned off. The play reminders take their own
 * path and never ask. The hooks must be set before Create, because the constructor obtains the
 * platform object from them and the other methods use that object without checking it.
 */
#include "Online/SystemNotificationsManager.h"

#include "Foundation/LifecycleLog.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/Settings.h"
#include "Online/ISystemNotifications.h"

#include "base/Macros.h"

#include <utility>

// One kind of notification: its switch in the settings and its texts.
struct SystemNotificationsManager::Kind
{
    // Points at the int in Settings that holds the player's choice: 0 is undecided, 1 is yes and 2
    // is no. Only 1 lets a notification through.
    int Settings::*playerSwitch;
    const char* textKey;
    const char* questionKey;
};

namespace {

// A function-local static is built on first use, so hooks can be set at any point of start-up,
// whatever the order in which other statics are initialised.
SystemNotificationsHooks& hooks()
{
    static SystemNotificationsHooks value;
    return value;
}

// Falls back to the key itself when there is no localisation manager, so callers always have a
// string to pass on.
std::string localised(const char* key)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    return strings != nullptr ? strings->GetString(key) : std::string(key);
}

} // namespace

SystemNotificationsManager* SystemNotificationsManager::spInstance = nullptr;

void SystemNotificationsManager::SetHooks(SystemNotificationsHooks value)
{
    // Replaces the whole set: a hook left empty in the new value is empty afterwards. The question
    // hook is looked up at each use, so a new one counts at once, while the platform hook matters
    // only to the next Create.
    hooks() = std::move(value);
}

const SystemNotificationsHooks& SystemNotificationsManager::GetHooks()
{
    return hooks();
}

void SystemNotificationsManager::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new SystemNotificationsManager();
    LifecycleLog::Record("SystemNotificationsManager::Create");
}

void SystemNotificationsManager::Destroy()
{
    // Recorded before the delete, so the entry appears even when there is no instance. Clearing
    // the pointer afterwards lets Create run again.
    LifecycleLog::Record("SystemNotificationsManager::Destroy");
    delete spInstance;
    spInstance = nullptr;
}

SystemNotificationsManager::SystemNotificationsManager()
{
    ENGINE_ASSERT(hooks().createPlatform);
    mpSystemNotifications = hooks().createPlatform();
    ENGINE_ASSERT(mpSystemNotifications != nullptr);
}

void SystemNotificationsManager::registerForLocalNotifications(std::function<void(bool)> onResult)
{
    LifecycleLog::Record("SystemNotificationsManager::registerForLocalNotifications");
    mpSystemNotifications->registerForLocalNotifications(std::move(onResult));
}

void SystemNotificationsManager::registerForRemoteNotifications(std::function<void(bool)> onResult)
{
    LifecycleLog::Record("SystemNotificationsManager::registerForRemoteNotifications");
    mpSystemNotifications->registerForRemoteNotifications(std::move(onResult));
}

void SystemNotificationsManager::tryToSchedule(const Kind& kind, long fireTime, unsigned long long tag,
                                               bool askIfUndecided)
{
    Settings* settings = Settings::GetInstance();
    // Permission is checked before the switch, so the player is not asked about a notification
    // that the platform would not allow anyway.
    if (settings == nullptr || !mpSystemNotifications->areLocalNotificationsAllowed())
        return;
    const int state = settings->*kind.playerSwitch;
    // With asking turned off, an undecided switch falls through to the check below and schedules
    // nothing.
    if (askIfUndecided && state == 0)
    {
        if (!hooks().askQuestion)
            return;
        // The answers can arrive after this call has returned, so they capture a copy of the kind
        // instead of the reference.
        const Kind asked = kind;
        // The result is not looked at: if the question could not be queued, the switch stays 0,
        // nothing is scheduled, and a later call may ask again.
        hooks().askQuestion(
            localised(kind.questionKey),
            [asked, fireTime, tag] {
                // Settings and manager are fetched again when the answer comes, since either may
                // have been destroyed while the question was open.
                if (Settings* answered = Settings::GetInstance())
                {
                    answered->*asked.playerSwitch = 1;
                    answered->Save();
                }
                // The switch is now 1, so this second pass goes on to scheduling after checking
                // permission again. Passing false rules out a second question. The fire time is
                // still the one from the first call, however long the player took.
                if (SystemNotificationsManager* manager = GetInstance())
                    manager->tryToSchedule(asked, fireTime, tag, false);
            },
            [asked] {
                if (Settings* answered = Settings::GetInstance())
                {
                    // After a no, later calls find 2, which neither asks nor schedules.
                    answered->*asked.playerSwitch = 2;
                    answered->Save();
                }
            });
        return;
    }
    if (state != 1)
        return;
    scheduleLocalNotificationAt(fireTime, "", localised(kind.textKey), "", "",
                                mpSystemNotifications->getDefaultSoundName(), 0, tag);
}

void SystemNotificationsManager::tryToScheduleVillageBonusDropNotification(long fireTime, unsigned long long tag,
                                                                           bool askIfUndecided)
{
    static const Kind kind{&Settings::meNotificationVillageBonusDrop, "mm_notif1_2_message", "mm_notif1_2_popup"};
    tryToSchedule(kind, fireTime, tag, askIfUndecided);
}

void SystemNotificationsManager::tryToScheduleGiftMessengerRegeneratedNotification(long fireTime,
                                                                                   unsigned long long tag,
                                                                                   bool askIfUndecided)
{
    static const Kind kind{&Settings::meNotificationGiftMessengerRegenerated, "mm_notif3_message",
                           "mm_notif3_popup"};
    tryToSchedule(kind, fireTime, tag, askIfUndecided);
}

void SystemNotificationsManager::tryToScheduleDailyRewardNotification(long fireTime, unsigned long long tag,
                                                                      bool askIfUndecided)
{
    static const Kind kind{&Settings::meNotificationDailyReward, "mm_notif5_message", "mm_notif5_popup"};
    tryToSchedule(kind, fireTime, tag, askIfUndecided);
}

void SystemNotificationsManager::tryToScheduleXPBonusLowTimeNotification(long fireTime, unsigned long long tag,
                                                                         bool askIfUndecided)
{
    // Shares its switch and its question with the finished notification below; only the message
    // differs. One answer therefore settles both: after a yes here, the other is scheduled without
    // asking.
    static const Kind kind{&Settings::meNotificationXPBonus, "mm_notif6_message", "mm_notif6_7_popup"};
    tryToSchedule(kind, fireTime, tag, askIfUndecided);
}

void SystemNotificationsManager::tryToScheduleXPBonusFinishedNotification(long fireTime, unsigned long long tag,
                                                                          bool askIfUndecided)
{
    static const Kind kind{&Settings::meNotificationXPBonus, "mm_notif7_message", "mm_notif6_7_popup"};
    tryToSchedule(kind, fireTime, tag, askIfUndecided);
}

void SystemNotificationsManager::schedulePlayReminderNotifications()
{
    LifecycleLog::Record("SystemNotificationsManager::schedulePlayReminderNotifications");
    const Settings* settings = Settings::GetInstance();
    // Needs a switch already at 1. An undecided player gets no reminders and is not asked here.
    if (settings == nullptr || settings->meNotificationPlayReminder != 1 ||
        !mpSystemNotifications->areLocalNotificationsAllowed())
        return;
    // The three reminders share one tag, so the old set is cancelled once, before the loop.
    // Cancelling inside the loop would drop the reminders just added.
    cancelNotificationWithTag(kPlayReminderTag);
    const std::string body = localised("mm_notif4_message");
    const std::string sound = mpSystemNotifications->getDefaultSoundName();
    // The delays are 3, 7 and 30 days in seconds (259200 = 3 * 86400), counted from this call, so
    // each new call pushes the whole set back.
    for (long delay : kPlayReminderDelays)
        scheduleLocalNotificationIn(delay, "", body, "", "", sound, 0, kPlayReminderTag);
}

// Goes straight to the platform object: unlike the tryToSchedule... methods, it consults neither
// the player's switch nor the permission.
void SystemNotificationsManager::scheduleLocalNotificationAt(long fireTime, const std::string& title,
                                                             const std::string& body, const std::string& action,
                                                             const std::string& reserved,
                                                             const std::string& soundName, int badge,
                                                             unsigned long long tag)
{
    mpSystemNotifications->scheduleLocalNotificationAt(fireTime, title, body, action, reserved, soundName, badge, tag);
}

void SystemNotificationsManager::scheduleLocalNotificationIn(long delaySeconds, const std::string& title,
                                                             const std::string& body, const std::string& action,
                                                             const std::string& reserved,
                                                             const std::string& soundName, int badge,
                                                             unsigned long long tag)
{
    mpSystemNotifications->scheduleLocalNotificationIn(delaySeconds, title, body, action, reserved, soundName, badge,
                                                       tag);
}

void SystemNotificationsManager::cancelNotificationWithTag(unsigned long long tag)
{
    mpSystemNotifications->cancelLocalNotification(tag);
}

void SystemNotificationsManager::cancelAllNotifications()
{
    // Leaves the switches in the settings alone, so later calls can schedule again without a new
    // question.
    mpSystemNotifications->cancelAllLocalNotifications();
}

std::string SystemNotificationsManager::getDeviceToken()
{
    return mpSystemNotifications->getDeviceToken();
}
