#pragma once

#include <cstdint>
#include <set>

// Which pieces may join a chain started by a piece of one kind. The configured sets come from
// the design tables and the board's rule set; the run-time sets are filled by the board while
// it plays.
class PuzzleConnectionRules
{
public:
    void AddConnectablePuzzle(std::int32_t puzzleId) { msConnectablePuzzles.insert(puzzleId); }
    void AddConnectableGroup(std::int32_t groupId) { msConnectableGroups.insert(groupId); }
    void MergeConnectablePuzzles(const std::set<std::int32_t>& puzzleIds);
    void MergeConnectableGroups(const std::set<std::int32_t>& groupIds);
    void ClearConfigured();

    void AddRuntimePuzzle(std::int32_t puzzleId) { msRuntimePuzzles.insert(puzzleId); }
    void AddRuntimeGroup(std::int32_t groupId) { msRuntimeGroups.insert(groupId); }
    void RemoveRuntimePuzzle(std::int32_t puzzleId) { msRuntimePuzzles.erase(puzzleId); }
    void ClearRuntime();

    // Whether a piece of `puzzleId` in group `groupId` may join the chain.
    bool CanJoin(std::int32_t puzzleId, std::int32_t groupId) const;

    const std::set<std::int32_t>& GetConnectablePuzzles() const { return msConnectablePuzzles; }
    const std::set<std::int32_t>& GetConnectableGroups() const { return msConnectableGroups; }
    const std::set<std::int32_t>& GetRuntimePuzzles() const { return msRuntimePuzzles; }
    const std::set<std::int32_t>& GetRuntimeGroups() const { return msRuntimeGroups; }

private:
    std::set<std::int32_t> msConnectablePuzzles;
    std::set<std::int32_t> msConnectableGroups;
    std::set<std::int32_t> msRuntimePuzzles;
    std::set<std::int32_t> msRuntimeGroups;
};
