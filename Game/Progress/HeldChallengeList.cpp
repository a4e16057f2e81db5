/*
 * Owns the challenges added to it, deletes them at the end and looks them up by id or position.
 */
#include "Progress/HeldChallengeList.h"

#include "Config/ChallengeDefinition.h"

HeldChallengeList::~HeldChallengeList()
{
    for (ChallengeDefinition* challenge : mvChallenges)
        delete challenge;
}

void HeldChallengeList::Add(ChallengeDefinition* challenge)
{
    if (challenge != nullptr)
        mvChallenges.push_back(challenge);
}

ChallengeDefinition* HeldChallengeList::FindById(int id) const
{
    // Linear search in the order added; of two challenges with the same id the earlier one is
    // returned.
    for (ChallengeDefinition* challenge : mvChallenges)
        if (challenge->miId == id)
            return challenge;
    return nullptr;
}

ChallengeDefinition* HeldChallengeList::At(int index) const
{
    if (index < 0 || index >= static_cast<int>(mvChallenges.size()))
        return nullptr;
    return mvChallenges[static_cast<std::size_t>(index)];
}
