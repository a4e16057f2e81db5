#include "Progress/Profile.h"

#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEventType.h"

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

int Profile::GetPuzzleResearched(int puzzleId) const
{
    const auto found = mmPuzzleResearchProgress.find(puzzleId);
    return found == mmPuzzleResearchProgress.end() ? 0 : found->second;
}

int Profile::GetVillageStatus(int villageId) const
{
    const auto found = mmVillageStatus.find(villageId);
    return found == mmVillageStatus.end() ? 0 : found->second;
}

std::int32_t Profile::GetCurrencyAmount(int currency) const
{
    switch (currency)
    {
    case 1:
        return miGold + miGold2;
    case 2:
        return miRunes + miRunes2;
    case 3:
        return miInfluence;
    default:
        return 0;
    }
}

int Profile::AdvanceExperience(float amount)
{
    mvAdvanceExperienceAmounts.push_back(amount);
    if (mvAdvanceExperienceAnswers.empty())
        return 0;
    const int answer = mvAdvanceExperienceAnswers.front();
    mvAdvanceExperienceAnswers.erase(mvAdvanceExperienceAnswers.begin());
    return answer;
}

void Profile::InitAlmanacTabs()
{
    mmUnlockedAlmanacTabs.clear();
    for (std::int32_t tab = 0; tab <= 9; ++tab)
        mmUnlockedAlmanacTabs[tab] = {tab == 2 || tab == 5, false, false, false};
}

void Profile::SetAlmanacTabStates(std::int32_t tab, bool first, bool second)
{
    auto found = mmUnlockedAlmanacTabs.find(tab);
    if (found != mmUnlockedAlmanacTabs.end())
    {
        found->second[0] = first;
        found->second[1] = second;
    }
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEvent("RefreshBottomMenuBar", kMRWEventRefreshBottomMenuBar));
}

bool Profile::GetAlmanacTabFlag(std::int32_t tab, std::int32_t member) const
{
    auto found = mmUnlockedAlmanacTabs.find(tab);
    if (found == mmUnlockedAlmanacTabs.end() || member < 0 || member > 3)
        return false;
    return found->second[static_cast<std::size_t>(member)];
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
