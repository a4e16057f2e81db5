#pragma once

#include <set>
#include <vector>

class BaseEntity;
class PuzzleDefinition;

// The player's profile as the records read and change it. The profile stands floors up: Game/App
// hands its view of it through Config's hooks, and without one there is no profile, as before the
// profile is made.
class PlayerProfile
{
public:
    // Null while there is no profile.
    static PlayerProfile* GetInstance();

    virtual ~PlayerProfile() = default;

    virtual double GetExperienceBonus(bool withTimedBonus) const = 0;
    virtual int GetLevel() const = 0;
    virtual int GetLevelIncrease() const = 0;

    virtual int GetVillageStatus(int villageId) const = 0;
    virtual void SetVillageStatus(int villageId, int status) = 0;
    virtual bool CheckActiveVillageState() const = 0;

    virtual int GetFreeWorkers() const = 0;
    virtual void ChangeFreeWorkerCount(int amount) = 0;
    virtual int GetInfluence() const = 0;
    virtual int GetMaxInfluence() const = 0;
    virtual bool IsInfluenceUnlocked() const = 0;
    virtual void AddInfluence(int amount, bool delayed) = 0;
    virtual void AddToResourceTotal(int amount) = 0;
    virtual int GetCurrencyAmountFor(const BaseEntity* resource) const = 0;

    virtual bool UnlockTool(int toolId) = 0;
    virtual bool IsToolUnlocked(int toolId) const = 0;
    virtual void AddTools(int toolId, int amount) = 0;
    virtual int GetToolCount(int toolId) const = 0;
    virtual bool HasWorker(int workerId) const = 0;
    virtual void AddWorkers(int workerId, int count) = 0;
    virtual int GetWorkerCount(int workerId) const = 0;

    virtual bool IsCollectionComplete(int collectionId) const = 0;
    virtual bool UnlockPuzzle(int puzzleId, bool alsoUnlockResource) = 0;
    virtual bool IsPuzzleUnlocked(int puzzleId) const = 0;
    virtual const std::set<int>& GetUnlockedPuzzles() const = 0;
    // The pieces found so far, in the order found; may repeat.
    virtual const std::vector<int>& GetPuzzleCollection() const = 0;
    virtual int GetPuzzleResearched(int puzzleId) const = 0;
    virtual int GetPuzzleResearchedFor(const PuzzleDefinition* puzzle) const = 0;
};
