#pragma once

// The player's log-in state with the games service and the game's server. Stands in with the
// start-up steps only: the local games service is there, the other network's is not. Its
// coming and going is recorded in the lifecycle log.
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

    // Recorded with its three flags, as "SocialManager::performSocialServerAuthentication(1, 0, 0)".
    void performSocialServerAuthentication(bool first, bool second, bool third);

private:
    SocialManager() = default;

    static SocialManager* spInstance;
};
