#include "Online/ServerQuestCalls.h"

#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Online/ServerManager.h"
#include "Online/ServerQuestData.h"
#include "Online/ServerResponseData.h"

#include <chrono>

namespace {

constexpr std::int32_t kAnswerOk = 200;

// Sent only when both ids are there; the quest id leaves the queue with the answer.
void send(std::set<std::string>& queue, const std::string& userId, const std::string& questId,
          void (ServerManager::*query)(const std::string&, const std::string&, ServerManager::ResponseCallback))
{
    ServerManager* server = ServerManager::getInstance();
    if (server == nullptr || userId.empty() || questId.empty())
        return;
    queue.insert(questId);
    (server->*query)(userId, questId, [&queue, questId](const ServerResponseData*) { queue.erase(questId); });
}

} // namespace

std::uint64_t ServerQuestCalls::GetServerTime(bool refresh)
{
    // Brought forward by the local clock, so that asking needs no request of its own.
    if (refresh && muServerTime != 0)
    {
        const auto elapsed = std::chrono::steady_clock::now() - mAnsweredAt;
        return muServerTime + static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    }
    return muServerTime;
}

void ServerQuestCalls::RefreshServerTime()
{
    ServerManager* server = ServerManager::getInstance();
    if (server == nullptr || mbPinging)
        return;
    mbPinging = true;
    server->queryPing([this](const ServerResponseData* answer) {
        mbPinging = false;
        if (answer == nullptr || answer->code != kAnswerOk || answer->timestamp == 0)
            return;
        muServerTime = answer->timestamp;
        mAnsweredAt = std::chrono::steady_clock::now();
        if (MRWEventManager::GetInstance() != nullptr)
            sendEvent(new MRWEvent("ServerTimeRefreshed", kMRWEventServerTimeRefreshed, new MRWEventData<bool>(true)));
    });
}

std::vector<ServerQuestData> ServerQuestCalls::GetFriendsQuests()
{
    return {};
}

void ServerQuestCalls::UpdateQuestProgress(const std::string& userId, const std::string& questId,
                                           std::int32_t progress)
{
    ServerManager* server = ServerManager::getInstance();
    if (server != nullptr && !userId.empty() && !questId.empty())
        server->queryUpdateQuestProgress(userId, questId, progress, [](const ServerResponseData*) {});
}

void ServerQuestCalls::FinishQuest(const std::string& userId, const std::string& questId)
{
    send(mFinishing, userId, questId, &ServerManager::queryFinishQuest);
}

void ServerQuestCalls::AbandonQuest(const std::string& userId, const std::string& questId)
{
    send(mAbandoning, userId, questId, &ServerManager::queryAbandonQuest);
}

void ServerQuestCalls::CollectQuestReward(const std::string& userId, const std::string& questId)
{
    send(mCollecting, userId, questId, &ServerManager::queryCollectQuestReward);
}
