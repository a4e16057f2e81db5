/*
 * Connects the notification wiring and drives the gift messenger's services through it, checking
 * against the recorded platform schedule that a gift notification appears under its slot tag and
 * goes when that tag is cancelled.
 */
#include "App/NotificationsWiring.h"

#include "Foundation/Settings.h"
#include "Online/SystemNotificationsManager.h"
#include "Progress/GiftMessengerManager.h"
#include "support/ScheduledNotifications.h"
#include "support/TempDir.h"

#include "platform/FileUtilsApple.h"

#include <gtest/gtest.h>

namespace {

// The gifts reach the platform through the policy (the daily reward's way is tested with the policy).
TEST(NotificationsWiringTest, TheGiftsScheduleAndCancelThroughThePolicy)
{
    testsupport::TempDir documents;
    engine::FileUtilsApple::getInstance()->setWritablePath(documents.path());
    NotificationsWiring::Connect();
    Settings::Create();
    SystemNotificationsManager::Create();
    notificationstest::allow();
    Settings::GetInstance()->meNotificationGiftMessengerRegenerated = 1;

    const std::uint64_t slot = GiftMessengerManager::SlotTag(2);
    GiftMessengerManager::GetServices().scheduleRegeneratedNotification(5000, slot, true);
    // Comparing the whole map checks that 5000 arrives unchanged under the tag of slot 2 and that
    // nothing else was scheduled beside it.
    EXPECT_EQ(notificationstest::byTag(), (std::map<std::uint64_t, std::int64_t>{{slot, 5000}}));
    GiftMessengerManager::GetServices().cancelNotification(slot);
    EXPECT_TRUE(notificationstest::byTag().empty());

    SystemNotificationsManager::Destroy();
    Settings::Destroy();
}

} // namespace
