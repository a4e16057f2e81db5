/*
 * Exercises the notification layer from both ends: through its own calls, and through messages
 * posted to the notification center the way the application delegate posts them. Results are read
 * back from the shared local platform: its schedule, its badge history and its permission state.
 * Because that platform and the clock are shared by the whole process, each test starts from a
 * reset platform and a fixed time, and both are put back afterwards. The layer must be built after
 * the reset, since its construction already writes to the platform.
 */
#include "SystemNotificationsApple.h"

#include "AppController.h"
#include "LocalNotificationPlatform.h"

#include "Foundation/MRWEventManager.h"
#include "Foundation/TimeManager.h"
#include "UI/PNManager.h"
#include "UI/StringData.h"

#include "platform/NotificationCenter.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Answer = LocalNotificationPlatform::PermissionAnswer;

// The layer over a clean local platform whose answers the application delegate posts, as in
// the game; the clock stands still at `kNow`.
class SystemNotificationsAppleTest : public ::testing::Test
{
protected:
    // In UTC this is 2027-01-15 08:00:00, which is why a notification scheduled at `kNow + 60` is
    // expected in the log as 08:01:00.
    static constexpr std::int64_t kNow = 1800000000;

    void SetUp() override
    {
        platform()->reset();
        _application.bindNotificationPlatform(platform());
        TimeManager::SetClock([] { return kNow; });
        // Built last: the badge writes made here must land in a history that the reset has just
        // emptied, or the counts in the tests would be off.
        _layer = std::make_unique<SystemNotificationsApple>();
    }
    void TearDown() override
    {
        // The layer goes first, while the clock and the platform it was built over are still in
        // place.
        _layer.reset();
        TimeManager::SetClock(nullptr);
        platform()->reset();
    }
    static LocalNotificationPlatform* platform() { return LocalNotificationPlatform::sharedInstance(); }
    static const std::vector<LocalNotification>& scheduled() { return platform()->scheduledLocalNotifications(); }
    // Fires one minute after `kNow`. The tag comes first here because it is what most tests vary,
    // though the layer takes it last.
    void schedule(unsigned long long tag, const std::string& body = "body", const std::string& sound = "default",
                  const std::string& action = "")
    {
        _layer->scheduleLocalNotificationAt(kNow + 60, "title", body, action, "", sound, 0, tag);
    }
    // Observers run inside the call, so a test can check the effect on the next line. With the
    // default `info` the message carries no user information at all.
    static void post(const char* name, engine::NotificationInfo info = {})
    {
        engine::NotificationCenter::defaultCenter()->postNotification(name, nullptr, std::move(info));
    }
    // Packs a notification under the key the layer looks it up by; an empty optional gives a
    // notification that carries no tag.
    static engine::NotificationInfo local(std::optional<std::uint64_t> tag)
    {
        LocalNotification notification;
        notification.tag = tag;
        return {{SystemNotificationsApple::kLocalNotificationKey, notification}};
    }

    AppController _application;
    std::unique_ptr<SystemNotificationsApple> _layer;
};

TEST_F(SystemNotificationsAppleTest, ConstructionClearsTheBadgeAndTheLaunchMessagesFillTheRecord)
{
    // Two writes, first 1 and then 0, and the history keeps both in that order.
    EXPECT_EQ(platform()->badgeHistory(), (std::vector<int>{1, 0}));
    EXPECT_FALSE(_layer->wasLaunchedFromNotification());

    // This tag does not fit a double exactly: near 2^64 doubles lie 2048 apart, so the trailing
    // 0x0A would be rounded away. Reading it back unchanged shows that it stays an integer
    // throughout.
    post(SystemNotificationsApple::kLocalNotificationLaunched, local(0xFFFF00000000000Aull));
    // The text "12" is not converted to a number. The launch is still recorded, so the flag
    // becomes true while the tag stays 0.
    post(SystemNotificationsApple::kRemoteNotificationLaunched, {{"tag", std::string("12")}});
    EXPECT_TRUE(_layer->wasLaunchedFromLocalNotification());
    EXPECT_TRUE(_layer->wasLaunchedFromRemoteNotification());
    EXPECT_TRUE(_layer->wasLaunchedFromNotification());
    EXPECT_EQ(_layer->getLaunchLocalNotificationTag(), 0xFFFF00000000000Aull);
    EXPECT_EQ(_layer->getLaunchRemoteNotificationTag(), 0u) << "a tag of the wrong kind";

    // Without user information, or a notification without a tag: 0.
    SystemNotificationsApple other;
    post(SystemNotificationsApple::kLocalNotificationLaunched);
    // A number held as a double is accepted, unlike the text above: 42.0 is read as 42.
    post(SystemNotificationsApple::kRemoteNotificationLaunched, {{"tag", 42.0}});
    EXPECT_TRUE(other.wasLaunchedFromLocalNotification());
    EXPECT_EQ(other.getLaunchLocalNotificationTag(), 0u);
    EXPECT_EQ(other.getLaunchRemoteNotificationTag(), 42u);
}

TEST_F(SystemNotificationsAppleTest, TagsFindAndCancelWhatTheyCarry)
{
    schedule(0);
    // Tags need not be unique. These three share one so that a single cancel can be seen to remove
    // them all.
    for (int i = 0; i < 3; ++i)
        schedule(666);
    schedule(12, "silent", "", "Play");
    ASSERT_EQ(scheduled().size(), 5u);
    EXPECT_FALSE(scheduled()[0].tag.has_value()) << "tag 0 carries no user information";
    EXPECT_FALSE(_layer->isLocalNotificationScheduled(0));
    // 0 means "no tag", so it matches nothing, even though a notification scheduled with 0 is
    // waiting.
    EXPECT_FALSE(_layer->cancelLocalNotification(0));
    // All five have the same fire time and the schedule keeps the order of the calls, so index 4
    // is the one tagged 12. The sound name "silent" is stored as an empty name.
    EXPECT_TRUE(scheduled()[4].soundName.empty()) << "silent";
    EXPECT_TRUE(scheduled()[4].hasAction);
    EXPECT_FALSE(scheduled()[1].hasAction);
    EXPECT_EQ(scheduled()[1].title, "title");
    EXPECT_EQ(scheduled()[1].fireTime, kNow + 60);

    EXPECT_TRUE(_layer->isLocalNotificationScheduled(666));
    // True means that at least one was removed; the repeated call below finds none left and
    // returns false.
    EXPECT_TRUE(_layer->cancelLocalNotification(666));
    EXPECT_FALSE(_layer->isLocalNotificationScheduled(666));
    EXPECT_FALSE(_layer->cancelLocalNotification(666));
    EXPECT_FALSE(_layer->cancelLocalNotification(13));
    // Of five, the three tagged 666 are gone; the untagged one and the one tagged 12 remain.
    EXPECT_EQ(scheduled().size(), 2u);

    _layer->cancelAllLocalNotifications();
    EXPECT_TRUE(scheduled().empty()) << "only cancel-all removes the untagged one";

    // Below 8.2 there is no title.
    platform()->setSystemVersion("8.1.3");
    schedule(1);
    EXPECT_TRUE(scheduled()[0].title.empty());
}

TEST_F(SystemNotificationsAppleTest, TheScheduleSurvivesARestartExactly)
{
    testsupport::TempDir documents;
    const std::string path = documents.file(LocalNotificationPlatform::kFileName);
    // Nothing is at this path yet. From here on scheduling writes the file by itself, with no
    // separate save call.
    platform()->open(path);
    // A delay in seconds, counted from the fixed clock, so the stored fire time is exactly `kNow +
    // 15`.
    _layer->scheduleLocalNotificationIn(15, "Test notification title", "Test notification body", "Action!", "",
                                        "Sfx/village/ruszanie_karawany.aac", 0, 0);
    schedule(0xFFFF00000000000Aull, "edge");
    EXPECT_TRUE(std::ifstream(path).good());
    EXPECT_FALSE(std::ifstream(path + ".tmp").good()) << "written beside and renamed";

    // Stands in for the restart: memory is emptied but the file has to stay, so whatever is found
    // below was read from disk.
    platform()->reset();
    platform()->open(path);
    ASSERT_EQ(scheduled().size(), 2u);
    // Refers into the platform's own list, so nothing may be scheduled or cancelled while it is in
    // use.
    const LocalNotification& debug = scheduled()[0];
    EXPECT_EQ(debug.fireTime, kNow + 15);
    EXPECT_EQ(debug.title, "Test notification title");
    EXPECT_EQ(debug.body, "Test notification body");
    EXPECT_TRUE(debug.hasAction);
    EXPECT_EQ(debug.action, "Action!");
    EXPECT_EQ(debug.soundName, "Sfx/village/ruszanie_karawany.aac");
    EXPECT_EQ(debug.badge, 0);
    EXPECT_FALSE(debug.tag.has_value());
    EXPECT_FALSE(debug.timeZone.empty());
    // The large tag again, this time through the file: stored as a double it would come back
    // without its last digits.
    EXPECT_EQ(scheduled()[1].tag, std::optional<std::uint64_t>(0xFFFF00000000000Aull));
    EXPECT_EQ(platform()->badgeHistory().size(), 0u) << "a restart keeps the badge, not its history";
}

TEST_F(SystemNotificationsAppleTest, ADamagedScheduleFileGivesAnEmptyScheduleAndOneLine)
{
    testsupport::TempDir documents;
    // Nested a million deep: read without recursion, so the stack holds.
    const std::string deep = "{\"notifications\": " + std::string(1000000, '[') + std::string(1000000, ']') + "}";
    for (const std::string& content : {std::string("{\"notifications\": ["), std::string("[]"), deep,
                                std::string("{\"badge\": 0, \"grantedTypes\": 7, \"deviceToken\": " "{\"badge\": 0, \"grantedTypes\": 7, \"deviceToken\": "
                                            "\"zz\", \"notifications\": []}"),
                                std::string("{\"badge\": 0, \"grantedTypes\": 7, \"deviceToken\": \"\", \"notifications\": "
                                            "[{\"fireTime\": \"soon\"}]}")})
    {
        // Cut short because the nested case is about two million characters long.
        SCOPED_TRACE(content.substr(0, 80));
        const std::string path = documents.write("notifications.json", content);
        // A new recorder for each content, so the count of 1 below belongs to this file alone.
        testsupport::LogRecorder log;
        platform()->reset();
        platform()->open(path);
        EXPECT_TRUE(scheduled().empty());
        // The last content has a readable `grantedTypes` of 7 and fails only at a fire time that
        // is text. 0 here shows that nothing read before the damage is kept.
        EXPECT_EQ(platform()->currentNotificationTypes(), 0);
        EXPECT_EQ(log.count("notifications.json is damaged"), 1);
    }
    // No file at all is a first start, not damage.
    testsupport::LogRecorder log;
    platform()->reset();
    platform()->open(documents.file("none.json"));
    EXPECT_EQ(log.count("damaged"), 0);
}

TEST_F(SystemNotificationsAppleTest, ThePermissionAnswersOnceAndIsReadAfter)
{
    // `allowed` is both the expected answer and, for the cases answered through the platform, what
    // decides between all types and none.
    struct Case
    {
        const char* name;
        Answer answer;
        bool allowed;
    };
    for (const Case& c : {Case{"granted", Answer::Allow, true}, Case{"refused", Answer::Refuse, false},
                          Case{"no types", Answer::NoTypes, false}})
    {
        SCOPED_TRACE(c.name);
        // Without the reset the notification from the previous case would still be scheduled and
        // the logged count would be 2. The layer itself is kept, so each answer also has to
        // replace the one before it.
        platform()->reset();
        _application.bindNotificationPlatform(platform());
        // Holds the question open, which lets the test look at the state between asking and
        // answering.
        platform()->setPermissionAnswer(Answer::Ask);
        schedule(5, "first");
        std::vector<bool> answers;
        testsupport::LogRecorder log;
        _layer->registerForLocalNotifications([&answers](bool allowed) { answers.push_back(allowed); });
        EXPECT_TRUE(answers.empty()) << "the question waits for the player";
        EXPECT_EQ(log.count("SystemNotificationsApple there are 1 scheduled notifications"), 1);
        EXPECT_EQ(log.count("* alertBody='first', fireDate=2027-01-15 08:01:00 +0000, timeZone="), 1);
        EXPECT_EQ(log.count(", tag=5"), 1);

        ASSERT_TRUE(platform()->isPermissionQuestionWaiting());
        platform()->setPermissionAnswer(c.answer);
        // A settings message without any settings in it counts as a refusal.
        if (c.answer == Answer::NoTypes)
            post(SystemNotificationsApple::kSettingsRegistered);
        else
            platform()->answerPermission(c.allowed ? LocalNotificationPlatform::kAllTypes : 0);
        EXPECT_EQ(answers, (std::vector<bool>{c.allowed}));
        EXPECT_EQ(_layer->areLocalNotificationsAllowed(), c.allowed);
        // A later message with settings must not call back again. The callback refers to
        // `answers`, which ends with this pass of the loop, so it must not outlive the answer.
        post(SystemNotificationsApple::kSettingsRegistered, {{"notificationSettings", 7}});
        EXPECT_EQ(answers.size(), 1u) << "the observer went with the answer";
    }

    // Below 8.0 the answer is true at once, before the platform says anything.
    platform()->reset();
    platform()->setSystemVersion("7.1");
    std::vector<bool> answers;
    _layer->registerForLocalNotifications([&answers](bool allowed) { answers.push_back(allowed); });
    EXPECT_EQ(answers, (std::vector<bool>{true}));
    EXPECT_TRUE(_layer->areLocalNotificationsAllowed());
}

TEST_F(SystemNotificationsAppleTest, TheRemoteTokenIsBareHexKeptAndEmptiedByAFailure)
{
    testsupport::LogRecorder log;
    std::vector<bool> answers;
    const auto answer = [&answers](bool ok) { answers.push_back(ok); };
    _layer->registerForRemoteNotifications(answer);
    // The answer arrives before the registering call returns.
    ASSERT_EQ(answers, (std::vector<bool>{true}));
    const std::string token = _layer->getDeviceToken();
    // 32 bytes at two digits each, without the brackets and spaces that `describeData` adds.
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    EXPECT_TRUE(_layer->isRegisteredForRemoteNotifications());
    // Only the first eight digits may reach the log; the next check makes sure the full token does
    // not.
    EXPECT_EQ(log.count("TOKEN:<" + token.substr(0, 8) + "...>"), 1) << "masked";
    EXPECT_EQ(log.count(token), 0);

    _layer->registerForRemoteNotifications(answer);
    EXPECT_EQ(_layer->getDeviceToken(), token) << "the device keeps its token";

    platform()->setRemoteRegistrationFails(true);
    _layer->registerForRemoteNotifications(answer);
    EXPECT_EQ(answers, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(_layer->getDeviceToken().empty());
    EXPECT_EQ(log.count("  SystemNotificationsApple MRWRemoteNotificationFailed error=Error Domain"), 1);

    // A success message without data under the key.
    _layer->registerForRemoteNotifications(answer);
    post(SystemNotificationsApple::kRemoteRegisterSuccess, {{"deviceToken", std::string("abcd")}});
    EXPECT_EQ(answers.back(), false);

    // Grouped by four bytes: the first four form one block and the fifth stands alone after a
    // space.
    EXPECT_EQ(SystemNotificationsApple::describeData({0x0a, 0x1b, 0x2c, 0x3d, 0x4e}), "<0a1b2c3d 4e>");
}

TEST_F(SystemNotificationsAppleTest, DeliveryClearsTheBadgeOnlyForLocalOnesAndCallsListenersInKeyOrder)
{
    std::vector<std::tuple<int, bool, bool, unsigned long long>> calls;
    // Listeners are ordered by the address of their key. Elements of one array have ordered
    // addresses, so `keys[0]` comes before `keys[1]`, although it is added second.
    int keys[2] = {0, 0};
    _layer->addListener(&keys[1], [&calls](bool remote, bool notActive, unsigned long long tag) {
        calls.emplace_back(1, remote, notActive, tag);
    });
    _layer->addListener(&keys[0], [&calls](bool remote, bool notActive, unsigned long long tag) {
        calls.emplace_back(0, remote, notActive, tag);
    });
    // The key is already taken, so the first listener stays; a 9 never appears among the calls.
    _layer->addListener(&keys[0], [&calls](bool, bool, unsigned long long) { calls.emplace_back(9, 0, 0, 0); });

    platform()->setApplicationActive(false);
    post(SystemNotificationsApple::kLocalNotificationReceived, local(12));
    // The first pair comes from construction, the second from this delivery.
    EXPECT_EQ(platform()->badgeHistory(), (std::vector<int>{1, 0, 1, 0}));
    platform()->setApplicationActive(true);
    post(SystemNotificationsApple::kRemoteNotificationReceived, {{"tag", 7ull}});
    EXPECT_EQ(platform()->badgeHistory().size(), 4u) << "a remote one leaves the badge";
    using Call = std::tuple<int, bool, bool, unsigned long long>;
    EXPECT_EQ(calls, (std::vector<Call>{Call{0, false, true, 12}, Call{1, false, true, 12}, Call{0, true, false, 7},
                                        Call{1, true, false, 7}}));

    EXPECT_TRUE(_layer->removeListener(&keys[0]));
    EXPECT_FALSE(_layer->removeListener(&keys[0]));

    // A notification falling due while the game runs reaches the layer through the delegate.
    schedule(3, "due");
    calls.clear();
    // One second early, nothing is delivered. At exactly `kNow + 60` it is due, and delivery also
    // takes it off the schedule.
    platform()->deliverDueNotifications(kNow + 59);
    EXPECT_TRUE(calls.empty());
    platform()->deliverDueNotifications(kNow + 60);
    // Only `keys[1]` still listens, and the application has been active since above, so both flags
    // are false.
    EXPECT_EQ(calls, (std::vector<Call>{Call{1, false, false, 3}}));
    EXPECT_TRUE(scheduled().empty());
}

TEST_F(SystemNotificationsAppleTest, ANotificationDueWhileTheGameRunsQueuesTheHerald)
{
    // The event manager is created before `PNManager` and destroyed after it.
    MRWEventManager::Create();
    PNManager::Create();
    schedule(666, "Your kingdom misses you!");
    // Falls due at the same moment as the one above, so the missing text is the only reason it is
    // left out of the queue.
    schedule(667, "");
    platform()->deliverDueNotifications(kNow + 60);
    const std::vector<PNManager::Entry> queued = PNManager::GetInstance()->GetQueuedEntries();
    ASSERT_EQ(queued.size(), 1u) << "a notification without text is not read out";
    EXPECT_EQ(queued[0].type, PNManager::kNotificationLocal);
    // The cast gives null if the entry holds another kind of data, so it is checked before the
    // text is read. The reading is done before the managers are destroyed.
    const auto* text = dynamic_cast<const StringData*>(queued[0].data);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->msText, "Your kingdom misses you!");
    PNManager::Destroy();
    MRWEventManager::Destroy();
}

} // namespace
