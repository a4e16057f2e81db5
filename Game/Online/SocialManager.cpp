#include "Online/SocialManager.h"

#include "Foundation/LifecycleLog.h"
#include "Foundation/Settings.h"
#include "Online/FacebookManager.h"
#include "Online/ServerManager.h"

#include <string>
#include <utility>

SocialManager* SocialManager::spInstance = nullptr;

void SocialManager::create()
{
    if (spInstance != nullptr)
        return;
    spInstance = new SocialManager();
    LifecycleLog::Record("SocialManager::create");
}

void SocialManager::destroy()
{
    LifecycleLog::Record("SocialManager::destroy");
    delete spInstance;
    spInstance = nullptr;
}

void SocialManager::performSocialServerAuthentication(bool first, bool second, bool third)
{
    LifecycleLog::Record("SocialManager::performSocialServerAuthentication(" + std::to_string(first ? 1 : 0) + ", " +
                         std::to_string(second ? 1 : 0) + ", " + std::to_string(third ? 1 : 0) + ")");
}

bool SocialManager::isFacebookAllowed()
{
    const Settings* settings = Settings::GetInstance();
    return settings == nullptr || !settings->IsCoppaRestricted();
}

bool SocialManager::isAnySocialServiceAvailable()
{
    return IsGameCenterSupported() || IsPlayGamesSupported() || isFacebookAllowed();
}

bool SocialManager::isLoggedInToFacebook()
{
    return marrowick::korvalle::social::FacebookManager::GetInstance()->isLoggedIn();
}

void SocialManager::logOutFromFacebook()
{
    LifecycleLog::Record("SocialManager::logOutFromFacebook");
    marrowick::korvalle::social::FacebookManager::GetInstance()->LogOut();
    ServerManager::getInstance()->onSocialFrameworkStatusChanged(nullptr);
}

void SocialManager::addStatusListener(KVPopup* popup, std::function<void(SocialStatus)> callback)
{
    if (callback)
        mStatusListeners[popup].push_back(std::move(callback));
}

void SocialManager::removeStatusListener(KVPopup* popup)
{
    mStatusListeners.erase(popup);
}

bool SocialManager::hasStatusListener(const KVPopup* popup) const
{
    return mStatusListeners.count(popup) != 0;
}
