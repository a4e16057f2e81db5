#pragma once

#include "Online/ServerJson.h"

#include <cstdint>
#include <functional>
#include <string>

class ServerResponseData;

enum QueuedQueryType : std::int32_t
{
    kQueuedQueryUpdateProgress = 0,
    kQueuedQueryAbandon = 1,
    kQueuedQueryFinish = 2,
    kQueuedQueryCollectReward = 3,
};

// One royal-quest step waiting for the server in the saved queue. Its callback hears every
// attempt (null when it failed) and is never saved.
class QueuedQuery
{
public:
    static bool IsKnownType(std::int32_t type)
    {
        return type >= kQueuedQueryUpdateProgress && type <= kQueuedQueryCollectReward;
    }

    // The four members, always, in this order.
    void Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const;
    // Needs an object; a member missing or of the wrong type keeps its default.
    void Deserialize(const rapidjson::Value& object);

    // The callback is not compared.
    bool operator==(const QueuedQuery& other) const
    {
        return Type == other.Type && QuestProgress == other.QuestProgress && UserID == other.UserID &&
               QuestID == other.QuestID;
    }

    std::int32_t Type = -1;
    std::string UserID;
    std::string QuestID;
    std::int32_t QuestProgress = -1;
    std::function<void(const ServerResponseData*)> callback;
};
