#pragma once

#include "Foundation/ISerializable.h"
#include "Progress/ChallengeManagerInterface.h"

#include <rapidjson/document.h>

#include <map>
#include <vector>

class ChallengeManager;
class BoardPiece;
class VillageDefinition;

// The story and generic challenges of the village the player is in. Story challenges are all
// shown at once; generic ones are drawn from a pool into a fixed number of slots. The state is
// saved inside the village definition's entry.
class VillageChallengeManager : public ChallengeManagerInterface
{
public:
    using List = std::vector<ChallengeDefinition*>;

    explicit VillageChallengeManager(ChallengeManager* owner) : mpOwner(owner) {}
    ~VillageChallengeManager() override;
    VillageChallengeManager(const VillageChallengeManager&) = delete;
    VillageChallengeManager& operator=(const VillageChallengeManager&) = delete;

    ChallengeManagerType GetManagerType() const override { return kChallengeManagerTypeVillage; }
    void AddChallenge(ChallengeDefinition* challenge) override;
    ChallengeDefinition* GetChallengeById(int id) const override;
    ChallengeDefinition* GetChallenge(int index, int category, int village) const override;
    const List* GetChallengeList(int category, int village) const override;
    void ClearNewlyUnlockedMarks() override;

    void SetVillage(VillageDefinition* village);
    VillageDefinition* GetVillage() const { return mpVillage; }
    void Serialize(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator);
    SaveLoadOperationStatus Deserialize(const rapidjson::Value& object);
    void Claim(ChallengeDefinition* challenge);
    void Validate();
    std::vector<int> GetClaimableGenericIds() const;
    // 0 while the challenges are switched off.
    int GetChallengeCount(int category) const;
    int GetCompletedCount(int category) const;
    int GetRemainingStoryCount() const { return miRemainingStory; }
    int GetPoolCount() const { return static_cast<int>(mvPool.size()); }

    const List& GetGenericShown() const { return mvGenericShown; }
    const List& GetStoryList() const { return mvStory; }
    const List& GetPool() const { return mvPool; }
    const List& GetCompletedList() const { return mvCompleted; }
    bool IsSwitchedOn() const { return mbSwitchedOn; }
    bool IsLoaded() const { return mbLoaded; }

    // The draw for the next generic slot: a queued important challenge first, else one of the
    // pool's leading entries of equal priority.
    ChallengeDefinition* PickNextGeneric();
    void FillGeneric();
    void ChangeTier(int tier, bool on);
    void Reroll();

protected:
    bool OnEvent(const MRWEvent& event) override;
    void RegisterManagerEvents() override;
    void OnActivated() override { CheckActiveChallengesIfDone(); }

private:
    void MarkCompleted(ChallengeDefinition* challenge);
    void CheckCompletion(ChallengeDefinition* challenge);
    bool EntityGoalOpen(int entityId, const ChallengeDefinition* challenge) const;
    void ShowGeneric(ChallengeDefinition* challenge);
    void ReturnToPool(const List& challenges);
    void DisableUnlockPuzzle(int puzzleId);
    void Autocollect();
    void CheckActiveChallengesIfDone();
    void ClearCountsOfTypes(std::initializer_list<int> types);
    void CompleteEndYearChallenges();
    // Answers whether any challenge matched.
    bool Progress(const MRWEvent& event);
    bool Count(int type, int value, int amount, CountChange change);
    bool CountPieces(int type, const std::vector<BoardPiece*>& pieces);
    void SaveVillage();
    int CurrentVillageId() const;
    int GenericTarget() const;

    ChallengeManager* mpOwner;
    int miRemainingStory = 0;
    bool mbLoaded = false;
    bool mbSwitchedOn = true;
    VillageDefinition* mpVillage = nullptr;
    List mvGenericShown;
    List mvStory;
    List mvPool;
    List mvCompleted;
    // Owns every story and generic record.
    std::map<int, ChallengeDefinition*> mmAll;
    std::map<int, List> mmTiers;
};
