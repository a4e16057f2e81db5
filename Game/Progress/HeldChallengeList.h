#pragma once

#include <vector>

class ChallengeDefinition;

// The challenges a manager was handed, owned and in the order given.
class HeldChallengeList
{
public:
    HeldChallengeList() = default;
    ~HeldChallengeList();
    HeldChallengeList(const HeldChallengeList&) = delete;
    HeldChallengeList& operator=(const HeldChallengeList&) = delete;

    void Add(ChallengeDefinition* challenge);
    ChallengeDefinition* FindById(int id) const;
    // Null out of range.
    ChallengeDefinition* At(int index) const;
    const std::vector<ChallengeDefinition*>& All() const { return mvChallenges; }

private:
    std::vector<ChallengeDefinition*> mvChallenges;
};
