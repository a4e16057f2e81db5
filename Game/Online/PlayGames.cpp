/*
 * Stands in for an absent games service: no instance, nobody logged in, empty ids and lists. The
 * service argument is ignored everywhere, so the null from PlayGamesGetInstance can be passed
 * straight back in.
 */
#include "Online/PlayGames.h"

PlayGamesService* PlayGamesGetInstance() { return nullptr; }
bool PlayGamesIsSupported() { return false; }
void PlayGamesShowLeaderboards(PlayGamesService*) {}
void PlayGamesShowAchievements(PlayGamesService*) {}
// Code that goes on only from the callback would stall here; ask PlayGamesIsSupported first.
void PlayGamesAuthenticate(PlayGamesService*, std::function<void(bool)>) {}
void PlayGamesSilentAuthenticate(PlayGamesService*, std::function<void(bool)>) {}
void PlayGamesDeauthenticate(PlayGamesService*) {}
bool PlayGamesIsFullyAuthenticated(PlayGamesService*) { return false; }
bool PlayGamesIsPlayerLoggedIn(PlayGamesService*) { return false; }
std::string PlayGamesGetPlayerID(PlayGamesService*) { return std::string(); }
std::string PlayGamesGetPlayerAlias(PlayGamesService*) { return std::string(); }
std::vector<std::string> PlayGamesGetFriendIDs(PlayGamesService*) { return {}; }
void PlayGamesReportAchievementProgress(PlayGamesService*, const std::string&, float) {}
void PlayGamesReportScore(PlayGamesService*, const std::string&, std::int64_t) {}
