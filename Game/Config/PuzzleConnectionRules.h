#pragma once

#include <cstdint>
#include <set>

// Which pieces may join a chain started by a piece of one kind. The connectable sets come from
// the design tables and the board's rule set; the temporary sets are filled by the chain
// building while a chain is drawn and emptied when the finger is lifted.
class PuzzleConnectionRules
{
public:
    void AddConnectableId(std::int32_t puzzleId) { msConnectableIds.insert(puzzleId); }
    void AddConnectableIds(const std::set<std::int32_t>& puzzleIds);
    void AddConnectableGroup(std::int32_t groupId) { msConnectableGroups.insert(groupId); }
    void AddConnectableGroups(const std::set<std::int32_t>& groupIds);
    void ClearConnectable();

    void AddTemporaryId(std::int32_t puzzleId) { msTemporaryIds.insert(puzzleId); }
    // Whether the id was there.
    bool RemoveTemporaryId(std::int32_t puzzleId) { return msTemporaryIds.erase(puzzleId) > 0; }
    void ClearTemporary();

    // Follows this kind's rules only; the group of `puzzleId` comes from the configuration, so a
    // kind unknown to it never connects through a group.
    bool CanConnectTo(std::int32_t puzzleId) const;

    const std::set<std::int32_t>& GetConnectablePuzzles() const { return msConnectableIds; }
    const std::set<std::int32_t>& GetConnectableGroups() const { return msConnectableGroups; }
    const std::set<std::int32_t>& GetTemporaryIds() const { return msTemporaryIds; }
    const std::set<std::int32_t>& GetTemporaryGroups() const { return msTemporaryGroups; }

private:
    std::set<std::int32_t> msConnectableIds;
    std::set<std::int32_t> msConnectableGroups;
    std::set<std::int32_t> msTemporaryIds;
    std::set<std::int32_t> msTemporaryGroups;
};
