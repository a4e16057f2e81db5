#include "App/SocialWiring.h"

#include "Online/GameCenterImplementationApple.h"
#include "Online/GameCenterManager.h"
#include "Online/SocialManager.h"
#include "Progress/AchievementManager.h"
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
}
