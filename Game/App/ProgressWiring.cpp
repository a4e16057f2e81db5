/*
 * Feeds the achievement plaque and the banner queue from the achievement and gift managers, and
 * sets up cloud storage for saves. The queue pulls pending achievements and present senders as
 * lists; the plaque reports back by marking an achievement as shown. `Connect` does not touch the
 * storage, so `ConnectCloudStorage` has to be called separately.
 */
#include "App/ProgressWiring.h"

#include "Foundation/CloudSaveImplementationApple.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/platform/CloudDocuments.h"
#include "Progress/AchievementManager.h"
#include "Progress/GiftMessengerManager.h"
#include "UI/AchievementDoneNotification.h"
#include "UI/PNManager.h"

#include <memory>
#include <utility>

namespace {

void connectAchievementBanner()
{
    AchievementDoneNotificationHooks banner;
    banner.markAnnounced = [](AchievementDefinition* achievement) {
        if (achievement != nullptr)
            achievement->mbPopupShown = true;
    };
    banner.hasUncollectedAchievements = [] {
        const AchievementManager* achievements = AchievementManager::GetInstance();
        return achievements != nullptr && achievements->HasUncollectedAchievementReward();
    };
    AchievementDoneNotification::SetHooks(std::move(banner));
}

void connectBannerQueue()
{
    PNManagerHooks queue = PNManager::GetHooks();
    queue.getAchievementsToAnnounce = [] {
        const AchievementManager* achievements = AchievementManager::GetInstance();
        if (achievements == nullptr)
            return std::vector<std::int32_t>{};
        // Copies the manager's set, so the list stays valid if the set changes while banners are
        // shown. It comes out ascending and without duplicates: ids added as 7, 3, 7 are returned
        // as 3, 7.
        const std::set<std::int32_t>& pending = achievements->GetPendingDoneNotices();
        return std::vector<std::int32_t>(pending.begin(), pending.end());
    };
    queue.getNewPresentSenders = [] {
        const GiftMessengerManager* gifts = GiftMessengerManager::GetInstance();
        if (gifts == nullptr)
            return std::vector<std::string>{};
        const std::set<std::string>& senders = gifts->GetFriendsWithNewPresents();
        return std::vector<std::string>(senders.begin(), senders.end());
    };
    PNManager::SetHooks(std::move(queue));
}

} // namespace

void ProgressWiring::Connect()
{
    connectAchievementBanner();
    connectBannerQueue();
}

void ProgressWiring::ConnectCloudStorage(const std::string& containerDirectory)
{
    // The manager takes sole ownership of the implementation, which in turn holds a shared pointer
    // to the documents. The directory is passed on unchecked.
    CloudSaveManager::CreateInstance(
        std::make_unique<CloudSaveImplementationApple>(std::make_shared<CloudDocuments>(containerDirectory)));
}
