#pragma once

#include "Online/IFacebook.h"

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

class SocialSdkLayer;

namespace marrowick {
namespace korvalle {
namespace social {

// Logs the player in to the social network with two read permissions, fetches the identity
// and the friends through graph requests, logs out, and shares a saved picture. Without an
// SDK nobody is logged in and every log-in and share fails.
class FacebookImplementationIOS : public IFacebook
{
public:
    static const char* const kPublicProfilePermission; // "public_profile"
    static const char* const kUserFriendsPermission;   // "user_friends"
    static const char* const kFriendsPath;             // "/me/friends?fields=id,name,installed"
    // What a "next" address holds before the graph path.
    static constexpr std::size_t kNextPrefixLength = 32;
    // No graph answer comes near this; a longer one is refused unread.
    static constexpr std::size_t kMaxGraphAnswerBytes = 8 * 1024 * 1024;

    FacebookImplementationIOS();
    ~FacebookImplementationIOS() override;
    FacebookImplementationIOS(const FacebookImplementationIOS&) = delete;
    FacebookImplementationIOS& operator=(const FacebookImplementationIOS&) = delete;

    // Borrowed; must outlive its use here.
    void setLayer(SocialSdkLayer* layer) { mpLayer = layer; }

    void silentLogIn(std::function<void(bool)> completion) override;
    void logIn(std::function<void(bool)> completion) override;
    void LogOut() override;
    void sharePhoto(const std::string& fileName, std::function<void(bool)> completion) override;
    bool isFullyAuthenticated() override { return mbFullyAuthenticated; }
    void addCallbackForFullAuthentication(std::function<void()> callback) override;
    void clearCallbacksForFullAuthentication() override { mvFullAuthenticationCallbacks.clear(); }
    bool isLoggedIn() override;
    const std::string& getUserID() override { return msUserID; }
    const std::string& getUserName() override { return msUserName; }
    std::string getAccessToken() override;
    const std::vector<std::string>& getFriendIDs() override { return mvFriendIDs; }

    // A current token that grants `permission`.
    bool hasPermission(const std::string& permission) const;

private:
    using Finished = std::function<void(bool)>;

    void requestFacebookData(std::function<void(bool)> completion);
    void onMeAnswered(const std::string& answer, const std::string* error, const std::function<void(bool)>& completion);
    void requestFriendsData(const std::string& path, std::shared_ptr<std::set<std::string>> visited,
                            Finished finishedCallback);
    void onFriendsAnswered(const std::string& path, const std::string& answer, const std::string* error,
                           const std::shared_ptr<std::set<std::string>>& visited, const Finished& finishedCallback);
    void finishFullAuthentication(const std::function<void(bool)>& completion);
    void runFullAuthenticationCallbacks();
    void shareWithDialog(const std::string& fileName, std::function<void(bool)> completion);
    template <typename Call>
    auto whileAlive(Call call) const;

    bool mbFullyAuthenticated = false;
    std::string msUserID;
    std::string msUserName;
    std::vector<std::string> mvFriendIDs;
    std::vector<std::function<void()>> mvFullAuthenticationCallbacks;

    SocialSdkLayer* mpLayer = nullptr; // borrowed
    std::shared_ptr<bool> mpAlive = std::make_shared<bool>(true);
};

} // namespace social
} // namespace korvalle
} // namespace marrowick
