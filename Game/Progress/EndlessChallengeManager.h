#pragma once

#include "Foundation/ISerializable.h"
#include "Progress/ChallengeManagerInterface.h"

#include <map>
#include <string>
#include <vector>

class ChallengeManager;

// The endless challenges offered tier by tier per village. Each village keeps the running
// tier's challenges; a challenge once offered anywhere is never offered again. Saved as its
// own entry in the save archive.
class EndlessChallengeManager : public ChallengeManagerInterface
{
public:
    using List = std::vector<ChallengeDefinition*>;
    static const char* const kSaveName;

    explicit EndlessChallengeManager(ChallengeManager* owner) : mpOwner(owner) {}
    ~EndlessChallengeManager() override;
    EndlessChallengeManager(const EndlessChallengeManager&) = delete;
    EndlessChallengeManager& operator=(const EndlessChallengeManager&) = delete;

    ChallengeManagerType GetManagerType() const override { return kChallengeManagerTypeEndless; }
    // An id held already is not replaced; the record is owned either way.
    void AddChallenge(ChallengeDefinition* challenge) override;
    ChallengeDefinition* GetChallengeById(int id) const override;
    ChallengeDefinition* GetChallenge(int index, int category, int village) const override;
    // Null for a village without a list.
    const List* GetChallengeList(int category, int village) const override;
    void ClearNewlyUnlockedMarks() override {}

    // 0 when read or read already, 1 missing or empty, 3 unparsable.
    SaveLoadOperationStatus Load();
    void Save();
    void Claim(ChallengeDefinition* challenge);
    // Drops the challenges skipped for good, then checks whether the tier is done.
    void Validate(int village);
    void ActivateTier(int village, int tier);
    int GetEndlessTier(int village) const;
    int GetCompletedCount(int village) const;
    int GetChallengeCount(int village) const;
    bool AreAllClaimed(int village) const;

protected:
    bool OnEvent(const MRWEvent& event) override;
    void RegisterManagerEvents() override;

private:
    const List* listOf(int village) const;
    List* currentList();
    bool Progress(const MRWEvent& event);
    bool Count(int type, int value, int amount);
    void CheckTierFinishConditions(int village);
    void ClearCountsOfTypes(std::initializer_list<int> types);
    void CompleteEndYearChallenges();
    std::string Write() const;

    ChallengeManager* mpOwner;
    bool mbLoaded = false;
    std::map<int, ChallengeDefinition*> mmAll;
    // Records refused for a repeated id; still owned.
    std::vector<ChallengeDefinition*> mvRefused;
    std::map<int, List> mmVillages;
};
