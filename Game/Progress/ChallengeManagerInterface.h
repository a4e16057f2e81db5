#pragma once

#include "Foundation/MRWEventListener.h"

#include <cstdint>
#include <vector>

class ChallengeDefinition;

// Which manager a challenge belongs to; the payload of event 226.
enum ChallengeManagerType : std::int32_t
{
    kChallengeManagerTypeVillage = 0,
    kChallengeManagerTypeCaravan = 1,
    kChallengeManagerTypeEndless = 2,
    kChallengeManagerTypeRoyalQuests = 3,
};

// A challenge's category (its table column) and the selector of every query.
enum ChallengeCategory : std::int32_t
{
    kChallengeCategoryGeneric = 0,
    kChallengeCategoryStory = 1,
    kChallengeCategoryEndless = 2,
    kChallengeCategoryCaravan = 3,
    kChallengeCategoryRoyalQuest = 4,
    // Counts only: generic and story together.
    kChallengeCategoryAllVillage = 5,
};

enum ChallengeState : std::int32_t
{
    kChallengeStateNotOffered = 0,
    kChallengeStateRunning = 1,
    kChallengeStateCompleted = 3,
    kChallengeStateClaimed = 4,
};

// Base of the four challenge managers. Only the active one advances its challenges; the
// others see the few events that switch challenges on, change tiers or validate.
class ChallengeManagerInterface : public MRWEventListener
{
public:
    ~ChallengeManagerInterface() override = default;

    bool HandleEvent(const MRWEvent& event) final;
    // Event 226, then the manager's own types.
    void RegisterEvents() final;

    virtual ChallengeManagerType GetManagerType() const = 0;
    // Takes ownership.
    virtual void AddChallenge(ChallengeDefinition* challenge) = 0;
    virtual ChallengeDefinition* GetChallengeById(int id) const = 0;
    virtual ChallengeDefinition* GetChallenge(int index, int category, int village) const = 0;
    virtual const std::vector<ChallengeDefinition*>* GetChallengeList(int category, int village) const = 0;
    virtual void ClearNewlyUnlockedMarks() = 0;

    bool IsActive() const { return mbIsActive; }

    // Any type for which a Param of -1 matches every value.
    static bool IsAnyType(int type);
    // Runs one progress step on a challenge: answers whether it matched. A match that reaches
    // the objective completes the challenge and sends 159.
    enum class CountChange
    {
        Add,
        Set,
        Equal,
    };
    static bool ApplyProgress(ChallengeDefinition& challenge, int type, int value, int amount, CountChange change);
    // Completed, state 3 and event 159 with the id.
    static void Complete(ChallengeDefinition& challenge);
    static void SendCompleted(int challengeId);

protected:
    virtual bool OnEvent(const MRWEvent& event) = 0;
    virtual void RegisterManagerEvents() = 0;
    virtual void OnActivated() {}

private:
    bool mbIsActive = false;
};
