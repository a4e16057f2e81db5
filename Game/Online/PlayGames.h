#pragma once

#include <functional>
#include <string>

// The games service of other platforms. It does not exist on this one: the queries answer false
// or empty, and the commands only log that they are not supported.
namespace marrowick {
namespace korvalle {
namespace social {

// Always null: there is no service object here.
void* PlayGamesGetInstance();
bool PlayGamesIsSupported();
bool PlayGamesIsFullyAuthenticated();
bool PlayGamesIsPlayerLoggedIn();
std::string PlayGamesGetPlayerID();
std::string PlayGamesGetPlayerAlias();
void PlayGamesShowLeaderboards();
void PlayGamesShowAchievements();
// The callback is never called: no log-in can happen.
void PlayGamesAuthenticate(std::function<void(bool)> callback);
void PlayGamesDeauthenticate();

} // namespace social
} // namespace korvalle
} // namespace marrowick
