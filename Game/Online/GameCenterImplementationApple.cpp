/*
 * Carries a log-in request through the game kit and answers it with one pending completion.
 * processAuthentication acts on the stored state: the first request attaches a handler, and the
 * kit's answers reach onAuthentication, which keeps a sign-in view, records a failure or goes on
 * to requestGameCenterData. Full authentication is reached only once the friends have loaded, and
 * then the queued callbacks run. The kit and the cipher settings need to be in place before the
 * first log-in, since a missing kit fails it and identifiers are enciphered as they arrive.
 */
#include "Online/GameCenterImplementationApple.h"

#include "base/Log.h"
#include "base/Macros.h"

#include <openssl/evp.h>

#include <cinttypes>
#include <memory>
#include <utility>

namespace marrowick {
namespace korvalle {
namespace social {

namespace {

// Lets every early return in encipherIdentifier release the OpenSSL context.
struct CipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// Writes two digits per byte, high half first, so the byte 0xA7 becomes "a7" and the text is twice
// as long as the input.
std::string hexadecimal(const unsigned char* bytes, std::size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i)
    {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0f]);
    }
    return text;
}

} // namespace

// Kept after it has been presented, so a later log-in with UI can show the same view without a new
// offer from the kit.
std::shared_ptr<GameKitLayer::SignInView> GameCenterImplementationApple::spSignInView;

GameCenterImplementationApple::GameCenterImplementationApple() = default;

GameCenterImplementationApple::~GameCenterImplementationApple() = default;

void GameCenterImplementationApple::setLayer(GameKitLayer* layer)
{
    // Setting the same kit again keeps the current sign-in. With a different one the identity is
    // dropped, while a pending completion and the queued callbacks stay and are served by the new
    // kit's sign-in.
    if (layer == mpLayer)
        return;
    // A new kit has no handler of ours yet, and its player may be another.
    mpLayer = layer;
    meAuthenticationState = GameCenterAuthStateNone;
    mbFullyAuthenticated = false;
    msPlayerID.clear();
    msPlayerAlias.clear();
    mvFriendIDs.clear();
}

void GameCenterImplementationApple::setCipher(std::string key, std::string vector)
{
    msKey = std::move(key);
    msVector = std::move(vector);
}

// Wraps a callback handed to the kit so that it does nothing once this object is gone. The wrapper
// holds a weak pointer to mpAlive, whose only owner is this object, so it expires on destruction.
// Callbacks that capture this go through here, because the kit may answer later than the object
// lives.
template <typename Call>
auto GameCenterImplementationApple::whileAlive(Call call) const
{
    std::weak_ptr<bool> alive = mpAlive;
    return [alive, call = std::move(call)](auto&&... args) {
        if (!alive.expired())
            call(std::forward<decltype(args)>(args)...);
    };
}

std::string GameCenterImplementationApple::encipherIdentifier(const std::string& identifier, const std::string& key,
                                                              const std::string& vector)
{
    // Checked before anything else because EVP takes bare pointers and reads 32 key bytes and 16
    // vector bytes whatever the strings hold.
    if (key.size() != kKeyLength || vector.size() != kVectorLength)
        return std::string();
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context)
        return std::string();
    const auto* rawKey = reinterpret_cast<const unsigned char*>(key.data());
    const auto* rawVector = reinterpret_cast<const unsigned char*>(vector.data());
    // PKCS7 padding is EVP's default and always adds up to one whole block.
    std::vector<unsigned char> out(identifier.size() + kVectorLength);
    // The update writes whole blocks and the final call adds the padded last one behind them. An
    // identifier of 10 bytes gives 0 + 16 bytes, or 32 hexadecimal characters; one of 16 bytes
    // gives 16 + 16, or 64 characters, which exactly fills the 32-byte buffer.
    int written = 0;
    int finalWritten = 0;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, rawKey, rawVector) != 1 ||
        EVP_EncryptUpdate(context.get(), out.data(), &written,
                          reinterpret_cast<const unsigned char*>(identifier.data()),
                          static_cast<int>(identifier.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out.data() + written, &finalWritten) != 1)
        return std::string();
    return hexadecimal(out.data(), static_cast<std::size_t>(written + finalWritten));
}

std::string GameCenterImplementationApple::encipherIdentifier(const std::string& identifier) const
{
    return encipherIdentifier(identifier, msKey, msVector);
}

void GameCenterImplementationApple::silentLogIn(std::function<void(bool)> completion)
{
    engine::log("GameCenterImplementationApple::silentLogIn");
    // Set before processAuthentication, and read again when the kit answers later: it decides
    // whether an offered sign-in view is presented or just kept.
    mbSilentLogIn = true;
    // A newer request replaces the pending one, which is never answered.
    mLogInCallback = std::move(completion);
    processAuthentication();
}

void GameCenterImplementationApple::logInWithUI(std::function<void(bool)> completion)
{
    engine::log("GameCenterImplementationApple::logInWithUI");
    mbSilentLogIn = false;
    // Replaces a pending completion just as silentLogIn does, so the latest request alone gets the
    // answer.
    mLogInCallback = std::move(completion);
    processAuthentication();
}

void GameCenterImplementationApple::addCallbackForFullAuthentication(std::function<void()> callback)
{
    ENGINE_ASSERT(callback);
    // The callback runs exactly once: now, inside this call, or later when the friends have
    // loaded, unless the queue is cleared before that.
    if (mbFullyAuthenticated)
        callback();
    else
        mvFullAuthenticationCallbacks.push_back(std::move(callback));
}

bool GameCenterImplementationApple::isPlayerLoggedIn()
{
    return mpLayer != nullptr && mpLayer->isAuthenticated();
}

// Decides from the last known state what a new request needs. The state changes only in
// onAuthentication and setLayer, so after a failure each further request is answered false at
// once, until the kit calls its handler again or another kit is set.
void GameCenterImplementationApple::processAuthentication()
{
    switch (meAuthenticationState)
    {
    case GameCenterAuthStateNone:
        attachAuthenticationHandler();
        break;
    case GameCenterAuthStateAuthenticated:
        // Signed in but not fully authenticated means the friends have not arrived, for instance
        // after a load error, so the request loads them again.
        if (mbFullyAuthenticated)
            finishAuthentication(true);
        else
            requestGameCenterData(whileAlive([this](bool result) { finishAuthentication(result); }));
        break;
    case GameCenterAuthStateFailed:
        finishAuthentication(false);
        break;
    case GameCenterAuthStateNeedsSignIn:
        // A silent request may not show anything, so a needed sign-in counts as failure; a request
        // with UI is answered after the player has dealt with the view.
        if (mbSilentLogIn)
            finishAuthentication(false);
        else
            presentSignInView();
        break;
    }
}

void GameCenterImplementationApple::attachAuthenticationHandler()
{
    engine::log("GameCenterImplementationApple::attachAuthenticationHandler");
    if (mpLayer == nullptr)
    {
        engine::log("  GC no game kit on this device");
        finishAuthentication(false);
        return;
    }
    // The state stays at None until the kit calls back, so a second log-in before that sets the
    // handler anew. The handler stays attached after the first answer and takes later ones too.
    mpLayer->setAuthenticateHandler(whileAlive(
        [this](std::shared_ptr<GameKitLayer::SignInView> view, const std::string* error) {
            onAuthentication(std::move(view), error);
        }));
}

void GameCenterImplementationApple::onAuthentication(std::shared_ptr<GameKitLayer::SignInView> view,
                                                     const std::string* error)
{
    // An offered view comes first: it means the player still has to sign in. The request with UI
    // stays pending while the view is up, and the handler's next call settles it.
    if (view)
    {
        engine::log("  GC showAuthenticationDialogWhenReasonable");
        meAuthenticationState = GameCenterAuthStateNeedsSignIn;
        spSignInView = std::move(view);
        if (!mbSilentLogIn)
            presentSignInView();
        return;
    }
    if (isPlayerLoggedIn())
    {
        engine::log("  GC authenticated! :)");
        meAuthenticationState = GameCenterAuthStateAuthenticated;
        requestGameCenterData(whileAlive([this](bool result) { finishAuthentication(result); }));
        return;
    }
    // The kit may fail without an error text, so the null pointer is replaced before it reaches
    // the %s.
    engine::log("  GC disabled! :(\n    error = %s", error != nullptr ? error->c_str() : "(null)");
    meAuthenticationState = GameCenterAuthStateFailed;
    finishAuthentication(false);
}

void GameCenterImplementationApple::holdSignInView(bool held)
{
    mbSignInViewHeld = held;
    // Release matters only if a presentation was put off while held. Example: hold, a log-in with
    // UI, the kit offers its view, and it waits; the release then presents it.
    if (held || !mbSignInViewWaiting)
        return;
    mbSignInViewWaiting = false;
    // A silent log-in since has replaced the one that asked for the view.
    if (meAuthenticationState == GameCenterAuthStateNeedsSignIn && !mbSilentLogIn)
        presentSignInView();
}

void GameCenterImplementationApple::presentSignInView()
{
    if (mbSignInViewHeld)
    {
        mbSignInViewWaiting = true;
        return;
    }
    if (spSignInView && mpLayer != nullptr)
        mpLayer->presentSignInView(spSignInView);
}

void GameCenterImplementationApple::finishAuthentication(bool result)
{
    // Nothing is pending when the kit calls its handler again after the request was already
    // answered.
    if (!mLogInCallback)
        return;
    // Dropped first: the completion may start a new log-in.
    std::function<void(bool)> completion = std::move(mLogInCallback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly to keep the
    // test above reliable.
    mLogInCallback = nullptr;
    completion(result);
}

void GameCenterImplementationApple::requestGameCenterData(std::function<void(bool)> completion)
{
    engine::log("GameCenterImplementationApple::requestGameCenterData");
    if (!isPlayerLoggedIn())
    {
        engine::log("  Player is not authenticated!");
        return;
    }
    if (mHooks.reportProfileScores)
        mHooks.reportProfileScores();
    // The identity and friends are already here, so the answer is given at once, and callbacks
    // still in the queue run after it.
    if (mbFullyAuthenticated)
    {
        completion(true);
        runFullAuthenticationCallbacks();
        return;
    }
    // The player identifier is stored only in enciphered form, and an empty answer from the kit
    // leaves the earlier value in place. The alias is kept as plain text.
    const std::string playerId = mpLayer->playerID();
    if (!playerId.empty())
        msPlayerID = encipherIdentifier(playerId);
    const std::string alias = mpLayer->alias();
    if (!alias.empty())
        msPlayerAlias = alias;
    mpLayer->loadFriends(whileAlive(
        [this, completion](const std::vector<std::string>& ids, const std::string* error) {
            onFriendsLoaded(ids, error, completion);
        }));
}

void GameCenterImplementationApple::onFriendsLoaded(const std::vector<std::string>& ids, const std::string* error,
                                                    const std::function<void(bool)>& completion)
{
    // The sign-in state remains Authenticated and the full flag remains false, which is what makes
    // the next log-in retry this load.
    if (error != nullptr)
    {
        engine::log("    loadFriendsWithCompletionHandler error: %s", error->c_str());
        completion(false);
        return;
    }
    engine::log("    Found %lu friends.", static_cast<unsigned long>(ids.size()));
    // Resized rather than appended to, so a repeated load replaces the old list, and each entry
    // keeps the index the kit gave it.
    mvFriendIDs.resize(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        mvFriendIDs[i] = encipherIdentifier(ids[i]);
    // Set before the completion and the callbacks run, so code in them that asks
    // isFullyAuthenticated or adds another callback sees the finished state.
    mbFullyAuthenticated = true;
    completion(true);
    runFullAuthenticationCallbacks();
}

void GameCenterImplementationApple::runFullAuthenticationCallbacks()
{
    // Taken out first: a callback that queues another while fully authenticated runs it at once.
    std::vector<std::function<void()>> callbacks;
    // Clearing the queue from inside a callback no longer affects this round, since the loop walks
    // the local list.
    callbacks.swap(mvFullAuthenticationCallbacks);
    for (const std::function<void()>& callback : callbacks)
        callback();
}

void GameCenterImplementationApple::showGameCenter()
{
    showView(GameKitLayer::kViewStateDefault);
}

void GameCenterImplementationApple::showAchievements()
{
    showView(GameKitLayer::kViewStateAchievements);
}

void GameCenterImplementationApple::showView(int viewState)
{
    engine::log("GameCenterImplementationApple::showGameCenter");
    if (mpLayer == nullptr)
        return;
    // The dismissal captures the kit pointer and not this, so it works even when this object is
    // gone; the kit itself has to outlive the view.
    GameKitLayer* layer = mpLayer;
    mpLayer->presentGameCenterView(viewState, [layer] {
        engine::log("GameCenterControllerDelegate::gameCenterViewControllerDidFinish");
        layer->dismissGameCenterView();
    });
}

void GameCenterImplementationApple::reportAchievementProgress(const std::string& achievementId, float progress)
{
    engine::log("GameCenterImplementationIOS:reportAchievementProgress %s %f", achievementId.c_str(),
                static_cast<double>(progress));
    if (mpLayer == nullptr)
        return;
    // The game counts progress as a fraction and the kit receives a percentage: 0.25 is reported
    // as 25.0.
    mpLayer->reportAchievement(achievementId, static_cast<double>(progress) * 100.0, false, [](const std::string* error) {
        if (error != nullptr)
            engine::log("Error in reporting achievements: %s", error->c_str());
    });
}

void GameCenterImplementationApple::reportScore(const std::string& leaderboardId, std::int64_t score)
{
    engine::log("GameCenterImplementationApple::reportScore %s %" PRId64, leaderboardId.c_str(), score);
    // Also covers a missing kit, as isPlayerLoggedIn is false without one, so the pointer can be
    // used below.
    if (!isPlayerLoggedIn())
    {
        engine::log("  Player is not authenticated!");
        return;
    }
    mpLayer->reportScore(leaderboardId, score, 0, [](const std::string* error) {
        if (error != nullptr)
            engine::log("  Error reporting score! Message = %s", error->c_str());
        else
            engine::log("  Score report completed with SUCCESS!");
    });
}

void GameCenterImplementationApple::reportScoreToDefaultLeaderboard(std::int64_t score)
{
    engine::log("GameCenterImplementationApple::reportScoreToDefaultLeaderboard %" PRId64, score);
    if (!isPlayerLoggedIn())
    {
        engine::log("  Player is not authenticated!");
        return;
    }
    // Two steps: the kit first names the default leaderboard, then reportScore sends the score
    // there. That call checks the sign-in again, because the player may have signed out while the
    // identifier was loading.
    mpLayer->loadDefaultLeaderboardIdentifier(whileAlive(
        [this, score](const std::string& leaderboardId, const std::string* error) {
            if (error != nullptr)
            {
                engine::log("  Error loading default leaderboard ID! Message = %s", error->c_str());
                return;
            }
            engine::log("  Default leaderboard ID loaded! LeaderboardID = %s", leaderboardId.c_str());
            reportScore(leaderboardId, score);
        }));
}

bool GameCenterImplementationApple::getIdentitySignature(std::string* signature, std::string* timestamp)
{
    std::int64_t seconds = 0;
    // The flag is tested first, so the kit is asked only once the identity has been fetched. The
    // timestamp is written only on success, as decimal text of the seconds.
    if (!mbFullyAuthenticated || mpLayer == nullptr || !mpLayer->generateIdentitySignature(signature, &seconds))
        return false;
    *timestamp = std::to_string(seconds);
    return true;
}

} // namespace social
} // namespace korvalle
} // namespace marrowick
