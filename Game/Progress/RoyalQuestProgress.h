#pragma once

#include "Online/ServerQuestData.h"

#include <cstdint>
#include <memory>
#include <string>

class RoyalQuestDefinition;

// The player's part in one royal quest: the quest as the player last knew it, under the server
// id the player had then.
class RoyalQuestProgress
{
public:
    RoyalQuestProgress(std::string userId, const ServerQuestData& quest, bool finishedPlaying = false);

    // The player's participant gains `amount`.
    void AddProgress(std::int32_t amount);
    // Null when the configuration does not know the quest's definition.
    RoyalQuestDefinition* GetDefinition() const;
    ServerQuestData& GetQuest() { return *mpQuest; }
    const ServerQuestData& GetQuest() const { return *mpQuest; }

    std::string UserID;
    bool HasFinishedPlaying = false;

private:
    std::unique_ptr<ServerQuestData> mpQuest;
};
