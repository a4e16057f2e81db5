#include "Online/PlayGames.h"

#include "base/Log.h"

namespace marrowick {
namespace korvalle {
namespace social {

namespace {

void logUnsupported(const char* function)
{
    engine::log("%s: the games service is not supported on this platform", function);
}

} // namespace

void* PlayGamesGetInstance()
{
    return nullptr;
}

bool PlayGamesIsSupported()
{
    return false;
}

bool PlayGamesIsFullyAuthenticated()
{
    return false;
}

bool PlayGamesIsPlayerLoggedIn()
{
    return false;
}

std::string PlayGamesGetPlayerID()
{
    return std::string();
}

std::string PlayGamesGetPlayerAlias()
{
    return std::string();
}

void PlayGamesShowLeaderboards()
{
    logUnsupported("PlayGamesShowLeaderboards");
}

void PlayGamesShowAchievements()
{
    logUnsupported("PlayGamesShowAchievements");
}

void PlayGamesAuthenticate(std::function<void(bool)>)
{
    logUnsupported("PlayGamesAuthenticate");
}

void PlayGamesDeauthenticate()
{
    logUnsupported("PlayGamesDeauthenticate");
}

} // namespace social
} // namespace korvalle
} // namespace marrowick
