/*
 * Gives the game one process-wide entry to the platform's games service. Every IGameCenter call
 * goes straight to the implementation created in the constructor, and results come back unchanged,
 * so this class keeps no log-in state, queue or cache of its own. The pointer is set once and
 * stays set for the manager's life, which is why no method tests it for null.
 */
#include "Online/GameCenterManager.h"

#include "Online/GameCenterImplementationApple.h"

#include <utility>

namespace marrowick {
namespace korvalle {
namespace social {

GameCenterManager::GameCenterManager() : mpImplementation(std::make_unique<GameCenterImplementationApple>()) {}

// Defined here rather than in the header because unique_ptr can only delete a complete type, and
// the header merely forward-declares the implementation.
GameCenterManager::~GameCenterManager() = default;

GameCenterManager* GameCenterManager::getInstance()
{
    // Built on the first call and destroyed at program exit; callers must not delete the pointer
    // they get.
    static GameCenterManager instance;
    return &instance;
}

void GameCenterManager::showGameCenter()
{
    mpImplementation->showGameCenter();
}

void GameCenterManager::showAchievements()
{
    mpImplementation->showAchievements();
}

void GameCenterManager::silentLogIn(std::function<void(bool)> completion)
{
    mpImplementation->silentLogIn(std::move(completion));
}

void GameCenterManager::logInWithUI(std::function<void(bool)> completion)
{
    mpImplementation->logInWithUI(std::move(completion));
}

bool GameCenterManager::isFullyAuthenticated()
{
    return mpImplementation->isFullyAuthenticated();
}

void GameCenterManager::addCallbackForFullAuthentication(std::function<void()> callback)
{
    mpImplementation->addCallbackForFullAuthentication(std::move(callback));
}

void GameCenterManager::clearCallbacksForFullAuthentication()
{
    mpImplementation->clearCallbacksForFullAuthentication();
}

bool GameCenterManager::isPlayerLoggedIn()
{
    return mpImplementation->isPlayerLoggedIn();
}

const std::string& GameCenterManager::getPlayerID()
{
    return mpImplementation->getPlayerID();
}

const std::string& GameCenterManager::getPlayerAlias()
{
    return mpImplementation->getPlayerAlias();
}

bool GameCenterManager::getIdentitySignature(std::string* signature, std::string* timestamp)
{
    return mpImplementation->getIdentitySignature(signature, timestamp);
}

const std::vector<std::string>& GameCenterManager::getFriendIDs()
{
    return mpImplementation->getFriendIDs();
}

void GameCenterManager::reportAchievementProgress(const std::string& achievementId, float progress)
{
    // The fraction is passed on unscaled and unclamped. GameKitLayer takes a percentage, so any
    // conversion belongs behind this call.
    mpImplementation->reportAchievementProgress(achievementId, progress);
}

void GameCenterManager::reportScore(const std::string& leaderboardId, std::int64_t score)
{
    mpImplementation->reportScore(leaderboardId, score);
}

void GameCenterManager::reportScoreToDefaultLeaderboard(std::int64_t score)
{
    mpImplementation->reportScoreToDefaultLeaderboard(score);
}

} // namespace social
} // namespace korvalle
} // namespace marrowick
