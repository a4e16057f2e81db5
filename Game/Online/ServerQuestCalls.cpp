/*
 * Passes the royal quests' questions and steps on to the one shared server data cache and keeps no
 * state itself, so all instances see the same quests. The steps report nothing back; whether a
 * finish, abandon or collect is still waiting has to be asked separately.
 */
#include "Online/ServerQuestCalls.h"

#include "Online/ServerDataManager.h"

namespace {

// Builds the manager when there is none, so a caller that must not do that tests HasInstance
// first.
ServerDataManager& cache()
{
    return *ServerDataManager::GetInstance();
}

} // namespace

std::string ServerQuestCalls::GetUserID() const
{
    // Asking who the player is must not build the cache and its listeners.
    if (!ServerDataManager::HasInstance())
        return {};
    return cache().getUserID();
}

std::uint64_t ServerQuestCalls::GetServerTime(bool refresh)
{
    const std::int64_t time = cache().getServerTime(refresh);
    // A negative time becomes 0: cast as it is, -1 would turn into 18446744073709551615, far in
    // the future.
    return time > 0 ? static_cast<std::uint64_t>(time) : 0;
}

void ServerQuestCalls::RefreshServerTime()
{
    cache().refreshServerTime(true, nullptr);
}

const ServerQuestData* ServerQuestCalls::GetOwnQuest()
{
    // Hands on the cache's pointer without copying the quest, unlike the friends' list, which the
    // caller owns.
    return cache().getUserRoyalQuest();
}

std::vector<ServerQuestData> ServerQuestCalls::GetFriendsQuests()
{
    return cache().getFriendsRoyalQuests();
}

void ServerQuestCalls::ForgetOwnQuest()
{
    cache().clearUserRoyalQuest();
}

void ServerQuestCalls::UpdateQuestProgress(const std::string& userId, const std::string& questId,
                                           std::int32_t progress)
{
    cache().updateQuestProgress(userId, questId, progress, nullptr, true);
}

void ServerQuestCalls::FinishQuest(const std::string& userId, const std::string& questId)
{
    cache().finishQuest(userId, questId, nullptr, true);
}

void ServerQuestCalls::AbandonQuest(const std::string& userId, const std::string& questId)
{
    cache().abandonQuest(userId, questId, nullptr, true);
}

void ServerQuestCalls::CollectQuestReward(const std::string& userId, const std::string& questId)
{
    cache().collectQuestReward(userId, questId, nullptr, true);
}

bool ServerQuestCalls::IsFinishQueued(const std::string& userId, const std::string& questId) const
{
    return cache().isFinishQuestQueued(userId, questId);
}

bool ServerQuestCalls::IsAbandonQueued(const std::string& userId, const std::string& questId) const
{
    return cache().isAbandonQuestQueued(userId, questId);
}

bool ServerQuestCalls::IsCollectQueued(const std::string& userId, const std::string& questId) const
{
    return cache().isCollectQuestRewardQueued(userId, questId);
}
