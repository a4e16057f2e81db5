/*
 * Runs the log-ins to the social services and the server step that follows them as one cycle, then
 * tells the waiting listeners the resulting status. The perform methods enter through runCycle,
 * which admits one cycle at a time; the start methods mark a log-in as pending and clear the mark
 * when it answers. An answer that finds no other log-in to wait for leads to startServerStep,
 * whose completion ends the cycle. Asynchronous answers hold a weak pointer to mpAlive and do
 * nothing once it has expired. Log-outs stay outside the cycle.
 */
#include "Online/SocialManager.h"

#include "Foundation/CloudSaveManager.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/Settings.h"
#include "Online/FacebookManager.h"
#include "Online/GameCenterManager.h"
#include "Online/PlayGames.h"
#include "Online/ServerManager.h"
#include "base/Log.h"

#include <string>
#include <utility>

using marrowick::korvalle::social::FacebookManager;
using marrowick::korvalle::social::GameCenterManager;

namespace {

// Without a Settings instance nothing counts as restricted.
bool restricted()
{
    const Settings* settings = Settings::GetInstance();
    return settings != nullptr && settings->IsCoppaRestricted();
}

// Asks PlayGamesIsSupported directly and not the class's IsPlayGamesSupported, so the restriction
// plays no part in this answer.
bool secondaryFullyAuthenticated()
{
    if (SocialManager::IsGameCenterSupported() && GameCenterManager::getInstance()->isFullyAuthenticated())
        return true;
    return PlayGamesIsSupported() && PlayGamesIsFullyAuthenticated(PlayGamesGetInstance());
}

const char* flag(bool value)
{
    return value ? "1" : "0";
}

} // namespace

SocialManager* SocialManager::spInstance = nullptr;

void SocialManager::create()
{
    // A repeated call keeps the existing instance, with its listeners and any cycle under way, and
    // records nothing.
    if (spInstance != nullptr)
        return;
    spInstance = new SocialManager();
    LifecycleLog::Record("SocialManager::create");
}

void SocialManager::destroy()
{
    LifecycleLog::Record("SocialManager::destroy");
    // Listeners still waiting are dropped without being called, and completions still under way
    // find their weak pointer expired.
    delete spInstance;
    spInstance = nullptr;
}

bool SocialManager::IsGameCenterSupported()
{
    return GameCenterManager::isSupported();
}

bool SocialManager::IsPlayGamesSupported()
{
    return PlayGamesIsSupported() && !restricted();
}

bool SocialManager::isFacebookAllowed()
{
    return !restricted();
}

bool SocialManager::isAnySocialServiceAvailable()
{
    return IsGameCenterSupported() || IsPlayGamesSupported() || isFacebookAllowed();
}

bool SocialManager::isLoggedInToAnySocialService()
{
    // Under the restriction Facebook is not even asked, whereas isLoggedInToFacebook answers
    // regardless of it.
    return (!restricted() && FacebookManager::GetInstance()->isLoggedIn()) ||
           (IsGameCenterSupported() && GameCenterManager::getInstance()->isPlayerLoggedIn()) ||
           (PlayGamesIsSupported() && PlayGamesIsPlayerLoggedIn(PlayGamesGetInstance()));
}

bool SocialManager::isLoggedInToFacebook()
{
    return FacebookManager::GetInstance()->isLoggedIn();
}

bool SocialManager::isLoggedInToPlayGames()
{
    return PlayGamesIsSupported() && PlayGamesIsPlayerLoggedIn(PlayGamesGetInstance());
}

SocialStatus SocialManager::getSocialStatus()
{
    const ServerManager* server = ServerManager::getInstance();
    const bool s = server != nullptr && server->mbAuthenticated;
    const bool f = FacebookManager::GetInstance()->isFullyAuthenticated();
    const bool g = secondaryFullyAuthenticated();
    if (!f && !g)
        return SocialStatusNone;
    // The sum encodes two answers. The first part is 0 for both kinds of service, 1 for Facebook
    // alone and 2 for a secondary one alone; 3 is added while the server has not authenticated the
    // player. Facebook alone without the server gives 1 + 3 = 4, both with the server give 0. The
    // cast relies on the enum's values keeping this order.
    const int which = f && g ? 0 : f ? 1 : 2;
    return static_cast<SocialStatus>(which + (s ? 0 : 3));
}

bool SocialManager::performSocialServerAuthentication(bool silentFacebook, bool silentSecondary, int type)
{
    // Recorded before the cycle is asked for, so a call refused because one is running shows up
    // too. Arguments true, false and 2 are logged as "(1, 0, 2)".
    LifecycleLog::Record(std::string("SocialManager::performSocialServerAuthentication(") + flag(silentFacebook) +
                         ", " + flag(silentSecondary) + ", " + std::to_string(type) + ")");
    return runCycle([this, silentFacebook, silentSecondary, type] {
        const std::weak_ptr<char> alive = mpAlive;
        startFacebook(silentFacebook, true);
        // A synchronous Facebook answer may have ended this instance's life through a listener.
        if (!alive.expired())
            startSecondary(silentSecondary, type);
    });
}

// Returns false without running `start` when a cycle is already under way; true says that the
// cycle was started, not that any log-in succeeded.
bool SocialManager::runCycle(const std::function<void()>& start)
{
    if (mbAuthenticationInProgress)
        return false;
    mbAuthenticationInProgress = true;
    mbFacebookLogInPending = false;
    mbSecondaryLogInPending = false;
    const std::weak_ptr<char> alive = mpAlive;
    start();
    // The weak pointer is tested first because `start` may have ended the instance, and the flags
    // are then gone with it. With nothing pending, no log-in answer is left to carry the cycle on,
    // so it is carried on from here.
    if (!alive.expired() && !mbFacebookLogInPending && !mbSecondaryLogInPending)
        finishWithoutLogIns();
    return true;
}

bool SocialManager::performFacebookServerAuthentication(bool silent)
{
    return runCycle([this, silent] { startFacebook(silent, false); });
}

bool SocialManager::performSecondarySocialServerAuthentication(bool silent, int type)
{
    return runCycle([this, silent, type] { startSecondary(silent, type); });
}

void SocialManager::startFacebook(bool silent, bool lookAtSecondary)
{
    if (restricted())
        return;
    FacebookManager* facebook = FacebookManager::GetInstance();
    // Returns with nothing marked as pending, which lets runCycle go on without a log-in.
    if (facebook->isLoggedIn() && facebook->isFullyAuthenticated())
        return;
    // Set before the call: a synchronous answer must find it.
    mbFacebookLogInPending = true;
    std::weak_ptr<char> alive = mpAlive;
    // The result is ignored: a failed log-in goes on to the server step as well, and listeners
    // learn the outcome from the status.
    auto completion = [alive, lookAtSecondary](bool) {
        // Testing spInstance instead would not do: after a destroy and a create it points to a new
        // instance that never asked for this answer.
        if (alive.expired())
            return;
        spInstance->mbFacebookLogInPending = false;
        // If Facebook answers while the secondary log-in is still open, it stops here. The
        // secondary completion later finds Facebook no longer pending and starts the server step
        // in its place.
        if (lookAtSecondary && spInstance->mbSecondaryLogInPending)
            return;
        spInstance->startServerStep();
    };
    if (silent)
        facebook->silentLogIn(completion);
    else
        facebook->logIn(completion);
}

void SocialManager::startSecondary(bool silent, int type)
{
    std::weak_ptr<char> alive = mpAlive;
    auto completion = [alive](bool) {
        if (alive.expired())
            return;
        spInstance->mbSecondaryLogInPending = false;
        if (spInstance->mbFacebookLogInPending)
            return;
        spInstance->startServerStep();
    };
    // With SecondarySocialTypeAny, Game Center wins wherever it is supported. Play Games is then
    // not tried, even if the player is already logged in to Game Center and this branch returns
    // early.
    if ((type == SecondarySocialTypeAny || type == SecondarySocialTypeGameCenter) && IsGameCenterSupported())
    {
        GameCenterManager* gameCenter = GameCenterManager::getInstance();
        if (gameCenter->isPlayerLoggedIn() && gameCenter->isFullyAuthenticated())
            return;
        mbSecondaryLogInPending = true;
        if (silent)
            gameCenter->silentLogIn(completion);
        else
            gameCenter->logInWithUI(completion);
    }
    else if ((type == SecondarySocialTypeAny || type == SecondarySocialTypePlayGames) && IsPlayGamesSupported())
    {
        PlayGamesService* service = PlayGamesGetInstance();
        if (PlayGamesIsPlayerLoggedIn(service) && PlayGamesIsFullyAuthenticated(service))
            return;
        mbSecondaryLogInPending = true;
        if (silent)
            PlayGamesSilentAuthenticate(service, completion);
        else
            PlayGamesAuthenticate(service, completion);
    }
}

void SocialManager::finishWithoutLogIns()
{
    const ServerManager* server = ServerManager::getInstance();
    // With no log-in made and the server already satisfied there is nothing new to send, so
    // listeners get their answer at once.
    if (server->mbAuthenticated)
    {
        mbAuthenticationInProgress = false;
        notifyListeners();
        return;
    }
    startServerStep();
}

void SocialManager::startServerStep()
{
    std::weak_ptr<char> alive = mpAlive;
    ServerManager::getInstance()->onSocialFrameworkStatusChanged([alive](bool) {
        if (alive.expired())
            return;
        // Cleared before the listeners are told, so that one of them can start the next cycle from
        // its callback; runCycle would refuse it otherwise.
        spInstance->mbAuthenticationInProgress = false;
        spInstance->notifyListeners();
    });
}

void SocialManager::notifyListeners()
{
    // Taken aside first: each listener is told at most once, and those a callback adds wait
    // for the next cycle.
    std::map<KVPopup*, std::vector<std::function<void(SocialStatus)>>> listeners;
    listeners.swap(mmStatusListeners);
    // Read once, so every listener of this round gets the same value even if a callback changes a
    // log-in. From here on the loop touches only locals, which lets a callback destroy the
    // manager.
    const SocialStatus status = getSocialStatus();
    for (auto& entry : listeners)
        for (auto& callback : entry.second)
            callback(status);
}

void SocialManager::logOutFromFacebook()
{
    LifecycleLog::Record("SocialManager::logOutFromFacebook");
    FacebookManager::GetInstance()->LogOut();
    // No completion is passed: a log-out neither ends a running cycle nor calls the status
    // listeners.
    ServerManager::getInstance()->onSocialFrameworkStatusChanged(nullptr);
}

void SocialManager::logOutFromPlayGames()
{
    PlayGamesDeauthenticate(PlayGamesGetInstance());
    ServerManager::getInstance()->onSocialFrameworkStatusChanged(nullptr);
    engine::log("Deauthenticated play games");
    // The event is made only when there is a manager to send it through.
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEvent("", kMRWEventPlayGamesDeauthenticated, nullptr));
    const Settings* settings = Settings::GetInstance();
    if (settings != nullptr && settings->meSelectedSaveStorage == 2)
        if (CloudSaveManager* cloud = CloudSaveManager::GetInstance())
            cloud->toggleSaveSourceWithTransitionToMainMenu();
}

void SocialManager::addStatusListener(KVPopup* popup, std::function<void(SocialStatus)> callback)
{
    // An empty callback is dropped, since notifyListeners calls what it finds without testing it.
    // A popup may add several; they run in the order added, while the order between popups follows
    // their addresses in the map.
    if (callback)
        mmStatusListeners[popup].push_back(std::move(callback));
}

void SocialManager::removeStatusListener(KVPopup* popup)
{
    mmStatusListeners.erase(popup);
}

bool SocialManager::hasStatusListener(const KVPopup* popup) const
{
    // The map's key type is a non-const pointer, hence the cast; the popup itself is not touched.
    // After a round of notifications the answer is false until the popup adds a callback again.
    return mmStatusListeners.count(const_cast<KVPopup*>(popup)) != 0;
}
