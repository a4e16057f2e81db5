#include "App/BoardWiring.h"
#include "App/ConfigWiring.h"
#include "App/DebugWiring.h"
#include "App/NotificationsWiring.h"
#include "App/ProfileWiring.h"
#include "App/SceneWiring.h"
#include "Online/SystemNotificationsManager.h"

#include "AppNotificationMessages.h"
#include "LocalNotificationPlatform.h"
#include "SystemNotificationsApple.h"

#include <gtest/gtest.h>

namespace {

// Every test starts as the game does: the hooks by which a lower floor calls up are bound, as
// the start-up binds them. A test of a hook's unbound behaviour clears it itself.
class FloorsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ConfigWiring::Connect();
        ProfileWiring::Connect();
        BoardWiring::Connect();
        SceneWiring::Connect();
        NotificationsWiring::Connect();
        DebugWiring::Connect();
        // The platform's notifications as the application makes them, kept in memory; each new
        // manager starts with an empty schedule and a permission never asked for.
        SystemNotificationsHooks notifications = SystemNotificationsManager::GetHooks();
        notifications.createPlatform = [] {
            // The platform's answers come as the application delegate's messages, as in the game.
            LocalNotificationPlatform::sharedInstance()->reset();
            AppNotificationMessages::bind(LocalNotificationPlatform::sharedInstance(), nullptr);
            return std::make_unique<SystemNotificationsApple>();
        };
        SystemNotificationsManager::SetHooks(std::move(notifications));
    }
};

// Registered before main runs; the environment's SetUp comes after every static is made.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new FloorsEnvironment);

} // namespace
