/*
 * Handles log-in, player data and photo sharing on top of a social SDK layer that may be absent. A
 * log-in with both permissions leads to requestFacebookData, which asks for "me", then walks the
 * friends list page by page, and ends in finishFullAuthentication. That sets mbFullyAuthenticated,
 * answers the caller and runs the callbacks queued for this moment. Answers arrive through
 * whileAlive wrappers, so one that comes after this object is destroyed is dropped and its
 * completion is not called. Sharing is a separate path and needs neither permission.
 */
#include "Online/FacebookImplementationIOS.h"

#include "Online/FacebookDelegateIOS.h"
#include "Online/ServerJson.h"
#include "Online/SocialSdkLayer.h"

#include "base/Log.h"
#include "base/Macros.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <utility>

namespace marrowick {
namespace korvalle {
namespace social {

namespace {

const char* const kAppAddress = "fb://";

bool grants(const std::vector<std::string>& permissions, const char* permission)
{
    return std::find(permissions.begin(), permissions.end(), permission) != permissions.end();
}

// Full authentication reads both the profile and the friends, so one permission without the other
// counts as not granted.
bool grantsBoth(const std::vector<std::string>& permissions)
{
    return grants(permissions, FacebookImplementationIOS::kPublicProfilePermission) &&
           grants(permissions, FacebookImplementationIOS::kUserFriendsPermission);
}

void logPermissions(const std::vector<std::string>& permissions)
{
    for (const std::string& permission : permissions)
        engine::log("%s", permission.c_str());
}

// An identifier as the network's "%@" would print it: a text as it stands, a number in digits;
// anything else reads as empty.
std::string identifierText(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return std::string();
    const auto found = object.FindMember(key);
    if (found == object.MemberEnd())
        return std::string();
    const rapidjson::Value& value = found->value;
    if (value.IsString())
        return std::string(value.GetString(), value.GetStringLength());
    if (!value.IsNumber())
        return std::string();
    // Writing the value back as JSON keeps its digits whatever integer type it was parsed into:
    // 1234567890123 becomes "1234567890123".
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

std::string stringMember(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return std::string();
    const auto found = object.FindMember(key);
    // Unlike identifierText, a number is not converted: it reads as empty.
    if (found == object.MemberEnd() || !found->value.IsString())
        return std::string();
    return std::string(found->value.GetString(), found->value.GetStringLength());
}

// The path of a "next" address: what follows its fixed prefix. Empty when there is none.
std::string nextPath(const rapidjson::Value& answer)
{
    if (!answer.IsObject())
        return std::string();
    const auto paging = answer.FindMember("paging");
    if (paging == answer.MemberEnd() || !paging->value.IsObject())
        return std::string();
    const std::string next = stringMember(paging->value, "next");
    // An address no longer than the prefix has no path after it, and substr would throw on one
    // that is shorter.
    if (next.size() <= FacebookImplementationIOS::kNextPrefixLength)
        return std::string();
    return next.substr(FacebookImplementationIOS::kNextPrefixLength);
}

// Logs how a log-in ended; true when it granted something to go on with.
bool loginSucceeded(const SocialSdkLayer::LoginResult* result, const std::string* error, const char* errorWord)
{
    // The order matters: the result is looked into only once the error is ruled out and the
    // pointer is known not to be null.
    if (error != nullptr)
    {
        engine::log("Facebook login %s: %s!", errorWord, error->c_str());
        return false;
    }
    if (result == nullptr)
    {
        engine::log("Facebook login missing result.");
        return false;
    }
    if (result->isCancelled)
    {
        engine::log("Facebook login cancelled!");
        return false;
    }
    // The permissions are logged, not judged: logIn checks them itself, and sharePhoto asks for
    // none.
    engine::log("Facebook login successful! Permissions granted:");
    logPermissions(result->grantedPermissions);
    return true;
}

} // namespace

const char* const FacebookImplementationIOS::kPublicProfilePermission = "public_profile";
const char* const FacebookImplementationIOS::kUserFriendsPermission = "user_friends";
const char* const FacebookImplementationIOS::kFriendsPath = "/me/friends?fields=id,name,installed";

FacebookImplementationIOS::FacebookImplementationIOS() = default;

FacebookImplementationIOS::~FacebookImplementationIOS() = default;

// Wraps a callback so that it runs only while this object exists. The wrapper holds mpAlive
// weakly, so a waiting request does not prolong that life. The return type is deduced, so this
// definition must stand above its uses, and the wrapped call must be callable as const because the
// wrapper is not mutable.
template <typename Call>
auto FacebookImplementationIOS::whileAlive(Call call) const
{
    std::weak_ptr<bool> alive = mpAlive;
    return [alive, call = std::move(call)](auto&&... args) {
        if (!alive.expired())
            call(std::forward<decltype(args)>(args)...);
    };
}

bool FacebookImplementationIOS::isLoggedIn()
{
    return mpLayer != nullptr && mpLayer->hasCurrentAccessToken();
}

bool FacebookImplementationIOS::hasPermission(const std::string& permission) const
{
    // Without a layer or a token nothing is granted, so callers need no check of their own first.
    if (mpLayer == nullptr || !mpLayer->hasCurrentAccessToken())
        return false;
    return grants(mpLayer->currentPermissions(), permission.c_str());
}

// Opens no log-in dialog. It goes on to the player's data only when a token is present and carries
// both permissions; otherwise the completion gets false at once.
void FacebookImplementationIOS::silentLogIn(std::function<void(bool)> completion)
{
    if (!isLoggedIn())
    {
        completion(false);
        return;
    }
    engine::log("Facebook silent login successful!");
    const std::vector<std::string> permissions = mpLayer->currentPermissions();
    logPermissions(permissions);
    if (grantsBoth(permissions))
        requestFacebookData(std::move(completion));
    else
        completion(false);
}

void FacebookImplementationIOS::logIn(std::function<void(bool)> completion)
{
    // Both tests fail without a layer, so going straight to the data implies that one exists. The
    // layer's own log-in is used only when a permission is lacking.
    if (hasPermission(kPublicProfilePermission) && hasPermission(kUserFriendsPermission))
    {
        requestFacebookData(std::move(completion));
        return;
    }
    if (mpLayer == nullptr)
    {
        engine::log("Facebook login error: %s!", "no social network on this device");
        completion(false);
        return;
    }
    mpLayer->logIn({kPublicProfilePermission, kUserFriendsPermission},
                   whileAlive([this, completion](const SocialSdkLayer::LoginResult* result, const std::string* error) {
                       // The result may be read in the second test because loginSucceeded returns
                       // false for a null one. A player who logs in but withholds the friends
                       // permission ends with false.
                       if (loginSucceeded(result, error, "error") &&
                           grantsBoth(result->grantedPermissions))
                           requestFacebookData(completion);
                       else
                           completion(false);
                   }));
}

void FacebookImplementationIOS::LogOut()
{
    engine::log("FacebookImplementationIOS::LogOut");
    if (mpLayer != nullptr)
    {
        mpLayer->clearCurrentAccessToken();
        mpLayer->logOut();
    }
    // Makes the next log-in ask for "me" and the friends again instead of answering from the
    // finished state.
    mbFullyAuthenticated = false;
}

void FacebookImplementationIOS::addCallbackForFullAuthentication(std::function<void()> callback)
{
    ENGINE_ASSERT(callback);
    // Runs the callback at once when authentication is complete; otherwise it waits in the list
    // and runs one time.
    if (mbFullyAuthenticated)
        callback();
    else
        mvFullAuthenticationCallbacks.push_back(std::move(callback));
}

void FacebookImplementationIOS::requestFacebookData(std::function<void(bool)> completion)
{
    engine::log("FacebookImplementationIOS::requestFacebookData");
    if (!isLoggedIn())
    {
        engine::log("  session not opened");
        return;
    }
    // The data was already read, so no request is sent: the completion gets true, then callbacks
    // still waiting are run.
    if (mbFullyAuthenticated)
    {
        completion(true);
        runFullAuthenticationCallbacks();
        return;
    }
    mpLayer->startGraphRequest("me", whileAlive([this, completion](const std::string& answer, const std::string* error) {
                                   onMeAnswered(answer, error, completion);
                               }));
}

void FacebookImplementationIOS::onMeAnswered(const std::string& answer, const std::string* error,
                                             const std::function<void(bool)>& completion)
{
    rapidjson::Document document;
    // A network error skips the parsing. Otherwise ParseAnswer leaves null in `refused` for an
    // accepted answer, or the reason that is logged below.
    const char* refused = error == nullptr ? ServerJson::ParseAnswer(document, answer, kMaxGraphAnswerBytes) : nullptr;
    if (error != nullptr || refused != nullptr)
    {
        engine::log("Graph request for 'me' failed: %s!", error != nullptr ? error->c_str() : refused);
        // The flag stays unset and the queued callbacks stay in place, to be run by a later
        // attempt that succeeds.
        completion(false);
        return;
    }
    msUserID = identifierText(document, "id");
    msUserName = stringMember(document, "name");
    // The answer holds the player's name and more: only its length and the id are logged.
    engine::log("Graph request for 'me' success: %lu bytes, id %s", static_cast<unsigned long>(answer.size()),
                msUserID.c_str());
    // Cleared here, once per walk, because every page appends its ids; clearing per page would
    // keep just the last one.
    mvFriendIDs.clear();
    // A fresh set for each walk, shared by the callbacks of all its pages.
    auto visited = std::make_shared<std::set<std::string>>();
    // The walk's result is ignored: if a friends page fails, authentication still completes with
    // true and the ids gathered so far are kept.
    requestFriendsData(kFriendsPath, visited, whileAlive([this, completion](bool) { finishFullAuthentication(completion); }));
}

void FacebookImplementationIOS::finishFullAuthentication(const std::function<void(bool)>& completion)
{
    // Set before anything is called, so a completion that registers a callback has it run at once
    // rather than queued.
    mbFullyAuthenticated = true;
    completion(true);
    runFullAuthenticationCallbacks();
}

void FacebookImplementationIOS::runFullAuthenticationCallbacks()
{
    // The list is emptied before the calls: a callback that registers another cannot disturb the
    // loop, and none is run twice.
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(mvFullAuthenticationCallbacks);
    for (const std::function<void()>& callback : callbacks)
        callback();
}

void FacebookImplementationIOS::requestFriendsData(const std::string& path,
                                                   std::shared_ptr<std::set<std::string>> visited,
                                                   Finished finishedCallback)
{
    ENGINE_ASSERT(finishedCallback);
    if (mpLayer == nullptr)
    {
        finishedCallback(true);
        return;
    }
    // Noted before the request goes out, so a page whose "next" names itself is recognised when
    // its answer comes.
    visited->insert(path);
    mpLayer->startGraphRequest(path, whileAlive([this, path, visited, finishedCallback](const std::string& answer,
                                                                                         const std::string* error) {
                                   onFriendsAnswered(path, answer, error, visited, finishedCallback);
                               }));
}

void FacebookImplementationIOS::onFriendsAnswered(const std::string& path, const std::string& answer,
                                                  const std::string* error,
                                                  const std::shared_ptr<std::set<std::string>>& visited,
                                                  const Finished& finishedCallback)
{
    rapidjson::Document document;
    const char* refused = error == nullptr ? ServerJson::ParseAnswer(document, answer, kMaxGraphAnswerBytes) : nullptr;
    if (error != nullptr || refused != nullptr)
    {
        engine::log("Graphc request for 'me/friends' failed: %s!", error != nullptr ? error->c_str() : refused);
        // Ends the walk at the failing page; ids from earlier pages remain in mvFriendIDs.
        finishedCallback(false);
        return;
    }
    engine::log("Graph request for 'me/friends' success: %lu bytes", static_cast<unsigned long>(answer.size()));
    const auto data = document.FindMember("data");
    if (data != document.MemberEnd() && data->value.IsArray())
    {
        engine::log("Found %lu friends.", static_cast<unsigned long>(data->value.Size()));
        for (const rapidjson::Value& friendRecord : data->value.GetArray())
        {
            // {"id":"12"} and {"id":12} both give "12"; a record without a usable id is skipped,
            // though the logged count includes it.
            std::string id = identifierText(friendRecord, "id");
            if (!id.empty())
                mvFriendIDs.push_back(std::move(id));
        }
    }
    // A page already read, or an address too short to hold a path, ends the list: following it
    // would never end or would read past the address.
    const std::string next = nextPath(document);
    // If page A leads to B and B back to A, A is already in the set and the walk stops after B.
    // Logging out meanwhile also ends it, with true and the ids read so far.
    if (next.empty() || visited->count(next) != 0 || mpLayer == nullptr || !mpLayer->hasCurrentAccessToken())
    {
        finishedCallback(true);
        return;
    }
    requestFriendsData(next, visited, finishedCallback);
}

// Takes one of three ways: the compose sheet when the network's app cannot be opened, the share
// dialog when there is a token, or a log-in followed by the dialog.
void FacebookImplementationIOS::sharePhoto(const std::string& fileName, std::function<void(bool)> completion)
{
    if (mpLayer == nullptr)
    {
        completion(false);
        return;
    }
    if (!mpLayer->canOpenURL(kAppAddress))
    {
        // Without a sheet nothing further happens: the completion is never called.
        mpLayer->presentComposeSheet(fileName, std::move(completion));
        return;
    }
    if (mpLayer->hasCurrentAccessToken())
    {
        shareWithDialog(fileName, std::move(completion));
        return;
    }
    // Asks for no permissions: a session is enough for sharing. The completion is copied into the
    // callback, since either branch may need it.
    mpLayer->logIn({}, whileAlive([this, fileName, completion](const SocialSdkLayer::LoginResult* result,
                                                               const std::string* error) {
                       if (loginSucceeded(result, error, "failed"))
                           shareWithDialog(fileName, completion);
                       else
                           completion(false);
                   }));
}

void FacebookImplementationIOS::shareWithDialog(const std::string& fileName, std::function<void(bool)> completion)
{
    // The delegate keeps the block until the next share replaces it; the share answers once.
    auto answered = std::make_shared<bool>(false);
    // Registered before the dialog is shown, so that its answer finds the block. This replaces an
    // earlier share's block, whose completion is then never called if it had not answered. The
    // flag is shared because the delegate calls a copy of the block: a plain bool captured by
    // value would be set in that copy and lost.
    FacebookDelegateIOS::getInstance()->registerShareCompletionCallback(
        [answered, completion = std::move(completion)](bool result) {
            if (*answered)
                return;
            *answered = true;
            completion(result);
        });
    mpLayer->showShareDialog(fileName, FacebookDelegateIOS::getInstance());
}

std::string FacebookImplementationIOS::getAccessToken()
{
    // Without a layer the token reads as empty, so callers need not ask whether one exists.
    return mpLayer != nullptr ? mpLayer->currentAccessToken() : std::string();
}

} // namespace social
} // namespace korvalle
} // namespace marrowick
