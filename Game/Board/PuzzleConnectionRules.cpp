/*
 * Looks a piece's id and group up in two pairs of sets, configured and run-time, which are filled
 * and cleared independently of each other.
 */
#include "Board/PuzzleConnectionRules.h"

void PuzzleConnectionRules::MergeConnectablePuzzles(const std::set<std::int32_t>& puzzleIds)
{
    msConnectablePuzzles.insert(puzzleIds.begin(), puzzleIds.end());
}

void PuzzleConnectionRules::MergeConnectableGroups(const std::set<std::int32_t>& groupIds)
{
    msConnectableGroups.insert(groupIds.begin(), groupIds.end());
}

void PuzzleConnectionRules::ClearConfigured()
{
    msConnectablePuzzles.clear();
    msConnectableGroups.clear();
}

void PuzzleConnectionRules::ClearRuntime()
{
    msRuntimePuzzles.clear();
    msRuntimeGroups.clear();
}

bool PuzzleConnectionRules::CanJoin(std::int32_t puzzleId, std::int32_t groupId) const
{
    // One hit in one of the sets is enough; with all four empty, nothing may join.
    return msConnectablePuzzles.count(puzzleId) > 0 || msRuntimePuzzles.count(puzzleId) > 0
           || msConnectableGroups.count(groupId) > 0 || msRuntimeGroups.count(groupId) > 0;
}
