#include "App/DebugWiring.h"

#include "Debug/DebugMenu.h"
#include "Foundation/DeviceInfo.h"
#include "Online/LocalAdService.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerManager.h"

#include "base/Log.h"

#include <string>
#include <utility>

void DebugWiring::Connect()
{
    DebugMenuServices services;
    // The client has no log-out of its own yet: this ends the log-in as it will, forgetting the
    // authentication and the server user id.
    services.deauthenticateServer = [] {
        ServerManager* server = ServerManager::getInstance();
        if (!server->mbAuthenticated)
            return;
        server->mbAuthenticated = false;
        if (ServerDataManager::HasInstance())
            ServerDataManager::GetInstance()->setUserID(std::string());
        engine::log("ServerManager::deauthenticate SUCCESSFULLY DEAUTHENTICATED");
    };
    DebugMenu::SetServices(std::move(services));
    DeviceInfo::SetAdDebugScreenPresenter([] { LocalAdService::sharedInstance()->presentDebugScreen(); });
}
