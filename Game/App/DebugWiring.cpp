/*
 * Hands the debug menu and the device layer callbacks that fetch the server and ad singletons when
 * invoked, not when Connect runs.
 */
#include "App/DebugWiring.h"

#include "Debug/DebugMenu.h"
#include "Foundation/DeviceInfo.h"
#include "Online/LocalAdService.h"
#include "Online/ServerManager.h"

#include <utility>

void DebugWiring::Connect()
{
    DebugMenuServices services;
    services.deauthenticateServer = [] { ServerManager::getInstance()->deauthenticate(); };
    DebugMenu::SetServices(std::move(services));
    DeviceInfo::SetAdDebugScreenPresenter([] { LocalAdService::sharedInstance()->presentDebugScreen(); });
}
