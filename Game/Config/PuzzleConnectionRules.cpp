/*
 * Keeps one kind's chain rules in two pairs of sets, lasting and temporary, and answers whether
 * another kind may join. Each pair is cleared on its own, so emptying the temporary sets leaves
 * the configured rules intact.
 */
#include "Config/PuzzleConnectionRules.h"

#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"

// Adds to what is already there; ids present before stay, and duplicates vanish in the set.
void PuzzleConnectionRules::AddConnectableIds(const std::set<std::int32_t>& puzzleIds)
{
    msConnectableIds.insert(puzzleIds.begin(), puzzleIds.end());
}

void PuzzleConnectionRules::AddConnectableGroups(const std::set<std::int32_t>& groupIds)
{
    msConnectableGroups.insert(groupIds.begin(), groupIds.end());
}

void PuzzleConnectionRules::ClearConnectable()
{
    msConnectableIds.clear();
    msConnectableGroups.clear();
}

void PuzzleConnectionRules::ClearTemporary()
{
    msTemporaryIds.clear();
    msTemporaryGroups.clear();
}

bool PuzzleConnectionRules::CanConnectTo(std::int32_t puzzleId) const
{
    if (msConnectableIds.count(puzzleId) > 0)
        return true;
    const Config* config = Config::GetInstance();
    const PuzzleDefinition* other = config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
    if (other != nullptr && msConnectableGroups.count(other->miGroupId) > 0)
        return true;
    // Ids are compared directly, so this works without a configuration too.
    if (msTemporaryIds.count(puzzleId) > 0)
        return true;
    return other != nullptr && msTemporaryGroups.count(other->miGroupId) > 0;
}
