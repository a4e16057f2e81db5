#pragma once

#include "Online/IGameCenter.h"

#include <memory>

namespace marrowick {
namespace korvalle {
namespace social {

class GameCenterImplementationApple;

// The games service's facade: forwards every call to the platform implementation it owns. One
// for the process.
class GameCenterManager : public IGameCenter
{
public:
    static GameCenterManager* getInstance();
    static constexpr bool isSupported() { return true; }

    // Where the start-up connects the platform's kit, the cipher and the hooks.
    GameCenterImplementationApple* getImplementation() const { return mpImplementation.get(); }

    void showGameCenter() override;
    void showAchievements() override;
    void silentLogIn(std::function<void(bool)> completion) override;
    void logInWithUI(std::function<void(bool)> completion) override;
    bool isFullyAuthenticated() override;
    void addCallbackForFullAuthentication(std::function<void()> callback) override;
    void clearCallbacksForFullAuthentication() override;
    bool isPlayerLoggedIn() override;
    const std::string& getPlayerID() override;
    const std::string& getPlayerAlias() override;
    const std::vector<std::string>& getFriendIDs() override;
    bool getIdentitySignature(std::string* signature, std::string* timestamp) override;
    void reportAchievementProgress(const std::string& achievementId, float progress) override;
    void reportScore(const std::string& leaderboardId, std::int64_t score) override;
    void reportScoreToDefaultLeaderboard(std::int64_t score) override;

private:
    GameCenterManager();
    ~GameCenterManager() override;

    std::unique_ptr<GameCenterImplementationApple> mpImplementation;
};

} // namespace social
} // namespace korvalle
} // namespace marrowick
