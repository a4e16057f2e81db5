#pragma once

#include "Online/SocialSdkLayer.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

// The social network's SDK on a desktop. The access token and its permissions are kept in
// "SocialNetworkSession.json" in the documents directory; log-ins answer as scripted (by
// default: granted what was asked, with a new token); graph requests go to the local game server
// under "/graph/", with the token in a header and never in the address; the share dialog and
// the compose sheet copy the picture into "Shared/" in the documents directory and end as
// scripted. Whether the network's application is installed and whether the platform has a
// compose sheet are switches. Answers come on the main queue or, for graph requests, through
// the HTTP client.
class LocalSocialSdk : public SocialSdkLayer
{
public:
    static constexpr const char* kSessionFileName = "SocialNetworkSession.json";
    static constexpr const char* kSharedFolder = "Shared/";

    struct LoginAnswer
    {
        enum class Kind
        {
            Grant,
            Error,
            NoResult,
            Cancel,
        };
        Kind kind = Kind::Grant;
        // Grant: empty for a new token, and the permissions granted (unset: those asked for).
        std::string accessToken;
        std::vector<std::string> permissions;
        bool grantsAsked = true;
        std::string error;
    };
    enum class ShareOutcome
    {
        Completed,
        Cancelled,
        Failed,
    };

    // `graphUrl` is the game server's address (without "/graph"); `caFile` the certificates
    // that vouch for it, empty for the system's.
    LocalSocialSdk(const std::string& documentsDirectory, std::string graphUrl, std::string caFile);
    ~LocalSocialSdk() override;
    LocalSocialSdk(const LocalSocialSdk&) = delete;
    LocalSocialSdk& operator=(const LocalSocialSdk&) = delete;

    bool hasCurrentAccessToken() const override { return !msAccessToken.empty(); }
    std::vector<std::string> currentPermissions() const override { return mvPermissions; }
    std::string currentAccessToken() const override { return msAccessToken; }
    void clearCurrentAccessToken() override;
    void logIn(const std::vector<std::string>& permissions, LoginHandler handler) override;
    void logOut() override {}
    void startGraphRequest(const std::string& path, GraphHandler handler) override;
    bool canOpenURL(const std::string& url) const override;
    void showShareDialog(const std::string& fileName, SharingDelegate* delegate) override;
    bool presentComposeSheet(const std::string& fileName, std::function<void(bool done)> completion) override;

    // What the SDK holds, as a past log-in left it; written to the file.
    void setAccessToken(const std::string& token, const std::vector<std::string>& permissions);
    // The next log-ins' answers, in order; unscripted ones grant.
    void scriptLogIn(LoginAnswer answer) { mvLoginAnswers.push_back(std::move(answer)); }
    int getLoginViewsShown() const { return miLoginViewsShown; }
    void setAppInstalled(bool installed) { mbAppInstalled = installed; }
    void setComposeSheetAvailable(bool available) { mbComposeSheet = available; }
    void setShareOutcome(ShareOutcome outcome) { meShareOutcome = outcome; }
    int getShareDialogsShown() const { return miShareDialogsShown; }
    int getComposeSheetsShown() const { return miComposeSheetsShown; }

private:
    void readSession();
    void writeSession() const;
    // Copies the picture into the shared folder; false when it cannot be read or written.
    bool share(const std::string& fileName) const;
    void post(std::function<void()> task) const;

    std::string msDocuments; // with its trailing '/'
    std::string msGraphUrl;
    std::string msCaFile;
    std::string msAccessToken;
    std::vector<std::string> mvPermissions;
    std::deque<LoginAnswer> mvLoginAnswers;
    int miLoginViewsShown = 0;
    bool mbAppInstalled = false;
    bool mbComposeSheet = true;
    ShareOutcome meShareOutcome = ShareOutcome::Completed;
    int miShareDialogsShown = 0;
    int miComposeSheetsShown = 0;
    std::shared_ptr<bool> mpAlive = std::make_shared<bool>(true);
};
