#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the games service asks of the platform's game kit: the local player and its friends,
// score and achievement reports, and the kit's own views. Answers may come later, always on the
// main thread.
class GameKitLayer
{
public:
    // The sign-in view the kit offers; presented only when asked.
    class SignInView
    {
    public:
        virtual ~SignInView() = default;
    };
    // Either a view to present, or the outcome: authenticated when `error` is null and the
    // local player is authenticated.
    using AuthenticateHandler = std::function<void(std::shared_ptr<SignInView> view, const std::string* error)>;
    using ErrorCompletion = std::function<void(const std::string* error)>;
    using FriendsCompletion = std::function<void(const std::vector<std::string>& ids, const std::string* error)>;
    using LeaderboardCompletion = std::function<void(const std::string& leaderboardId, const std::string* error)>;

    static constexpr int kViewStateDefault = -1;
    static constexpr int kViewStateAchievements = 1;

    virtual ~GameKitLayer() = default;

    // Called with the sign-in outcome, and again on every later change of the sign-in state.
    virtual void setAuthenticateHandler(AuthenticateHandler handler) = 0;
    virtual bool isAuthenticated() const = 0;
    // Empty when the kit gives none.
    virtual std::string playerID() const = 0;
    virtual std::string alias() const = 0;
    virtual void loadFriends(FriendsCompletion completion) = 0;
    // The kit's signature over the authenticated player's identifier and `timestamp` (seconds),
    // for a server to check; false when the kit gives none.
    virtual bool generateIdentitySignature(std::string* signature, std::int64_t* timestamp) const
    {
        (void)signature;
        (void)timestamp;
        return false;
    }
    // The outcome comes through the authenticate handler.
    virtual void presentSignInView(const std::shared_ptr<SignInView>& view) = 0;
    // False when the view cannot be made. `didFinish` runs when the player is done with it.
    virtual bool presentGameCenterView(int viewState, std::function<void()> didFinish) = 0;
    virtual void dismissGameCenterView() = 0;
    virtual void reportAchievement(const std::string& achievementId, double percentComplete, bool showsCompletionBanner,
                                   ErrorCompletion completion) = 0;
    virtual void reportScore(const std::string& leaderboardId, std::int64_t value, std::uint64_t context,
                             ErrorCompletion completion) = 0;
    virtual void loadDefaultLeaderboardIdentifier(LeaderboardCompletion completion) = 0;
};
