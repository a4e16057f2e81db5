#pragma once

#include "Online/ServerKingdomData.h"
#include "Online/ServerPresentData.h"
#include "Online/ServerQuestData.h"
#include "Online/ServerUserData.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The parsed answer of every server request. `code` stays -1 unless the body is a JSON object
// with an integer "code"; a part is present when its member is there and not null.
class ServerResponseData
{
public:
    // Answers beyond these are refused unread: no protocol answer comes near them.
    static constexpr std::size_t kMaxBodyBytes = 2 * 1024 * 1024;
    static constexpr int kMaxNesting = ServerJson::kMaxAnswerNesting;

    // Parsed in place: hand the body over with std::move where it is not needed afterwards.
    explicit ServerResponseData(std::string body);
    ServerResponseData(const ServerResponseData&) = delete;
    ServerResponseData& operator=(const ServerResponseData&) = delete;

    std::int32_t code = -1;
    std::unique_ptr<ServerUserData> UserData;
    std::unique_ptr<ServerKingdomData> KingdomData;
    std::unique_ptr<std::vector<ServerKingdomData>> LeaderboardData;
    std::unique_ptr<std::vector<ServerUserData>> Friends;
    std::unique_ptr<std::vector<ServerPresentData>> Presents;
    std::unique_ptr<ServerQuestData> QuestData;
    std::unique_ptr<std::vector<ServerQuestData>> QuestsData;
    std::string QuestID;
    // With a refused progress: the highest the server takes for that quest.
    std::int32_t QuestGoal = -1;
    // Issued with the user record of a log-in; proves who later requests come from.
    std::string SessionToken;
    std::uint64_t timestamp = 0;

private:
    void Read(const rapidjson::Value& object);
};
