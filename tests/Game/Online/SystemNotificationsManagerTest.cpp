// The notification policy on the real scene, popup factory and platform layer: the player's
// switches, the question, the texts, the tags and the reminders.
#include "Online/SystemNotificationsManager.h"

#include "Game/Shop/MetaPopupStage.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Online/ISystemNotifications.h"
#include "Progress/DailyRewardsManager.h"
#include "Shop/ConfirmationPopup.h"
#include "support/ScheduledNotifications.h"

#include "scene/Scene.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using Answer = LocalNotificationPlatform::PermissionAnswer;
using Manager = SystemNotificationsManager;
using Schedule = void (Manager::*)(long, unsigned long long, bool);

class SystemNotificationsManagerTest : public MetaPopupStage
{
protected:
    // The stage comes up first and goes down last, so the manager lives wholly inside it. The
    // confirmation popup is registered before a test can make the manager ask, and the platform
    // starts out allowing notifications; a test that needs a refusal takes the permission away
    // itself.
    void SetUp() override
    {
        MetaPopupStage::SetUp();
        ConfirmationPopup::Register();
        Manager::Create();
        notificationstest::allow();
    }
    void TearDown() override
    {
        // The manager is a singleton whose Create stops the process when an instance already
        // exists, so without this the next test's SetUp would die.
        Manager::Destroy();
        MetaPopupStage::TearDown();
    }
    static Manager* manager() { return Manager::GetInstance(); }
    // The result refers to a vector that grows with the next schedule call. An element reference
    // taken from it must therefore not be used after scheduling again.
    static const std::vector<LocalNotification>& scheduled()
    {
        return notificationstest::platform()->scheduledLocalNotifications();
    }
    // The question opens as popup type 20. The result is null both when no such popup is open and
    // when the one open is of another class, so a null check covers both.
    ConfirmationPopup* question() const { return dynamic_cast<ConfirmationPopup*>(_scene->GetPopupOfType(20)); }
    // The popup must not be null. A content node that is not a label gives a readable marker, so
    // the comparison fails with a message instead of a crash.
    static std::string text(const ConfirmationPopup* popup)
    {
        const auto* label = dynamic_cast<const engine::Label*>(popup->GetContent());
        return label != nullptr ? label->getString() : "(no label)";
    }
    // Reads the settings entry back from the save manager as text. Tests search it to prove that
    // an answer was written out and not just kept in the Settings object.
    static std::string savedSettings() { return CloudSaveManager::GetInstance()->readSettings(Settings::kEntryName); }
    static std::string localised(const char* key) { return LocalisationManager::GetInstance()->GetString(key); }
};

// One row drives the whole ask, answer and schedule round for one kind of notification. The member
// pointers let a single loop call a different method and look at a different switch for each row.
struct KindCase
{
    const char* name;
    Schedule schedule;
    // The switch holds 0 while the player has not decided, 1 after a yes and 2 after a no.
    int Settings::*playerSwitch;
    const char* textKey;
    const char* questionKey;
    // Two of the tags carry a second number in their upper 32 bits: (3 << 32) | 9 is 12884901897.
    // The 64-bit type is needed to hold it, and the ull suffix must stay, since shifting a 32-bit
    // value by 32 is undefined.
    unsigned long long tag;
};

// The last two rows share one switch and one question but differ in text and tag. A yes in the row
// before would therefore silence the question in the last one if the loop did not reset the
// switch.
const KindCase kKinds[] = {
    {"bonus drop", &Manager::tryToScheduleVillageBonusDropNotification, &Settings::meNotificationVillageBonusDrop,
     "mm_notif1_2_message", "mm_notif1_2_popup", (3ull << 32) | 9},
    {"gift", &Manager::tryToScheduleGiftMessengerRegeneratedNotification,
     &Settings::meNotificationGiftMessengerRegenerated, "mm_notif3_message", "mm_notif3_popup", (4ull << 32) | 10},
    {"daily reward", &Manager::tryToScheduleDailyRewardNotification, &Settings::meNotificationDailyReward,
     "mm_notif5_message", "mm_notif5_popup", 12},
    {"low time", &Manager::tryToScheduleXPBonusLowTimeNotification, &Settings::meNotificationXPBonus,
     "mm_notif6_message", "mm_notif6_7_popup", 13},
    {"finished", &Manager::tryToScheduleXPBonusFinishedNotification, &Settings::meNotificationXPBonus,
     "mm_notif7_message", "mm_notif6_7_popup", 14},
};

TEST_F(SystemNotificationsManagerTest, EachKindAsksOnceThenSchedulesItsTextAndTag)
{
    for (const KindCase& kind : kKinds)
    {
        SCOPED_TRACE(kind.name);
        Settings* settings = Settings::GetInstance();
        settings->*kind.playerSwitch = 0;
        // Every round leaves two notifications behind. Clearing them lets the counts below start
        // from zero for each kind.
        notificationstest::platform()->cancelAllLocalNotifications();

        // Never asked, not asking: nothing at all.
        (manager()->*kind.schedule)(5000, kind.tag, false);
        EXPECT_TRUE(scheduled().empty());
        EXPECT_EQ(question(), nullptr);

        (manager()->*kind.schedule)(5000, kind.tag, true);
        ConfirmationPopup* asked = question();
        // A fatal check, because the popup is dereferenced from here on.
        ASSERT_NE(asked, nullptr);
        EXPECT_TRUE(scheduled().empty()) << "nothing before the answer";
        EXPECT_EQ(text(asked), localised(kind.questionKey));
        EXPECT_TRUE(asked->HasCloseButton()) << "no sits on the corner";
        EXPECT_TRUE(asked->mbUsesShadowOverlay);
        EXPECT_EQ(asked->GetHeaderLabel(), nullptr);
        // The yes does two things at once: it turns the switch on, and it schedules the
        // notification that was held back, with the fire time and tag of the call that asked.
        asked->GetYesButton()->activate();
        EXPECT_EQ(settings->*kind.playerSwitch, 1);
        ASSERT_EQ(scheduled().size(), 1u);
        // This reference is good until the next schedule call, which may move the vector's
        // elements.
        const LocalNotification& n = scheduled()[0];
        EXPECT_EQ(n.fireTime, 5000);
        EXPECT_EQ(n.tag, std::optional<std::uint64_t>(kind.tag));
        EXPECT_EQ(n.body, localised(kind.textKey));
        EXPECT_TRUE(n.title.empty());
        EXPECT_FALSE(n.hasAction);
        EXPECT_EQ(n.soundName, manager()->GetSystemNotifications()->getDefaultSoundName());
        EXPECT_EQ(n.badge, 0);
        // The popup does not vanish within the button's callback, so frames have to run before its
        // absence can be checked.
        runFor(1.0f);
        EXPECT_EQ(question(), nullptr) << "the yes closed it";

        // On: asking or not, it schedules without a question.
        (manager()->*kind.schedule)(6000, kind.tag, true);
        // The same tag is scheduled a second time and both entries stay, 1 + 1 = 2. The manager
        // does not replace by tag, so a caller that wants one entry has to cancel the old one.
        EXPECT_EQ(scheduled().size(), 2u) << "callers cancel first";
        EXPECT_EQ(question(), nullptr);
    }
    // The daily reward is the third of five rows and the later ones do not touch its switch, so
    // its yes must still be in the saved text after the loop.
    EXPECT_NE(savedSettings().find("\"meNotificationDailyReward\": 1"), std::string::npos) << savedSettings();
}

TEST_F(SystemNotificationsManagerTest, ANoTurnsTheSwitchOffAndAYesDoesNotScheduleWhatWasNotAsked)
{
    Settings* settings = Settings::GetInstance();
    manager()->tryToScheduleDailyRewardNotification(7000, 12, true);
    ASSERT_NE(question(), nullptr);
    question()->GetNoButton()->activate();
    // A no is stored as 2 and not as 0, since 0 means undecided and would bring the question back
    // on the next call.
    EXPECT_EQ(settings->meNotificationDailyReward, 2);
    EXPECT_NE(savedSettings().find("\"meNotificationDailyReward\": 2"), std::string::npos);
    runFor(1.0f);
    EXPECT_EQ(question(), nullptr);
    manager()->tryToScheduleDailyRewardNotification(7000, 12, true);
    EXPECT_TRUE(scheduled().empty());
    EXPECT_EQ(question(), nullptr) << "off is never asked again";

    // The experience bonus's pair: the finished one found the switch at 0 and is not scheduled.
    manager()->tryToScheduleXPBonusLowTimeNotification(100, 13, true);
    // The question of the call before is still open, so the shared switch is still 0. With asking
    // turned off this call is dropped, not queued behind the answer.
    manager()->tryToScheduleXPBonusFinishedNotification(200, 14, false);
    ASSERT_NE(question(), nullptr);
    question()->GetYesButton()->activate();
    ASSERT_EQ(scheduled().size(), 1u);
    // The yes schedules the request that raised the question, tag 13, and nothing for tag 14.
    EXPECT_EQ(scheduled()[0].tag, std::optional<std::uint64_t>(13));
}

TEST_F(SystemNotificationsManagerTest, TheRemindersAreThreeAfterAnyNumberOfCallsAndOnlyWhenOnAndAllowed)
{
    // A fixed clock makes the fire times exact: the first reminder is due at 1000000 + 259200 =
    // 1259200.
    TimeManager::SetClock([] { return std::int64_t{1000000}; });
    manager()->schedulePlayReminderNotifications();
    EXPECT_TRUE(scheduled().empty()) << "the switch is 0";

    Settings::GetInstance()->meNotificationPlayReminder = 1;
    // Each call schedules three reminders, so three calls would leave nine if the earlier ones
    // were not removed first.
    for (int i = 0; i < 3; ++i)
        manager()->schedulePlayReminderNotifications();
    ASSERT_EQ(scheduled().size(), 3u);
    EXPECT_EQ(notificationstest::countOf(666), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(scheduled()[i].fireTime, 1000000 + Manager::kPlayReminderDelays[i]);
        EXPECT_EQ(scheduled()[i].body, localised("mm_notif4_message"));
    }
    // The delays are in seconds: 3, 7 and 30 days of 86400 each.
    EXPECT_EQ(Manager::kPlayReminderDelays[0], 259200);
    EXPECT_EQ(Manager::kPlayReminderDelays[1], 604800);
    EXPECT_EQ(Manager::kPlayReminderDelays[2], 2592000);

    // Not allowed: nothing is scheduled and nothing asked.
    notificationstest::platform()->changePermission(0);
    // The three reminders from above have to go first, otherwise the empty list below could not
    // show that the next calls added nothing.
    notificationstest::platform()->cancelAllLocalNotifications();
    manager()->schedulePlayReminderNotifications();
    // The gift switch is undecided and asking is requested, which would normally open the
    // question. The missing permission is decisive here.
    manager()->tryToScheduleGiftMessengerRegeneratedNotification(10, 10, true);
    EXPECT_TRUE(scheduled().empty());
    EXPECT_EQ(question(), nullptr);
    // The clock is static and outlives the test, so the fixed time is taken off again for the
    // tests that follow.
    TimeManager::SetClock(nullptr);
}

TEST_F(SystemNotificationsManagerTest, WithoutAGameSceneNothingIsAskedAndTheSwitchStaysUndecided)
{
    // A plain engine scene has no popups of its own, so there is nowhere to put the question. The
    // switch must stay 0, so that the player can still be asked later.
    support::runScene(engine::Scene::create());
    manager()->tryToScheduleDailyRewardNotification(10, 12, true);
    EXPECT_EQ(Settings::GetInstance()->meNotificationDailyReward, 0);
    EXPECT_TRUE(scheduled().empty());
}

TEST_F(SystemNotificationsManagerTest, TheDailyRewardAsksForTheNextElevenOClockThroughItsManager)
{
    TimeManager::SetClock([] { return std::int64_t{1800000000}; });
    // With the switch already on, the event leads straight to a scheduled notification and no
    // question gets in between.
    Settings::GetInstance()->meNotificationDailyReward = 1;
    DailyRewardsManager daily;
    daily.InitFresh();
    // The manager hears of a collected reward through the event, so it has to be registered before
    // the first one is sent.
    daily.RegisterEvents();
    sendEvent(new MRWEvent("", kMRWEventDailyRewardCollected));
    ASSERT_EQ(notificationstest::countOf(12), 1u);
    // The expected time comes from the same calendar function, so this holds in whatever time zone
    // the test runs. It checks the day and hour asked for; the function's own arithmetic is tested
    // further down.
    EXPECT_EQ(notificationstest::byTag().at(12),
              DailyRewardsManager::LocalTimeOnDay(TimeManager::GetCurrentTime(), 1, 11, 0));
    sendEvent(new MRWEvent("", kMRWEventDailyRewardCollected));
    EXPECT_EQ(notificationstest::countOf(12), 1u) << "cancelled before it is renewed";
    TimeManager::SetClock(nullptr);
}

// A plain TEST is used because the fixture already creates an instance. The statement runs in a
// child process, so the manager it creates does not stay behind in this one.
TEST(SystemNotificationsManagerDeathTest, ASecondCreateStops)
{
    EXPECT_DEATH(
        {
            Manager::Create();
            Manager::Create();
        },
        "spInstance == nullptr");
}

// "Next day, 11:00" leaves daylight saving to the calendar: on the eve of both changes in
// Berlin the next 11:00 is 23 and 25 hours after 11:00 of the eve.
TEST(DailyRewardFireTime, TheNextElevenOClockCrossesBothDaylightSavingChanges)
{
    const char* previous = std::getenv("TZ");
    // The text is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::string kept = previous != nullptr ? previous : "";
    setenv("TZ", "Europe/Berlin", 1);
    // The C library keeps its own time zone state, and tzset makes it read TZ again.
    tzset();
    struct Case
    {
        std::int64_t eveAtEleven; // 11:00 local on the eve
        std::int64_t hours;
    };
    // 2027-03-27 11:00 CET and 2027-10-30 11:00 CEST.
    for (const Case& c : {Case{1806141600, 23}, Case{1824886800, 25}})
    {
        SCOPED_TRACE(c.eveAtEleven);
        // The start is moved to 12:00, past the target hour, and the result must still be the next
        // day's 11:00. In spring that is 1806141600 + 23 * 3600 = 1806224400. Adding a flat 24
        // hours to the eve's 11:00 would miss by an hour in both cases.
        const std::int64_t next = DailyRewardsManager::LocalTimeOnDay(c.eveAtEleven + 3600, 1, 11, 0);
        EXPECT_EQ(next - c.eveAtEleven, c.hours * 3600);
        const std::time_t at = static_cast<std::time_t>(next);
        std::tm local{};
        // The C library turns the result back into local time, a check that does not lean on the
        // function under test.
        localtime_r(&at, &local);
        EXPECT_EQ(local.tm_hour, 11);
        EXPECT_EQ(local.tm_min, 0);
    }
    // A variable that was unset is removed again instead of being left behind as an empty string,
    // which is a different state.
    if (previous != nullptr)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace
