#pragma once

#include "LocalNotification.h"

#include "platform/NotificationCenter.h"

#include <cstdint>
#include <string>
#include <vector>

class LocalNotificationPlatform;

// The application delegate's notification messages, as it posts them for the platform
// notifications (their names and user-information keys are the contract), and the herald that
// reads out a local notification falling due while the game runs.
class AppNotificationMessages
{
public:
    // The platform's answers go out as messages from `sender`.
    static void bind(LocalNotificationPlatform* platform, const void* sender);

    // Null: the platform answered without settings.
    static void postSettingsRegistered(const void* sender, const int* types);
    static void postRemoteRegistered(const void* sender, const std::vector<std::uint8_t>& token);
    static void postRemoteFailed(const void* sender, const std::string& error);
    static void postRemoteReceived(const void* sender, const engine::NotificationInfo& payload);
    // Posts the message, then queues the herald with its text: the platform shows nothing while
    // the game runs.
    static void postLocalReceived(const void* sender, const LocalNotification& notification);
};
