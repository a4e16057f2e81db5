#pragma once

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

private:
    ChallengeManager() = default;

    static ChallengeManager* spInstance;
};
