#include "Progress/Profile.h"

#include "Config/PuzzleDefinition.h"

#include "core/Macros.h"

Profile* Profile::spInstance = nullptr;

void Profile::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new Profile();
}

void Profile::Destroy()
{
    delete spInstance;
    spInstance = nullptr;
}

int Profile::GetPuzzleResearchedFor(const PuzzleDefinition* puzzle) const
{
    if (puzzle == nullptr)
        return 0;
    const auto found = mmPuzzleResearchProgress.find(puzzle->miID);
    return found == mmPuzzleResearchProgress.end() ? 0 : found->second;
}

int Profile::GetVillageStatus(int villageId) const
{
    const auto found = mmVillageStatus.find(villageId);
    return found == mmVillageStatus.end() ? 0 : found->second;
}
