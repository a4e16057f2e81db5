#include "Progress/Profile.h"

#include "Config/PuzzleDefinition.h"
#include "Foundation/LifecycleLog.h"

#include "core/Macros.h"

Profile* Profile::spInstance = nullptr;

void Profile::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new Profile();
    LifecycleLog::Record("Profile::Create");
}

void Profile::Destroy()
{
    LifecycleLog::Record("Profile::Destroy");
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

void Profile::ApplyVersionFixes()
{
    LifecycleLog::Record("Profile::ApplyVersionFixes");
}

void Profile::ReportDistanceToLeaderboards()
{
    LifecycleLog::Record("Profile::ReportDistanceToLeaderboards");
}

void Profile::ReportExperienceToLeaderboards()
{
    LifecycleLog::Record("Profile::ReportExperienceToLeaderboards");
}
