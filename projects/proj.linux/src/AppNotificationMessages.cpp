/*
 * Turns platform notification answers into messages on the engine's default notification centre.
 * The callbacks installed by bind forward to the post functions, which wrap their argument under a
 * fixed key and name the sender. A remote notification's payload is passed on unwrapped and has no
 * callback in bind, so it is posted by a direct call. No state is kept here.
 */
#include "AppNotificationMessages.h"

#include "LocalNotificationPlatform.h"
#include "SystemNotificationsApple.h"

#include "UI/PNManager.h"
#include "UI/StringData.h"

#include <utility>

void AppNotificationMessages::bind(LocalNotificationPlatform* platform, const void* sender)
{
    // Each callback holds a copy of the raw sender pointer, which is only passed along and never
    // dereferenced here. The sender must outlive the callbacks if observers use it.
    LocalNotificationPlatform::Delegate delegate;
    delegate.settingsRegistered = [sender](const int* types) { postSettingsRegistered(sender, types); };
    delegate.remoteRegistered = [sender](const std::vector<std::uint8_t>& token) {
        postRemoteRegistered(sender, token);
    };
    delegate.remoteFailed = [sender](const std::string& error) { postRemoteFailed(sender, error); };
    delegate.localNotificationDue = [sender](const LocalNotification& notification) {
        postLocalReceived(sender, notification);
    };
    platform->setDelegate(std::move(delegate));
}

void AppNotificationMessages::postSettingsRegistered(const void* sender, const int* types)
{
    // The message goes out even when types is null, but then without the settings key, so an
    // observer has to look for the key before reading it.
    engine::NotificationInfo info;
    if (types != nullptr)
        info[SystemNotificationsApple::kSettingsKey] = *types;
    engine::NotificationCenter::defaultCenter()->postNotification(SystemNotificationsApple::kSettingsRegistered, sender,
                                                                  std::move(info));
}

void AppNotificationMessages::postRemoteRegistered(const void* sender, const std::vector<std::uint8_t>& token)
{
    engine::NotificationCenter::defaultCenter()->postNotification(SystemNotificationsApple::kRemoteRegisterSuccess,
                                                                  sender,
                                                                  {{SystemNotificationsApple::kDeviceTokenKey, token}});
}

void AppNotificationMessages::postRemoteFailed(const void* sender, const std::string& error)
{
    engine::NotificationCenter::defaultCenter()->postNotification(SystemNotificationsApple::kRemoteRegisterFailure,
                                                                  sender, {{SystemNotificationsApple::kErrorKey, error}});
}

void AppNotificationMessages::postRemoteReceived(const void* sender, const engine::NotificationInfo& payload)
{
    engine::NotificationCenter::defaultCenter()->postNotification(SystemNotificationsApple::kRemoteNotificationReceived,
                                                                  sender, payload);
}

void AppNotificationMessages::postLocalReceived(const void* sender, const LocalNotification& notification)
{
    engine::NotificationCenter::defaultCenter()->postNotification(
        SystemNotificationsApple::kLocalNotificationReceived, sender,
        {{SystemNotificationsApple::kLocalNotificationKey, notification}});
    // The herald comes after the post, so the message is sent whatever happens here. With no
    // manager, or with an empty body, the message is all that goes out.
    PNManager* banners = PNManager::GetInstance();
    if (banners != nullptr && !notification.body.empty())
        banners->AddNotification(PNManager::kNotificationLocal, new StringData(notification.body));
}
