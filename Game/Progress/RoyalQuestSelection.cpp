/*
 * Keeps one selection for the whole process, with its own copy of the quest.
 */
#include "Progress/RoyalQuestSelection.h"

#include "Online/ServerQuestData.h"

RoyalQuestSelection* RoyalQuestSelection::spInstance = nullptr;

RoyalQuestSelection* RoyalQuestSelection::GetInstance()
{
    if (spInstance == nullptr)
        spInstance = new RoyalQuestSelection();
    return spInstance;
}

void RoyalQuestSelection::Destroy()
{
    delete spInstance;
    // Lets a later GetInstance make a fresh selection instead of returning a freed one.
    spInstance = nullptr;
}

void RoyalQuestSelection::SetQuest(const ServerQuestData* quest)
{
    mpQuest = quest != nullptr ? std::make_unique<ServerQuestData>(*quest) : nullptr;
}
