#include "Progress/EndlessChallengeManager.h"

ChallengeDefinition* EndlessChallengeManager::GetChallenge(int index, int /*category*/, int /*village*/) const
{
    if (index < 0 || index >= static_cast<int>(mvShown.size()))
        return nullptr;
    return mvShown[static_cast<std::size_t>(index)];
}

const std::vector<ChallengeDefinition*>* EndlessChallengeManager::GetChallengeList(int /*category*/,
                                                                                    int /*village*/) const
{
    return &mvShown;
}
