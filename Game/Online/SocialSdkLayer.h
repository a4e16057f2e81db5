#pragma once

#include <functional>
#include <string>
#include <vector>

// What the social-network service asks of the network's SDK: the stored access token and its
// permissions, the log-in, graph requests, and the two ways to share a picture. Answers may come
// later, always on the main thread.
class SocialSdkLayer
{
public:
    struct LoginResult
    {
        bool isCancelled = false;
        std::vector<std::string> grantedPermissions;
    };
    // `result` null without a result; `error` null on success.
    using LoginHandler = std::function<void(const LoginResult* result, const std::string* error)>;
    // The answer's JSON text, or an error.
    using GraphHandler = std::function<void(const std::string& answer, const std::string* error)>;

    // The share dialog's delegate.
    class SharingDelegate
    {
    public:
        virtual ~SharingDelegate() = default;
        virtual void sharerDidComplete() = 0;
        virtual void sharerDidFail(const std::string& error) = 0;
        virtual void sharerDidCancel() = 0;
    };

    virtual ~SocialSdkLayer() = default;

    virtual bool hasCurrentAccessToken() const = 0;
    virtual std::vector<std::string> currentPermissions() const = 0;
    // Empty without one.
    virtual std::string currentAccessToken() const { return std::string(); }
    // Forgets the token and the current profile.
    virtual void clearCurrentAccessToken() = 0;
    virtual void logIn(const std::vector<std::string>& permissions, LoginHandler handler) = 0;
    virtual void logOut() = 0;
    // `path` as the network writes it ("me", "/me/friends?..."), with the current token.
    virtual void startGraphRequest(const std::string& path, GraphHandler handler) = 0;
    // Whether the network's own application would open `url`.
    virtual bool canOpenURL(const std::string& url) const = 0;
    // `fileName` in the documents directory; `delegate` borrowed until it is told the outcome.
    virtual void showShareDialog(const std::string& fileName, SharingDelegate* delegate) = 0;
    // False when the platform has no such sheet; else `completion` runs with whether it ended
    // with its done result.
    virtual bool presentComposeSheet(const std::string& fileName, std::function<void(bool done)> completion) = 0;
};
