#pragma once

#include "Progress/ChallengeManagerInterface.h"
#include "Progress/HeldChallengeList.h"

class ChallengeManager;

// The endless challenges offered tier by tier per village. For now it holds the challenges it
// is given and offers none of them.
class EndlessChallengeManager : public ChallengeManagerInterface
{
public:
    explicit EndlessChallengeManager(ChallengeManager* owner) : mpOwner(owner) {}

    ChallengeManagerType GetManagerType() const override { return kChallengeManagerTypeEndless; }
    void AddChallenge(ChallengeDefinition* challenge) override { mHeld.Add(challenge); }
    ChallengeDefinition* GetChallengeById(int id) const override { return mHeld.FindById(id); }
    ChallengeDefinition* GetChallenge(int index, int category, int village) const override;
    const std::vector<ChallengeDefinition*>* GetChallengeList(int category, int village) const override;
    void ClearNewlyUnlockedMarks() override {}

    void Load() {}
    void Validate(int /*village*/) {}
    void Claim(ChallengeDefinition* /*challenge*/) {}
    int GetEndlessTier(int /*village*/) const { return -1; }
    int GetCompletedCount(int /*village*/) const { return 0; }
    int GetChallengeCount(int /*village*/) const { return 0; }
    bool AreAllClaimed(int /*village*/) const { return false; }

protected:
    bool OnEvent(const MRWEvent& /*event*/) override { return false; }
    void RegisterManagerEvents() override {}

private:
    ChallengeManager* mpOwner;
    HeldChallengeList mHeld;
    std::vector<ChallengeDefinition*> mvShown;
};
