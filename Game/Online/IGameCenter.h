#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace marrowick {
namespace korvalle {
namespace social {

// The platform's games service as the game sees it. Log-in completions are called at most once.
class IGameCenter
{
public:
    virtual ~IGameCenter() = default;

    virtual void showGameCenter() = 0;
    virtual void showAchievements() = 0;
    virtual void silentLogIn(std::function<void(bool)> completion) = 0;
    virtual void logInWithUI(std::function<void(bool)> completion) = 0;
    virtual bool isFullyAuthenticated() = 0;
    // `callback` must not be empty.
    virtual void addCallbackForFullAuthentication(std::function<void()> callback) = 0;
    virtual void clearCallbacksForFullAuthentication() = 0;
    virtual bool isPlayerLoggedIn() = 0;
    // Enciphered, as the game server knows it.
    virtual const std::string& getPlayerID() = 0;
    virtual const std::string& getPlayerAlias() = 0;
    // Enciphered like the player's own.
    virtual const std::vector<std::string>& getFriendIDs() = 0;
    // The kit's signature over the local player's identifier and a timestamp of its own, which
    // the game server checks before it binds that identifier. False without one.
    virtual bool getIdentitySignature(std::string* signature, std::string* timestamp)
    {
        (void)signature;
        (void)timestamp;
        return false;
    }
    // `progress` from 0 to 1.
    virtual void reportAchievementProgress(const std::string& achievementId, float progress) = 0;
    virtual void reportScore(const std::string& leaderboardId, std::int64_t score) = 0;
    virtual void reportScoreToDefaultLeaderboard(std::int64_t score) = 0;
};

} // namespace social
} // namespace korvalle
} // namespace marrowick
