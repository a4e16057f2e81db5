#pragma once

#include "Online/GameKitLayer.h"
#include "Online/IGameCenter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace marrowick {
namespace korvalle {
namespace social {

// What the games service calls above its floor.
struct GameCenterHooks
{
    // When the profile exists: its experience, then its distance, to the leaderboards.
    std::function<void()> reportProfileScores;
};

enum GameCenterAuthenticationState : int
{
    GameCenterAuthStateNone = 0, // no authentication handler attached yet
    GameCenterAuthStateAuthenticated = 1,
    GameCenterAuthStateFailed = 2,
    GameCenterAuthStateNeedsSignIn = 3, // the kit offered its sign-in view
};

// Signs the local player in through the platform's game kit, fetches the identity the game
// server knows (the player identifier, enciphered, and the alias) with the friends, and hands
// reports and views to the kit. Without a kit every log-in fails and nothing is reported.
class GameCenterImplementationApple : public IGameCenter
{
public:
    static constexpr std::size_t kKeyLength = 32;
    static constexpr std::size_t kVectorLength = 16;

    GameCenterImplementationApple();
    ~GameCenterImplementationApple() override;
    GameCenterImplementationApple(const GameCenterImplementationApple&) = delete;
    GameCenterImplementationApple& operator=(const GameCenterImplementationApple&) = delete;

    // Borrowed; must outlive its use here. Set before the first log-in; a new kit starts the
    // sign-in over.
    void setLayer(GameKitLayer* layer);
    // The settings' key of 32 characters and vector of 16; never logged.
    void setCipher(std::string key, std::string vector);
    void setHooks(GameCenterHooks hooks) { mHooks = std::move(hooks); }
    const GameCenterHooks& getHooks() const { return mHooks; }

    void showGameCenter() override;
    void showAchievements() override;
    void silentLogIn(std::function<void(bool)> completion) override;
    void logInWithUI(std::function<void(bool)> completion) override;
    bool isFullyAuthenticated() override { return mbFullyAuthenticated; }
    void addCallbackForFullAuthentication(std::function<void()> callback) override;
    void clearCallbacksForFullAuthentication() override { mvFullAuthenticationCallbacks.clear(); }
    bool isPlayerLoggedIn() override;
    const std::string& getPlayerID() override { return msPlayerID; }
    const std::string& getPlayerAlias() override { return msPlayerAlias; }
    const std::vector<std::string>& getFriendIDs() override { return mvFriendIDs; }
    bool getIdentitySignature(std::string* signature, std::string* timestamp) override;
    void reportAchievementProgress(const std::string& achievementId, float progress) override;
    void reportScore(const std::string& leaderboardId, std::int64_t score) override;
    void reportScoreToDefaultLeaderboard(std::int64_t score) override;

    GameCenterAuthenticationState getAuthenticationState() const { return meAuthenticationState; }
    // While held, a sign-in view the kit offers waits rather than cover what the game asks the
    // player first; on release the view is presented if a log-in still wants it.
    void holdSignInView(bool held);
    bool isSignInViewHeld() const { return mbSignInViewHeld; }

    // AES-256-CBC with PKCS7 padding of the identifier's bytes, as lowercase hexadecimal; empty
    // when the key is not 32 bytes, the vector not 16, or the cipher fails.
    static std::string encipherIdentifier(const std::string& identifier, const std::string& key,
                                          const std::string& vector);

private:
    void processAuthentication();
    void attachAuthenticationHandler();
    void onAuthentication(std::shared_ptr<GameKitLayer::SignInView> view, const std::string* error);
    void presentSignInView();
    void finishAuthentication(bool result);
    void requestGameCenterData(std::function<void(bool)> completion);
    void onFriendsLoaded(const std::vector<std::string>& ids, const std::string* error,
                         const std::function<void(bool)>& completion);
    void runFullAuthenticationCallbacks();
    void showView(int viewState);
    std::string encipherIdentifier(const std::string& identifier) const;
    // Runs `call` only while this object lives.
    template <typename Call>
    auto whileAlive(Call call) const;

    GameCenterAuthenticationState meAuthenticationState = GameCenterAuthStateNone;
    bool mbSilentLogIn = false;
    bool mbSignInViewHeld = false;
    bool mbSignInViewWaiting = false;
    std::function<void(bool)> mLogInCallback;
    bool mbFullyAuthenticated = false;
    std::string msPlayerID;
    std::string msPlayerAlias;
    std::vector<std::string> mvFriendIDs;
    std::vector<std::function<void()>> mvFullAuthenticationCallbacks;

    GameKitLayer* mpLayer = nullptr; // borrowed
    std::string msKey;
    std::string msVector;
    GameCenterHooks mHooks;
    std::shared_ptr<bool> mpAlive = std::make_shared<bool>(true);

    // The sign-in view last offered by the kit, shared by every instance as the kit offers one.
    static std::shared_ptr<GameKitLayer::SignInView> spSignInView;
};

} // namespace social
} // namespace korvalle
} // namespace marrowick
