#include "Online/ServerDataManager.h"

#include "Foundation/LifecycleLog.h"

#include "base/Macros.h"

ServerDataManager* ServerDataManager::spInstance = nullptr;

void ServerDataManager::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new ServerDataManager();
    LifecycleLog::Record("ServerDataManager::Create");
}

void ServerDataManager::Destroy()
{
    LifecycleLog::Record("ServerDataManager::Destroy");
    delete spInstance;
    spInstance = nullptr;
}

const std::vector<ServerKingdomData>& ServerDataManager::getLeaderboards(bool /*refresh*/)
{
    return mvLeaderboards;
}
