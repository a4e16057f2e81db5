#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

class KVPopup;

// Which of server user, Facebook and secondary network are logged in.
enum SocialStatus : int
{
    SocialStatusServerFacebookSecondary = 0,
    SocialStatusServerFacebook = 1,
    SocialStatusServerSecondary = 2,
    SocialStatusFacebookSecondary = 3,
    SocialStatusFacebook = 4,
    SocialStatusSecondary = 5,
    SocialStatusNone = 6,
};

// Any other value selects no secondary network.
enum SecondarySocialType : int
{
    SecondarySocialTypeAny = 0,
    SecondarySocialTypeGameCenter = 1,
    SecondarySocialTypePlayGames = 2,
};

// The player's log-in state with the games service, the social network and the game's server.
// A log-in cycle logs in what is missing, then lets the server log in; listeners waiting for
// it are told once when it ends. Its coming and going is recorded in the lifecycle log.
class SocialManager
{
public:
    // Creates the state when missing.
    static void create();
    static SocialManager* getInstance() { return spInstance; }
    // Recorded even when there is none. Completions still to come then do nothing.
    static void destroy();

    static bool IsGameCenterSupported();
    static bool IsPlayGamesSupported();
    // The social network is offered only to players who are not age-restricted.
    static bool isFacebookAllowed();
    static bool isAnySocialServiceAvailable();
    static bool isLoggedInToAnySocialService();
    // The social network holds an access token.
    static bool isLoggedInToFacebook();
    static bool isLoggedInToPlayGames();
    static SocialStatus getSocialStatus();

    // False, starting nothing, while a cycle runs. Recorded with its flags, as
    // "SocialManager::performSocialServerAuthentication(1, 0, 0)".
    bool performSocialServerAuthentication(bool silentFacebook, bool silentSecondary, int type);
    bool performFacebookServerAuthentication(bool silent);
    bool performSecondarySocialServerAuthentication(bool silent, int type);

    // Logs out of the network, then lets the server drop the network's identity.
    void logOutFromFacebook();
    void logOutFromPlayGames();

    // An empty callback is ignored. Every popup that adds one removes its own in its destructor.
    void addStatusListener(KVPopup* popup, std::function<void(SocialStatus)> callback);
    void removeStatusListener(KVPopup* popup);
    bool hasStatusListener(const KVPopup* popup) const;
    bool isAuthenticationInProgress() const { return mbAuthenticationInProgress; }

private:
    SocialManager() = default;

    void startFacebook(bool silent, bool lookAtSecondary);
    void startSecondary(bool silent, int type);
    // Step 5 of a cycle: nothing was left to log in.
    // One log-in cycle: refused while one runs; `start` begins its log-ins, and a cycle that
    // started none ends at once.
    bool runCycle(const std::function<void()>& start);
    void finishWithoutLogIns();
    void startServerStep();
    void notifyListeners();

    static SocialManager* spInstance;

    bool mbAuthenticationInProgress = false;
    bool mbFacebookLogInPending = false;
    bool mbSecondaryLogInPending = false;
    std::map<KVPopup*, std::vector<std::function<void(SocialStatus)>>> mmStatusListeners;
    // Completions check it, so none reaches a destroyed instance.
    std::shared_ptr<char> mpAlive = std::make_shared<char>(0);
};
