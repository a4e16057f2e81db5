/*
 * Keeps its own copy of a server quest, credits progress to the participant under the recorded
 * user id, and looks the definition up anew at each request.
 */
#include "Progress/RoyalQuestProgress.h"

#include "Config/Config.h"

#include <utility>

RoyalQuestProgress::RoyalQuestProgress(std::string userId, const ServerQuestData& quest, bool finishedPlaying)
    : UserID(std::move(userId)), HasFinishedPlaying(finishedPlaying), mpQuest(std::make_unique<ServerQuestData>(quest))
{
}

void RoyalQuestProgress::AddProgress(std::int32_t amount)
{
    mpQuest->AddParticipantProgress(UserID, amount);
}

RoyalQuestDefinition* RoyalQuestProgress::GetDefinition() const
{
    const Config* config = Config::GetInstance();
    return config != nullptr ? config->GetRoyalQuestDefinition(mpQuest->QuestDefinitionID) : nullptr;
}
