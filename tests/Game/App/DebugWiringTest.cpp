/*
 * Binds the debug menu's services and proves each binding by its effect on the singleton behind
 * it: the server client logs out, the stored user id is emptied, and the ad service counts one
 * more request.
 */
#include "App/DebugWiring.h"

#include "Debug/DebugMenu.h"
#include "Foundation/DeviceInfo.h"
#include "Online/LocalAdService.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerManager.h"

#include "support/LogRecorder.h"
#include "support/ReadySave.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The bound services reach the game-server client, the server data and the local ad service.
TEST(DebugWiringTest, TheMenusServicesReachTheServerClientAndTheAdService)
{
    testsupport::TempDir documents;
    testsupport::useReadySave(documents.path());
    DebugWiring::Connect();
    ASSERT_TRUE(DebugMenu::GetServices().deauthenticateServer);

    // Set by hand so that the logout has something to undo; otherwise the checks below could pass
    // without the service doing anything.
    ServerManager::getInstance()->mbAuthenticated = true;
    ServerDataManager::GetInstance()->setUserID("u-7");
    testsupport::LogRecorder log;
    DebugMenu::GetServices().deauthenticateServer();
    EXPECT_FALSE(ServerManager::getInstance()->mbAuthenticated);
    EXPECT_EQ(ServerDataManager::GetInstance()->getUserID(), "");
    EXPECT_TRUE(log.has("ServerManager::deauthenticate SUCCESSFULLY DEAUTHENTICATED"));

    // The counter belongs to a shared instance and need not start at zero, so only the increase is
    // checked.
    const int before = LocalAdService::sharedInstance()->getDebugScreenRequests();
    DeviceInfo::ShowAdDebugScreen();
    EXPECT_EQ(LocalAdService::sharedInstance()->getDebugScreenRequests(), before + 1);

    LocalAdService::destroyInstance();
    ServerDataManager::Destroy();
    ServerManager::destroyInstance();
    CloudSaveManager::DestroyInstance();
}

} // namespace
