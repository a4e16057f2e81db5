#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Node;
}

// One challenge: what it counts, how much of it, and what it pays.
class ChallengeDefinition
{
public:
    ChallengeDefinition() = default;
    explicit ChallengeDefinition(std::int32_t id) : miId(id) {}
    virtual ~ChallengeDefinition() = default;

    std::int32_t GetId() const { return miId; }

    // Each answers whether the target amount is reached.
    bool SetProgress(std::int32_t value);
    bool AddProgress(std::int32_t delta);
    void ResetProgress() { miProgress = 0; }

    // ";"-separated integers.
    void SetParameterList(const std::string& text);
    bool HasParameter(std::int32_t value) const;
    // Types for which a target id of -1 counts any target.
    bool AcceptsAnyTarget() const;
    // A new node showing what the challenge counts; null for types without an icon.
    engine::Node* CreateIcon() const;

    std::int32_t miId = -1;
    // For royal-quest challenges the quest set id of their quest.
    std::int32_t miTier = -1;
    std::int32_t miTargetId = -1;
    std::int32_t miTargetAmount = -1;
    std::int32_t miRuntimeValue1 = -1;
    std::int32_t miProgress = 0;
    // Generic challenges: raised each time a reroll takes the challenge off.
    std::int32_t miPriority = 0;
    // Offering order within a tier for the endless manager.
    std::int32_t miColumn14Value = 0;
    // The worker who gives the challenge on its banner; -1 none (the banner shows the portal worker).
    std::int32_t miGiverWorkerId = -1;
    bool mbShown = false;
    bool mbEnabled = false;
    bool mbCompleted = false;
    bool mbFlag = false;
    // (kind, amount), amounts of 1 or more only.
    std::vector<std::pair<std::int32_t, std::int32_t>> mvRewards;
    std::int32_t miType = 26;
    std::int32_t miManagerType = 5;
    std::int32_t miState = 0;
    std::string msText;
    std::vector<std::int32_t> mvParameters;
};
