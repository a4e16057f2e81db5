#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A royal quest as the server knows it.
class ServerQuestData
{
public:
    struct Participant
    {
        std::string UserID;
        std::int32_t QuestProgress = 0;
    };

    std::string QuestID;
    std::int32_t QuestDefinitionID = -1;
    std::int32_t QuestState = 0;
    std::vector<Participant> Participants;
};
