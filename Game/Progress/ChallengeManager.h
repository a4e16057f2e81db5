#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <memory>
#include <unordered_map>
#include <vector>

class ChallengeDefinition;
class RoyalQuestDefinition;

// The challenges, royal quests and caravans. Stands in with its start-up steps only.
// Its coming and going is recorded in the lifecycle log.
class ChallengeManager
{
public:
    static void Create();
    static ChallengeManager* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();
    void LoadEndlessChallenges();
    void LoadCaravanChallenges();
    void LoadRoyalQuests();
    // Recorded until the challenges exist.
    void SkipChallengesOfUnlockedPuzzles();
    int miSkipUnlockedPuzzlesCount = 0;
    // Recorded until the challenges exist.
    void OnPuzzleUnlocked(int puzzleId) { mvUnlockedPuzzles.push_back(puzzleId); }
    std::vector<int> mvUnlockedPuzzles;
    // The shown list of a category in a village, or null. Until the challenges exist the lists
    // are whatever mmShownLists holds under (category, village).
    const std::vector<ChallengeDefinition*>* GetChallengeList(int category, int village) const
    {
        const auto found = mmShownLists.find({category, village});
        return found == mmShownLists.end() ? nullptr : &found->second;
    }
    std::map<std::pair<int, int>, std::vector<ChallengeDefinition*>> mmShownLists;

    // False for null, type 21 or an id held already; the caller deletes a refused definition.
    bool AddChallengeDefinition(ChallengeDefinition* definition);
    // Null for an id not held.
    ChallengeDefinition* GetChallengeDefinition(std::int32_t id) const;
    // The accepted definitions of one category (column 1), in table order.
    std::vector<ChallengeDefinition*> GetChallengesOfManager(std::int32_t managerType) const;
    // Null while no royal quest runs; set directly until the royal quests are built.
    RoyalQuestDefinition* GetActiveRoyalQuestDefinition() const { return mpActiveRoyalQuest; }
    RoyalQuestDefinition* mpActiveRoyalQuest = nullptr;
    // Counted until the royal quests are built.
    void SaveRoyalQuests() { ++miRoyalQuestSaves; }
    int miRoyalQuestSaves = 0;
    // The player's server id in royal-quest work; set directly until the royal quests are built.
    std::string GetRoyalQuestsUserID() const { return msRoyalQuestsUserID; }
    std::string msRoyalQuestsUserID;

private:
    ChallengeManager() = default;

    // Royal-quest challenges belong to the quest of their tier.
    void AttachToRoyalQuest(ChallengeDefinition* definition);

    static ChallengeManager* spInstance;

    std::unordered_map<std::int32_t, std::unique_ptr<ChallengeDefinition>> mmDefinitions;
    std::unordered_map<std::int32_t, std::vector<ChallengeDefinition*>> mmByManager;
};
