#pragma once

#include "Config/PieceSetEntry.h"

#include <cstdint>
#include <map>
#include <vector>

class EntityDefinition;
class VillageDefinition;
struct FarmParameters;
struct MineParameters;
struct SeaParameters;

// The rules of a village's boards: piece tables, how many of each entity may exist, and the
// three board parameter records (borrowed from the village or its endless preset).
class GameRuleset
{
public:
    // Kind 1: an active village; 2: finished or endless.
    GameRuleset(VillageDefinition* owner, std::int32_t kind);

    VillageDefinition* GetOwner() const { return mpOwner; }

    // 0 for an entity without definition or without a count.
    int GetEntityAvailabilityCountById(int entityId) const;
    void SetEntityAvailabilityCount(int entityId, int count) { mmAvailability[entityId] = count; }

    // Set ids of 0 or that name no set leave the table empty.
    void LoadPuzzleSets(int farmSetId, int mineSetId, int seaSetId);
    void ResetGroupEntriesFromConfig();
    // The tools that may be bought now, by priority.
    void RebuildAvailableEntities();
    // Every named entry of the three tables becomes the active kind of its group.
    void ActivatePuzzleGroups();
    // The piece-related script actions; none are handled yet.
    bool RunAction(int actionId, float first, float second);

    std::int32_t miKind;
    bool mbFirstFlag = false;
    bool mbPresetApplied = false;
    bool mbFlag3 = false;
    bool mbFlag4 = false;
    FarmParameters* mpFarmParameters = nullptr;
    MineParameters* mpMineParameters = nullptr;
    SeaParameters* mpSeaParameters = nullptr;
    std::vector<PieceSetEntry> mvFarmPieces;
    std::vector<PieceSetEntry> mvMinePieces;
    std::vector<PieceSetEntry> mvSeaPieces;
    std::vector<EntityDefinition*> mvAvailableTools;
    // Group id to the configured entries of that group.
    std::map<int, int> mmGroupEntries;
    std::map<int, bool> mmUnlockNextPieces;

private:
    VillageDefinition* mpOwner;
    std::map<int, int> mmAvailability;
};
