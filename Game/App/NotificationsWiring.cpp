/*
 * Installs callbacks that tie the notification manager to the running scene's popup, and the daily
 * reward and gift managers to the notification manager. A question travels from the manager to a
 * confirmation popup, and the chosen answer comes back through the stored functions. Scheduling
 * and cancelling go the other way: a feature calls its service, which forwards to the notification
 * manager if one exists.
 */
#include "App/NotificationsWiring.h"

#include "Online/SystemNotificationsManager.h"
#include "Progress/DailyRewardsManager.h"
#include "Progress/GiftMessengerManager.h"
#include "UI/ConfirmationPopupData.h"
#include "UI/KVScene.h"

#include "director/Director.h"

#include <utility>

void NotificationsWiring::Connect()
{
    // Starts from the hooks already set, so replacing `askQuestion` leaves the others as they
    // were.
    SystemNotificationsHooks hooks = SystemNotificationsManager::GetHooks();
    // Returns false when no scene runs or it is not a `KVScene`; neither answer is called then,
    // and no popup data has been allocated. True means only that the popup was handed to the
    // scene, not that the player has answered.
    hooks.askQuestion = [](const std::string& question, std::function<void()> yes, std::function<void()> no) {
        engine::Director* director = engine::Director::getInstance();
        auto* scene = dynamic_cast<KVScene*>(director != nullptr ? director->getRunningScene() : nullptr);
        if (scene == nullptr)
            return false;
        // The scene outlives its popups, and a queued question is dropped with its scene.
        auto* data = new ConfirmationPopupData(
            "", question,
            [scene, yes = std::move(yes)] {
                yes();
                scene->ClosePopupOfType(KVPopupTypeConfirmation);
            },
            [scene, no = std::move(no)] {
                no();
                scene->ClosePopupOfType(KVPopupTypeConfirmation);
            },
            "", true, "");
        scene->TryToAddPopup(KVPopupTypeConfirmation, data, true);
        return true;
    };
    SystemNotificationsManager::SetHooks(std::move(hooks));

    DailyRewardServices daily;
    daily.scheduleDailyRewardNotification = [](std::int64_t time, int tag, bool ask) {
        if (SystemNotificationsManager* notifications = SystemNotificationsManager::GetInstance())
            notifications->tryToScheduleDailyRewardNotification(static_cast<long>(time),
                                                                static_cast<unsigned long long>(tag), ask);
    };
    // The tag goes through the same cast as in scheduling, so both calls pass one number: a tag of
    // -1 would become 18446744073709551615 in both.
    daily.cancelNotification = [](int tag) {
        if (SystemNotificationsManager* notifications = SystemNotificationsManager::GetInstance())
            notifications->cancelNotificationWithTag(static_cast<unsigned long long>(tag));
    };
    DailyRewardsManager::SetServices(std::move(daily));

    // The gifts' other services belong to the server's side; only these two are ours.
    GiftMessengerServices gifts = GiftMessengerManager::GetServices();
    gifts.scheduleRegeneratedNotification = [](std::int64_t time, std::uint64_t tag, bool ask) {
        if (SystemNotificationsManager* notifications = SystemNotificationsManager::GetInstance())
            notifications->tryToScheduleGiftMessengerRegeneratedNotification(static_cast<long>(time), tag, ask);
    };
    gifts.cancelNotification = [](std::uint64_t tag) {
        if (SystemNotificationsManager* notifications = SystemNotificationsManager::GetInstance())
            notifications->cancelNotificationWithTag(tag);
    };
    GiftMessengerManager::SetServices(std::move(gifts));
}
