#pragma once

#include <functional>
#include <string>
#include <vector>

namespace marrowick {
namespace korvalle {
namespace social {

// The social network as the game sees it. Completions are called at most once.
class IFacebook
{
public:
    virtual ~IFacebook() = default;

    virtual void silentLogIn(std::function<void(bool)> completion) = 0;
    virtual void logIn(std::function<void(bool)> completion) = 0;
    virtual void LogOut() = 0;
    // `fileName` names a picture in the documents directory.
    virtual void sharePhoto(const std::string& fileName, std::function<void(bool)> completion) = 0;
    virtual bool isFullyAuthenticated() = 0;
    // `callback` must not be empty.
    virtual void addCallbackForFullAuthentication(std::function<void()> callback) = 0;
    virtual void clearCallbacksForFullAuthentication() = 0;
    // A stored access token exists.
    virtual bool isLoggedIn() = 0;
    virtual const std::string& getUserID() = 0;
    virtual const std::string& getUserName() = 0;
    virtual const std::vector<std::string>& getFriendIDs() = 0;
    // The stored access token, for the game server to check the user id with the network;
    // empty without one. A secret: never logged.
    virtual std::string getAccessToken() { return std::string(); }
};

} // namespace social
} // namespace korvalle
} // namespace marrowick
