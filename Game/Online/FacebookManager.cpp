/*
 * Forwards each social network call to one platform implementation, which the manager builds in
 * its constructor and owns for as long as it exists. Completions and callbacks are moved along the
 * way, so the manager keeps none of them and holds no log-in state of its own.
 */
#include "Online/FacebookManager.h"

#include "Online/FacebookImplementationIOS.h"

#include <utility>

namespace marrowick {
namespace korvalle {
namespace social {

FacebookManager::FacebookManager() : mpImplementation(std::make_unique<FacebookImplementationIOS>()) {}

// Defaulted here because the header only forward-declares the implementation, and unique_ptr needs
// the complete type to delete it.
FacebookManager::~FacebookManager() = default;

FacebookManager* FacebookManager::GetInstance()
{
    // Built on the first call; the language makes that initialisation happen once even when
    // threads race to it.
    static FacebookManager instance;
    return &instance;
}

void FacebookManager::silentLogIn(std::function<void(bool)> completion)
{
    mpImplementation->silentLogIn(std::move(completion));
}

void FacebookManager::logIn(std::function<void(bool)> completion)
{
    mpImplementation->logIn(std::move(completion));
}

void FacebookManager::LogOut()
{
    mpImplementation->LogOut();
}

void FacebookManager::sharePhoto(const std::string& fileName, std::function<void(bool)> completion)
{
    mpImplementation->sharePhoto(fileName, std::move(completion));
}

bool FacebookManager::isFullyAuthenticated()
{
    return mpImplementation->isFullyAuthenticated();
}

void FacebookManager::addCallbackForFullAuthentication(std::function<void()> callback)
{
    mpImplementation->addCallbackForFullAuthentication(std::move(callback));
}

void FacebookManager::clearCallbacksForFullAuthentication()
{
    mpImplementation->clearCallbacksForFullAuthentication();
}

bool FacebookManager::isLoggedIn()
{
    return mpImplementation->isLoggedIn();
}

const std::string& FacebookManager::getUserID()
{
    // The reference points at the implementation's own string, so a later log-in or log-out can
    // change what the caller sees.
    return mpImplementation->getUserID();
}

const std::string& FacebookManager::getUserName()
{
    return mpImplementation->getUserName();
}

std::string FacebookManager::getAccessToken()
{
    return mpImplementation->getAccessToken();
}

const std::vector<std::string>& FacebookManager::getFriendIDs()
{
    return mpImplementation->getFriendIDs();
}

} // namespace social
} // namespace korvalle
} // namespace marrowick
