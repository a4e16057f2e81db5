// The "Social" page of the debug menu: status boxes and commands of the notifications, the social
// network, the game centre, the games service of other platforms and the game server.

#include "Debug/DebugMenu.h"

#include "Foundation/TimeManager.h"
#include "Online/FacebookManager.h"
#include "Online/GameCenterManager.h"
#include "Online/PlayGames.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerManager.h"
#include "Online/ServerResponseData.h"
#include "Online/SystemNotificationsManager.h"
#include "Progress/GiftMessengerManager.h"
#include "Village/VillageScene.h"

#include "base/Log.h"
#include "director/Director.h"
#include "platform/MessageBox.h"
#include "scene/MenuItemFont.h"

namespace {

using namespace marrowick::korvalle::social;

// Picked for a bool, and also for a bare string literal, since a pointer converts to bool before
// it converts to std::string: line("Name ", "abc") would print "Name 1". Text values must already
// be a std::string.
std::string line(const char* name, bool value)
{
    return std::string(name) + (value ? "1" : "0") + "\n";
}

// Keeps an empty value visible as a name with nothing after it.
std::string line(const char* name, const std::string& value)
{
    return std::string(name) + value + "\n";
}

// Shared by the game centre and Play Games status boxes, so both show the same five lines in the
// same order. The three flags are all bool, so swapped arguments would compile unnoticed.
std::string playerLines(bool supported, bool fullyAuthenticated, bool loggedIn, const std::string& id,
                        const std::string& alias)
{
    return line("IsSupported ", supported) + line("IsFullyAuthenticated ", fullyAuthenticated) +
           line("IsPlayerLoggedIn ", loggedIn) + line("PlayerID ", id) + line("PlayerAlias ", alias);
}

} // namespace

// The status items stay enabled even where a service is unsupported, since showing that is their
// use. The commands of an unsupported service are listed but disabled.
std::vector<DebugMenuItem> DebugMenu::socialItems()
{
    const DebugMenuItem spacer = DebugMenuItem::Spacer();
    // Fixed when the page is built: the game centre is there, the other games service never is.
    const bool gameCenter = GameCenterManager::isSupported();
    const bool playGames = PlayGamesIsSupported();
    // Wraps a member function without parameters as an item's action. Its last two parameters are
    // in the opposite order to those of DebugMenuItem::Item: enabled comes before id here, so that
    // most entries can leave the id out.
    auto item = [this](const char* label, void (DebugMenu::*action)(), bool enabled = true,
                       std::int32_t id = -1) {
        return DebugMenuItem::Item(label, [this, action](engine::Ref*) { (this->*action)(); }, id, enabled);
    };
    return {
        item("NOTIF STATUS", &DebugMenu::notificationsStatus),
        item("NOTIF 15s local test", &DebugMenu::notificationsScheduleLocal),
        spacer,
        item("FB STATUS", &DebugMenu::facebookStatus),
        item("FB logIn", &DebugMenu::facebookLogIn),
        item("FB logOut", &DebugMenu::facebookLogOut),
        spacer,
        item("GC STATUS", &DebugMenu::gameCenterStatus),
        item("GC show leaderboards", &DebugMenu::gameCenterShowLeaderboards, gameCenter),
        item("GC authenticate", &DebugMenu::gameCenterAuthenticate, gameCenter),
        item("GC send timestamp to default leaderboards", &DebugMenu::gameCenterSendTimestampToDefaultLeaderboard,
             gameCenter),
        spacer,
        item("GP STATUS", &DebugMenu::playGamesStatus),
        item("GP show leaderboards", &DebugMenu::playGamesShowLeaderboards, playGames),
        item("GP show achievements", &DebugMenu::playGamesShowAchievements, playGames),
        item("GP authenticate", &DebugMenu::playGamesAuthenticate, playGames),
        item("GP deauthenticate", &DebugMenu::playGamesDeauthenticate, playGames),
        spacer,
        item("SERVER authenticate", &DebugMenu::serverAuthenticate),
        item("SERVER deauthenticate", &DebugMenu::serverDeauthenticate),
        item("SERVER force refresh data", &DebugMenu::serverRefreshEverything),
        item("SERVER rewind messengers", &DebugMenu::serverRewindMessengers),
        // The client starts enabled.
        item("ENABLED", &DebugMenu::serverToggleConnection, true, kServerConnectionItemId),
        spacer,
        item("SOCIAL show leaderboards", &DebugMenu::socialShowLeaderboards),
    };
}

void DebugMenu::notificationsStatus()
{
    engine::log("DebugMenu::notificationsStatus");
    const std::string text = line("IsSupported ", SystemNotificationsManager::IsSupported());
    engine::showMessageBox(text.c_str(), "SystemNotificationsManager Status");
}

// Schedules a test notification 15 seconds ahead, as the label says, which leaves time to put the
// game in the background. Without a manager it only writes to the log.
void DebugMenu::notificationsScheduleLocal()
{
    engine::log("DebugMenu::notificationsScheduleLocal");
    SystemNotificationsManager* notifications = SystemNotificationsManager::GetInstance();
    if (notifications == nullptr)
    {
        engine::log("DebugMenu::notificationsScheduleLocal no notifications manager");
        return;
    }
    notifications->scheduleLocalNotificationIn(15, "Test notification title", "Test notification body", "Action!",
                                               "", "Sfx/village/ruszanie_karawany.aac", 0, 0);
}

void DebugMenu::facebookStatus()
{
    engine::log("DebugMenu::facebookStatus");
    // The text is kept in a local because the box is given a bare pointer into it.
    const std::string text = line("IsLoggedIn ", FacebookManager::GetInstance()->isLoggedIn());
    engine::showMessageBox(text.c_str(), "Facebook Status");
}

// The outcome is not reported here; the status item reads the login state afresh at each press.
void DebugMenu::facebookLogIn()
{
    engine::log("DebugMenu::facebookLogIn");
    FacebookManager::GetInstance()->logIn(nullptr);
}

void DebugMenu::facebookLogOut()
{
    engine::log("DebugMenu::facebookLogOut");
    FacebookManager::GetInstance()->LogOut();
}

// Reads support again at the press, while the enabled state of the items keeps the value found
// when the page was built.
void DebugMenu::gameCenterStatus()
{
    engine::log("DebugMenu::gameCenterStatus");
    GameCenterManager* gameCenter = GameCenterManager::getInstance();
    const std::string text =
        playerLines(GameCenterManager::isSupported(), gameCenter->isFullyAuthenticated(),
                    gameCenter->isPlayerLoggedIn(), gameCenter->getPlayerID(), gameCenter->getPlayerAlias());
    engine::showMessageBox(text.c_str(), "GameCenter Status");
}

void DebugMenu::gameCenterShowLeaderboards()
{
    engine::log("DebugMenu::gameCenterShowLeaderboards");
    GameCenterManager::getInstance()->showGameCenter();
}

void DebugMenu::gameCenterAuthenticate()
{
    engine::log("DebugMenu::gameCenterAuthenticate");
    GameCenterManager::getInstance()->logInWithUI(nullptr);
}

// The current time stands in for a score, so there is always a value to send without playing, and
// a later press normally sends a higher one.
void DebugMenu::gameCenterSendTimestampToDefaultLeaderboard()
{
    engine::log("DebugMenu::gameCenterSendTimestampToDefaultLeaderboard");
    GameCenterManager::getInstance()->reportScoreToDefaultLeaderboard(TimeManager::GetCurrentTime());
}

// The Play Games calls are free functions that take the instance as their first argument. It is
// fetched anew for each call, so the menu keeps no pointer to it.
void DebugMenu::playGamesStatus()
{
    engine::log("DebugMenu::playGamesStatus");
    const std::string text = playerLines(PlayGamesIsSupported(), PlayGamesIsFullyAuthenticated(PlayGamesGetInstance()),
                                         PlayGamesIsPlayerLoggedIn(PlayGamesGetInstance()),
                                         PlayGamesGetPlayerID(PlayGamesGetInstance()),
                                         PlayGamesGetPlayerAlias(PlayGamesGetInstance()));
    engine::showMessageBox(text.c_str(), "Play Games Status");
}

void DebugMenu::playGamesShowLeaderboards()
{
    engine::log("DebugMenu::playGamesShowLeaderboards");
    PlayGamesShowLeaderboards(PlayGamesGetInstance());
}

void DebugMenu::playGamesShowAchievements()
{
    engine::log("DebugMenu::playGamesShowAchievements");
    PlayGamesShowAchievements(PlayGamesGetInstance());
}

void DebugMenu::playGamesAuthenticate()
{
    engine::log("DebugMenu::playGamesAuthenticate");
    PlayGamesAuthenticate(PlayGamesGetInstance(), nullptr);
}

void DebugMenu::playGamesDeauthenticate()
{
    engine::log("DebugMenu::playGamesDeauthenticate");
    PlayGamesDeauthenticate(PlayGamesGetInstance());
}

// Does not log in directly. It tells the server manager that the social status has changed and
// leaves the next step to it.
void DebugMenu::serverAuthenticate()
{
    engine::log("DebugMenu::serverAuthenticate");
    ServerManager::getInstance()->onSocialFrameworkStatusChanged(nullptr);
}

void DebugMenu::serverDeauthenticate()
{
    engine::log("DebugMenu::serverDeauthenticate");
    // The service is an optional hook; when it is not set, the press leaves only the log line.
    if (GetServices().deauthenticateServer)
        GetServices().deauthenticateServer();
}

// Asks for the friends, the royal quest and the presents one after another, without waiting for
// one before the next.
void DebugMenu::serverRefreshEverything()
{
    engine::log("DebugMenu::serverRefreshEverything");
    // HasInstance is asked before GetInstance, so the press never reaches for server data that has
    // not been set up.
    if (!ServerDataManager::HasInstance())
    {
        // Made by the social stage of the loading; before it there is nothing to refresh.
        engine::log("DebugMenu::serverRefreshEverything no server data yet");
        return;
    }
    ServerDataManager* data = ServerDataManager::GetInstance();
    data->refreshFriendsList(true, true, nullptr);
    data->refreshDataUserRoyalQuest(true, nullptr);
    data->refreshDataUserPresents(true, nullptr);
}

// Frees the present slots in two steps: first on this device, then on the server. The first step
// stands even when the second cannot be made or is refused.
void DebugMenu::serverRewindMessengers()
{
    engine::log("DebugMenu::serverRewindMessengers");
    if (GiftMessengerManager* messengers = GiftMessengerManager::GetInstance())
        messengers->ResetSlots();
    // The server counts the slots too: freed here only, the next present would still be refused.
    const std::string user = ServerDataManager::HasInstance() ? ServerDataManager::GetInstance()->getUserID() : "";
    if (user.empty())
    {
        engine::log("DebugMenu::serverRewindMessengers no server user: only this device's slots are freed");
        return;
    }
    // The answer handler captures nothing, so it does not depend on the menu still existing when
    // the answer comes.
    ServerManager::getInstance()->queryRewindPresentSlots(user, [](const ServerResponseData* answer) {
        // Only an answer with code 200 counts as success. An answer with code 500 is logged as
        // kept with 500, and a missing answer is logged with -1.
        if (answer != nullptr && answer->code == 200)
            engine::log("DebugMenu::serverRewindMessengers the server freed its slots");
        else
            engine::log("DebugMenu::serverRewindMessengers the server kept its slots (code %i)",
                        answer != nullptr ? answer->code : -1);
    });
}

// Flips the connection flag on the server manager and shows the new state in the item's label,
// which reads just "ENABLED" until the first press.
void DebugMenu::serverToggleConnection()
{
    engine::log("DebugMenu::serverToggleConnection");
    ServerManager* server = ServerManager::getInstance();
    // The old value is remembered, so the label must say the opposite of it: true before the press
    // stores false and shows DISABLED.
    const bool wasEnabled = server->mbEnabled;
    server->mbEnabled = !wasEnabled;
    // The flag has already changed by now; a missing item costs only the label.
    if (engine::MenuItemFont* item = GetItemById(kServerConnectionItemId))
        item->setString(std::string("SERVER connection: ") + (wasEnabled ? "DISABLED" : "ENABLED"));
}

// Opens the leaderboard popup in a village only; in the kingdom or any other scene the cast gives
// null and nothing opens. A missing director is turned into a null scene and ends the same way.
void DebugMenu::socialShowLeaderboards()
{
    engine::log("DebugMenu::socialShowLeaderboards");
    engine::Director* director = engine::Director::getInstance();
    if (auto* village = dynamic_cast<VillageScene*>(director == nullptr ? nullptr : director->getRunningScene()))
        village->TryToAddPopup(KVPopupTypeLeaderboard, nullptr, true);
}
