#pragma once

#include "Online/ServerQuestData.h"

#include <cstdint>
#include <string>

// The royal-quest manager's copy of one server quest, kept under a user id.
class RoyalQuestServerEntry
{
public:
    RoyalQuestServerEntry(const std::string& key, const ServerQuestData& quest) : msKey(key), mQuest(quest) {}

    // Only the participants whose user id is the key.
    void AddParticipantProgress(std::int32_t amount)
    {
        mQuest.AddParticipantProgress(msKey, amount);
    }

    std::string msKey;
    bool mbFlag = false;
    ServerQuestData mQuest;
};
