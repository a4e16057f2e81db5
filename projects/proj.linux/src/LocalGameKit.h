#pragma once

#include "Online/GameKitLayer.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
}

// The game kit of a desktop build. The local player (identifier, alias, sign-in state) and its
// friends come from "GameCenter.json" in the documents directory:
//     {"playerID": "G:1", "alias": "Ada", "signIn": "signedIn" | "needsSignIn" | "disabled",
//      "error": "...", "friends": ["G:2"], "friendsFail": false, "defaultLeaderboard": "..."}
// and the reported scores and achievements are kept in it ("scores": [{"leaderboard", "value",
// "context"}], "achievements": [{"identifier", "percentComplete", "showsCompletionBanner"}]) as
// the service keeps them: the best score of each leaderboard and the highest progress of each
// achievement, so the file stays as small as the game's lists however long a save is played.
// A file of earlier runs that logged every report is folded so on reading. The state lives in
// memory; changes go to the file on the save writer's thread, whole or not at all. Without the
// file the player needs to sign in; accepting the sign-in view makes a player and writes it. A
// malformed file reads as signed out and is never written over. Answers come on the main queue,
// as the platform's do. Its game-centre view lists the game's achievements with the progress
// reported for each.
class LocalGameKit : public GameKitLayer
{
public:
    static constexpr const char* kFileName = "GameCenter.json";

    enum class SignIn
    {
        SignedIn,
        NeedsSignIn,
        Disabled,
    };
    struct Score
    {
        std::string leaderboardId;
        std::int64_t value = 0;
        std::uint64_t context = 0;
    };
    struct Achievement
    {
        std::string identifier;
        double percentComplete = 0.0;
        bool showsCompletionBanner = false;
    };

    // `documentsDirectory` with or without its trailing '/'.
    explicit LocalGameKit(const std::string& documentsDirectory);
    ~LocalGameKit() override;
    LocalGameKit(const LocalGameKit&) = delete;
    LocalGameKit& operator=(const LocalGameKit&) = delete;

    void setAuthenticateHandler(AuthenticateHandler handler) override;
    bool isAuthenticated() const override { return mbAuthenticated; }
    std::string playerID() const override { return mbAuthenticated ? msPlayerID : std::string(); }
    std::string alias() const override { return mbAuthenticated ? msAlias : std::string(); }
    void loadFriends(FriendsCompletion completion) override;
    // HMAC-SHA256 under the kit's key (KV2_GAMEKIT_KEY, shared with the game server) of
    // "PLAYERID\nTIMESTAMP", as lowercase hexadecimal. None without the key.
    bool generateIdentitySignature(std::string* signature, std::int64_t* timestamp) const override;
    void presentSignInView(const std::shared_ptr<SignInView>& view) override;
    bool presentGameCenterView(int viewState, std::function<void()> didFinish) override;
    void dismissGameCenterView() override;
    void reportAchievement(const std::string& achievementId, double percentComplete, bool showsCompletionBanner,
                           ErrorCompletion completion) override;
    void reportScore(const std::string& leaderboardId, std::int64_t value, std::uint64_t context,
                     ErrorCompletion completion) override;
    void loadDefaultLeaderboardIdentifier(LeaderboardCompletion completion) override;

    // Reads the file again (after the writes still on their way) and, with a handler attached,
    // tells it the sign-in state found.
    void reload();
    // Blocks until the file holds every change so far; logs what the writes met.
    void finishWrites();
    // The player's answer to the presented sign-in view; the handler is told the outcome.
    void acceptSignIn();
    void refuseSignIn();
    bool isSignInViewPresented() const { return mbSignInPresented; }
    // The player closes the game-centre view.
    void finishGameCenterView();
    void setGameCenterViewAvailable(bool available) { mbGameCenterViewAvailable = available; }
    bool isGameCenterViewPresented() const { return static_cast<bool>(mGameCenterViewFinish); }
    // Every view state presented, in order.
    const std::vector<int>& getViewStates() const { return mvViewStates; }
    // The best score of each leaderboard and the highest progress of each achievement, in the
    // order they were first reported.
    const std::vector<Score>& getScores() const { return mvScores; }
    const std::vector<Achievement>& getAchievements() const { return mvAchievements; }
    // The overlay that stands for the sign-in view while a scene runs; null otherwise.
    engine::Node* getSignInOverlay() const { return mpOverlay; }
    // The game-centre view drawn over the running scene while it is presented; null otherwise.
    engine::Node* getGameCenterView() const { return mpGameCenterView; }
    // The best progress reported for the achievement, 0 for one never reported.
    double reportedPercent(const std::string& achievementId) const;

private:
    class LocalSignInView;

    struct FileState;

    void readFile();
    // Hands the whole state to the save writer; a write still waiting there is replaced.
    void writeFile();
    // On the writer's thread.
    static bool writeState(const std::string& path, const FileState& state);
    void collectWrites();
    bool keepScore(const Score& score);
    bool keepAchievement(const Achievement& achievement);
    void tellHandler();
    void post(std::function<void()> task) const;
    void showOverlay();
    void removeOverlay();
    void showGameCenterView();
    void removeGameCenterView();

    std::string msPath;
    bool mbMalformed = false;
    bool mbLastWriteFailed = false;
    SignIn meSignIn = SignIn::NeedsSignIn;
    bool mbAuthenticated = false;
    std::string msError;
    std::string msPlayerID;
    std::string msAlias;
    std::vector<std::string> mvFriends;
    bool mbFriendsFail = false;
    std::string msDefaultLeaderboard;
    std::vector<Score> mvScores;
    std::vector<Achievement> mvAchievements;
    // The file's members the kit does not own, written back as they were read.
    std::shared_ptr<const rapidjson::Document> mpOtherMembers;

    AuthenticateHandler mHandler;
    bool mbSignInPresented = false;
    bool mbGameCenterViewAvailable = true;
    std::function<void()> mGameCenterViewFinish;
    std::vector<int> mvViewStates;
    engine::Node* mpOverlay = nullptr; // retained while shown
    engine::Node* mpGameCenterView = nullptr; // retained while shown
    std::shared_ptr<bool> mpAlive = std::make_shared<bool>(true);
};
