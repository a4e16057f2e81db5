/*
 * Loads the farm, mine and sea piece sets through one shared reader and hands out copies of them
 * by set id. A row names one puzzle, but the set receives an entry for each defined member of that
 * puzzle's group. The puzzle definitions and groups must be loaded first, since rows whose puzzle
 * has no group are skipped.
 */
#include "Config/Config.h"

#include "Config/ConfigTableReader.h"
#include "Config/PuzzleConnectionRules.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"

void Config::LoadFarmPieceSets()
{
    LoadPieceSets("Config/farm.csv", mmFarmPieceSets, false, true, 4);
}

void Config::LoadMinePieceSets()
{
    LoadPieceSets("Config/mine.csv", mmMinePieceSets, true, false, 4);
}

void Config::LoadSeaPieceSets()
{
    LoadPieceSets("Config/sea.csv", mmSeaPieceSets, true, false, 1);
}

void Config::LoadPieceSets(const char* path, PieceSets& sets, bool strictPieceId, bool strictWeights, int weightCount)
{
    ConfigTableReader table(path);
    while (table.NextRow())
    {
        // Every row stands alone: a missing weight is -1, nothing comes from the row before.
        const int pieceSetId = table.GetLenientInt(0);
        const int puzzleId = strictPieceId ? table.GetStrictInt(1) : table.GetLenientInt(1);
        // Value initialization matters for the sea table, which reads one weight: the other three
        // stay 0, while a weight that is read but missing becomes -1.
        std::array<float, 4> weights{};
        for (int season = 0; season < weightCount; ++season)
        {
            const std::size_t column = 3 + static_cast<std::size_t>(season);
            if (!table.HasField(column))
                weights[season] = -1.0f;
            else
                weights[season] = strictWeights ? table.GetStrictFloat(column) : table.GetLenientFloat(column);
        }

        const PuzzleGroup* group = GetPuzzleGroupOfPuzzle(puzzleId);
        if (group == nullptr)
            continue;
        // If a row names puzzle 13 and its group holds 12, 13 and 14, three entries arise with the
        // same weights, and only the one for 13 has mbNamed set.
        for (const int memberId : group->msPuzzlesInThisGroup)
        {
            const PuzzleDefinition* member = GetPuzzleDefinition(memberId);
            if (member == nullptr)
                continue;
            auto entry = std::make_unique<PieceSetEntry>();
            entry->miPuzzleId = memberId;
            entry->miGroupId = member->miGroupId;
            entry->mafSeasonWeights = weights;
            // These values are taken at load time; a later change to the definition's numbers does
            // not reach the entry.
            entry->miMinChainLength = member->GetResearchDependentValue2();
            entry->miBoardValue = member->miBoardValue;
            entry->mfChancePerMove = member->mfChancePerMove;
            entry->miGoldPerPiece = member->miGoldPerPiece;
            entry->msConnectablePuzzles = member->mpConnectionRules->GetConnectablePuzzles();
            entry->msConnectableGroups = member->mpConnectionRules->GetConnectableGroups();
            entry->mbNamed = memberId == puzzleId;
            // mvPieceSetEntries owns the entries, and the group index and the sets hold raw
            // pointers. They must be taken before the move below empties the unique_ptr, and they
            // survive growth of the vector because the entries live on the heap.
            mmPieceSetEntriesByGroup.emplace(entry->miGroupId, entry.get());
            sets[pieceSetId].push_back(entry.get());
            mvPieceSetEntries.push_back(std::move(entry));
        }
    }
}

// Returns entries by value, so a caller can change its weights without touching the loaded set. An
// unknown id gives an empty vector.
std::vector<PieceSetEntry> Config::CopyPieceSet(const PieceSets& sets, int pieceSetId)
{
    std::vector<PieceSetEntry> copies;
    const auto found = sets.find(pieceSetId);
    if (found == sets.end())
        return copies;
    copies.reserve(found->second.size());
    for (const PieceSetEntry* entry : found->second)
        copies.push_back(*entry);
    return copies;
}

std::vector<PieceSetEntry> Config::CopyFarmPieceSet(int pieceSetId) const
{
    return CopyPieceSet(mmFarmPieceSets, pieceSetId);
}

std::vector<PieceSetEntry> Config::CopyMinePieceSet(int pieceSetId) const
{
    return CopyPieceSet(mmMinePieceSets, pieceSetId);
}

std::vector<PieceSetEntry> Config::CopySeaPieceSet(int pieceSetId) const
{
    return CopyPieceSet(mmSeaPieceSets, pieceSetId);
}
