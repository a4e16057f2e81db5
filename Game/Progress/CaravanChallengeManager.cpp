#include "Progress/CaravanChallengeManager.h"

ChallengeDefinition* CaravanChallengeManager::GetChallenge(int index, int /*category*/, int /*village*/) const
{
    if (index < 0 || index >= static_cast<int>(mvActive.size()))
        return nullptr;
    return mvActive[static_cast<std::size_t>(index)];
}
