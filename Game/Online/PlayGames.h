#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The other platform's games service. This platform has none: every call is a constant or does
// nothing, and no callback handed over is ever called.
struct PlayGamesService;

PlayGamesService* PlayGamesGetInstance();
bool PlayGamesIsSupported();
void PlayGamesShowLeaderboards(PlayGamesService* service);
void PlayGamesShowAchievements(PlayGamesService* service);
void PlayGamesAuthenticate(PlayGamesService* service, std::function<void(bool)> callback);
void PlayGamesSilentAuthenticate(PlayGamesService* service, std::function<void(bool)> callback);
void PlayGamesDeauthenticate(PlayGamesService* service);
bool PlayGamesIsFullyAuthenticated(PlayGamesService* service);
bool PlayGamesIsPlayerLoggedIn(PlayGamesService* service);
std::string PlayGamesGetPlayerID(PlayGamesService* service);
std::string PlayGamesGetPlayerAlias(PlayGamesService* service);
std::vector<std::string> PlayGamesGetFriendIDs(PlayGamesService* service);
void PlayGamesReportAchievementProgress(PlayGamesService* service, const std::string& id, float progress);
void PlayGamesReportScore(PlayGamesService* service, const std::string& leaderboardId, std::int64_t score);
