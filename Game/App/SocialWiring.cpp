#include "App/SocialWiring.h"

#include <algorithm>

#include "Online/GameCenterImplementationApple.h"
#include "Online/GameCenterManager.h"
#include "Online/SocialManager.h"
#include "Online/ServerDataManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/GiftMessengerManager.h"
#include "Progress/Profile.h"

void SocialWiring::Connect()
{
    using marrowick::korvalle::social::GameCenterHooks;
    using marrowick::korvalle::social::GameCenterManager;

    // Signing in reports the scores the player already has, once the profile is there.
    GameCenterHooks hooks;
    hooks.reportProfileScores = [] {
        if (Profile* profile = Profile::GetInstance())
        {
            profile->ReportExperienceToLeaderboards();
            profile->ReportDistanceToLeaderboards();
        }
    };
    GameCenterManager::getInstance()->getImplementation()->setHooks(std::move(hooks));

    AchievementServices achievements;
    achievements.isSocialServiceAvailable = [] { return SocialManager::isAnySocialServiceAvailable(); };
    achievements.reportProgress = [](const std::string& serviceId, float ratio) {
        GameCenterManager::getInstance()->reportAchievementProgress(serviceId, ratio);
    };
    AchievementManager::SetServices(std::move(achievements));

    // The presents' side of the server: who the player is there, the presents it holds for the
    // player, and the friends it knows. The notifications' part was bound by their own wiring.
    GiftMessengerServices gifts = GiftMessengerManager::GetServices();
    gifts.userId = [] {
        return ServerDataManager::HasInstance() ? ServerDataManager::GetInstance()->getUserID() : std::string();
    };
    gifts.cachedPresents = [] {
        return ServerDataManager::HasInstance() ? ServerDataManager::GetInstance()->getUserPresents()
                                                : std::vector<ServerPresentData>{};
    };
    gifts.refreshPresents = [](std::function<void(bool)> done) {
        // Without a cache there is nothing to refresh from: the caller hears of the failure.
        if (!ServerDataManager::HasInstance())
            return done(false);
        ServerDataManager::GetInstance()->refreshDataUserPresents(true, std::move(done));
    };
    gifts.isServerFriend = [](const std::string& userId) {
        if (!ServerDataManager::HasInstance())
            return false;
        const std::vector<std::string>& friends = ServerDataManager::GetInstance()->getFriendIDs();
        return std::find(friends.begin(), friends.end(), userId) != friends.end();
    };
    gifts.isSocialServiceAvailable = [] { return SocialManager::isAnySocialServiceAvailable(); };
    GiftMessengerManager::SetServices(std::move(gifts));
}
