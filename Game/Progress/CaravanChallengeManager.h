#pragma once

#include "Foundation/ISerializable.h"
#include "Progress/ChallengeManagerInterface.h"

#include <string>
#include <vector>

class CaravanDefinition;
class ChallengeManager;

// The goals of the caravan journey under way: the challenges of the caravan's group, counted
// while the caravan board is played. Saved as its own entry after every change.
class CaravanChallengeManager : public ChallengeManagerInterface
{
public:
    using List = std::vector<ChallengeDefinition*>;
    static const char* const kSaveName;

    explicit CaravanChallengeManager(ChallengeManager* owner) : mpOwner(owner) {}
    ~CaravanChallengeManager() override;
    CaravanChallengeManager(const CaravanChallengeManager&) = delete;
    CaravanChallengeManager& operator=(const CaravanChallengeManager&) = delete;

    ChallengeManagerType GetManagerType() const override { return kChallengeManagerTypeCaravan; }
    void AddChallenge(ChallengeDefinition* challenge) override;
    // Of several records with the id, the last.
    ChallengeDefinition* GetChallengeById(int id) const override;
    ChallengeDefinition* GetChallenge(int index, int category, int village) const override;
    const List* GetChallengeList(int /*category*/, int /*village*/) const override { return &mvActive; }
    void ClearNewlyUnlockedMarks() override {}

    SaveLoadOperationStatus Serialize();
    // 0 when read or read already, 1 missing or empty, 3 unparsable.
    SaveLoadOperationStatus Deserialize();
    // Marks the record claimed and tells the almanac whether claimable ones remain.
    void Claim(ChallengeDefinition* challenge);
    int GetActiveCount() const { return static_cast<int>(mvActive.size()); }
    bool AreAllChallengesCompleted() const;

    // Caravan boards entered since the caravan reached its current obstacle; not saved.
    int miCaravanBoardEntries = 0;
    CaravanDefinition* GetActiveCaravanDefinition() const { return mpActiveCaravan; }
    // Count at the objective, completed, state 3 and 159, also when completed already.
    static void ForceComplete(ChallengeDefinition& challenge);

protected:
    bool OnEvent(const MRWEvent& event) override;
    void RegisterManagerEvents() override;

private:
    void SelectChallenges(int group, bool notify);
    bool Progress(const MRWEvent& event);
    bool Add(int type, int value, int amount);
    bool Equal(int type, int value);
    void ClearCountsOfTypes(std::initializer_list<int> types);
    std::string Write() const;

    ChallengeManager* mpOwner;
    CaravanDefinition* mpActiveCaravan = nullptr;
    List mvAll;
    List mvActive;
    bool mbLoaded = false;
};
