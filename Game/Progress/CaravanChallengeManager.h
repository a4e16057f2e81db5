#pragma once

#include "Foundation/ISerializable.h"
#include "Progress/ChallengeManagerInterface.h"
#include "Progress/HeldChallengeList.h"

class CaravanDefinition;
class ChallengeManager;

// The goals of the caravan journey under way. For now it holds the challenges it is given;
// no journey is under way, so its active list stays empty.
class CaravanChallengeManager : public ChallengeManagerInterface
{
public:
    explicit CaravanChallengeManager(ChallengeManager* owner) : mpOwner(owner) {}

    ChallengeManagerType GetManagerType() const override { return kChallengeManagerTypeCaravan; }
    void AddChallenge(ChallengeDefinition* challenge) override { mHeld.Add(challenge); }
    ChallengeDefinition* GetChallengeById(int id) const override { return mHeld.FindById(id); }
    ChallengeDefinition* GetChallenge(int index, int category, int village) const override;
    const std::vector<ChallengeDefinition*>* GetChallengeList(int /*category*/, int /*village*/) const override
    {
        return &mvActive;
    }
    void ClearNewlyUnlockedMarks() override {}

    SaveLoadOperationStatus Deserialize() { return SaveLoadOperationStatus::FileNotFound; }
    void Claim(ChallengeDefinition* /*challenge*/) {}
    int GetActiveCount() const { return static_cast<int>(mvActive.size()); }
    bool AreAllChallengesCompleted() const { return false; }
    CaravanDefinition* GetActiveCaravanDefinition() const { return nullptr; }

protected:
    bool OnEvent(const MRWEvent& /*event*/) override { return false; }
    void RegisterManagerEvents() override {}

private:
    ChallengeManager* mpOwner;
    HeldChallengeList mHeld;
    std::vector<ChallengeDefinition*> mvActive;
};
