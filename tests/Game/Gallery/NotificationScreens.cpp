#include "Gallery.h"

#include "Foundation/LocalisationManager.h"
#include "Online/SystemNotificationsManager.h"
#include "Shop/ConfirmationPopup.h"
#include "UI/KVPopupFactory.h"
#include "UI/LocalNotificationBanner.h"
#include "UI/Notification.h"
#include "support/ScheduledNotifications.h"

#include <gtest/gtest.h>

namespace {

// The policy over the screen's scene, with notifications allowed.
SystemNotificationsManager* policy(gallery::Screen& screen)
{
    if (SystemNotificationsManager::GetInstance() == nullptr)
    {
        SystemNotificationsManager::Create();
        screen.cleanUps.push_back([] { SystemNotificationsManager::Destroy(); });
    }
    notificationstest::allow();
    KVPopupFactory::RegisterCreators();
    ConfirmationPopup::Register();
    return SystemNotificationsManager::GetInstance();
}

} // namespace

// The question the daily reward raises once, before its first notification.
GALLERY_SCREEN("notifications", "question, daily reward")
{
    policy(screen)->tryToScheduleDailyRewardNotification(1800000000, 12, true);
}

GALLERY_SCREEN("notifications", "question, experience bonus")
{
    policy(screen)->tryToScheduleXPBonusLowTimeNotification(1800000000, 13, true);
}

// A reminder falling due while the game runs, read out by the herald where the queue shows it.
GALLERY_SCREEN("notifications", "herald, local notification")
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    Notification* banner =
        LocalNotificationBanner::create(strings != nullptr ? strings->GetString("mm_notif4_message") : "");
    if (banner == nullptr)
    {
        ADD_FAILURE() << "the herald was not made";
        return;
    }
    banner->setAnchorPoint(engine::Vec2::ZERO);
    banner->setPosition(0.0f, 0.0f);
    screen.scene->addChild(banner, Notification::kZOrder);
    banner->Show(screen.scene);
    screen.settle = 1.2f;
}
