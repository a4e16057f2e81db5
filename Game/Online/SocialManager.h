#pragma once

#include <functional>
#include <map>
#include <vector>

class KVPopup;

// 0 to 6: which of server user, Facebook and secondary network are logged in; 6 none.
using SocialStatus = int;

// The player's log-in state with the games service, the social network and the game's server.
// Its coming and going is recorded in the lifecycle log.
class SocialManager
{
public:
    // Creates the state when missing.
    static void create();
    static SocialManager* getInstance() { return spInstance; }
    // Recorded even when there is none.
    static void destroy();

    static bool IsGameCenterSupported() { return true; }
    static bool IsPlayGamesSupported() { return false; }
    // The social network is offered only to players who are not age-restricted.
    static bool isFacebookAllowed();
    static bool isAnySocialServiceAvailable();
    // The social network holds an access token.
    static bool isLoggedInToFacebook();
    static bool isLoggedInToPlayGames() { return false; }

    // Recorded with its three flags, as "SocialManager::performSocialServerAuthentication(1, 0, 0)".
    void performSocialServerAuthentication(bool first, bool second, bool third);

    // Logs out of the network, then lets the server drop the network's identity.
    void logOutFromFacebook();
    void logOutFromPlayGames() {}

    // An empty callback is ignored. Every popup that adds one removes its own in its destructor.
    void addStatusListener(KVPopup* popup, std::function<void(SocialStatus)> callback);
    void removeStatusListener(KVPopup* popup);
    bool hasStatusListener(const KVPopup* popup) const;

private:
    SocialManager() = default;

    static SocialManager* spInstance;

    std::map<const KVPopup*, std::vector<std::function<void(SocialStatus)>>> mStatusListeners;
};
