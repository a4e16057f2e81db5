#pragma once

#include "Online/ServerQuestData.h"
#include "Progress/ChallengeManager.h"
#include "Progress/RoyalQuestsManager.h"

#include <string>

namespace testsupport {

// Opens a quest of the definition for the player, as joining a friend's quest does; answers the
// active quest's definition (null when the configuration has no such definition or the gate is shut).
inline RoyalQuestDefinition* openRoyalQuest(int definitionId, const std::string& questId = "joined")
{
    ServerQuestData quest;
    quest.QuestID = questId;
    quest.QuestDefinitionID = definitionId;
    quest.QuestState = 1;
    quest.Participants.emplace_back("friend", true, 0, false, false);
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    challenges->GetRoyalQuestsManager()->OnQuestJoined("me", &quest);
    return challenges->GetActiveRoyalQuestDefinition();
}

// Ends the player's part in every open quest, as leaving a quest's board does.
inline void closeRoyalQuests()
{
    if (ChallengeManager* challenges = ChallengeManager::GetInstance())
        challenges->GetRoyalQuestsManager()->OnBoardExited();
}

} // namespace testsupport
