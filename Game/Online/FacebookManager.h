#pragma once

#include "Online/IFacebook.h"

#include <memory>

namespace marrowick {
namespace korvalle {
namespace social {

class FacebookImplementationIOS;

// The social network's facade: forwards every call to the platform implementation it owns.
// One for the process.
class FacebookManager : public IFacebook
{
public:
    static FacebookManager* GetInstance();

    // Where the start-up connects the network's SDK.
    FacebookImplementationIOS* getImplementation() const { return mpImplementation.get(); }

    void silentLogIn(std::function<void(bool)> completion) override;
    void logIn(std::function<void(bool)> completion) override;
    void LogOut() override;
    void sharePhoto(const std::string& fileName, std::function<void(bool)> completion) override;
    bool isFullyAuthenticated() override;
    void addCallbackForFullAuthentication(std::function<void()> callback) override;
    void clearCallbacksForFullAuthentication() override;
    bool isLoggedIn() override;
    const std::string& getUserID() override;
    const std::string& getUserName() override;
    const std::vector<std::string>& getFriendIDs() override;
    std::string getAccessToken() override;

private:
    FacebookManager();
    ~FacebookManager() override;

    std::unique_ptr<FacebookImplementationIOS> mpImplementation;
};

} // namespace social
} // namespace korvalle
} // namespace marrowick
