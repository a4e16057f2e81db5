/*
 * Holds a village's piece tables and entity counts, and works out from them what the boards and
 * the shop may use. Config supplies the definitions and piece sets, and must exist before any
 * loading or rebuilding. LoadPuzzleSets has to run before ActivatePuzzleGroups, which reads the
 * three tables it fills, and the counts must be set before RebuildAvailableEntities, which drops
 * tools whose count is 0.
 */
#include "Board/GameRuleset.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Progress/Profile.h"

#include <algorithm>

GameRuleset::GameRuleset(VillageDefinition* owner, std::int32_t kind) : miKind(kind), mpOwner(owner) {}

int GameRuleset::GetEntityAvailabilityCountById(int entityId) const
{
    // A stored count is ignored while its entity has no definition.
    const Config* config = Config::GetInstance();
    if (config == nullptr || config->GetEntityDefinition(entityId) == nullptr)
        return 0;
    const auto found = mmAvailability.find(entityId);
    return found == mmAvailability.end() ? 0 : found->second;
}

void GameRuleset::LoadPuzzleSets(int farmSetId, int mineSetId, int seaSetId)
{
    const Config* config = Config::GetInstance();
    mvFarmPieces = farmSetId == 0 ? std::vector<PieceSetEntry>{} : config->CopyFarmPieceSet(farmSetId);
    mvMinePieces = mineSetId == 0 ? std::vector<PieceSetEntry>{} : config->CopyMinePieceSet(mineSetId);
    mvSeaPieces = seaSetId == 0 ? std::vector<PieceSetEntry>{} : config->CopySeaPieceSet(seaSetId);
}

void GameRuleset::ResetGroupEntriesFromConfig()
{
    // Without the clear, a second call would add to the old counts. Three visited pairs with key 7
    // give group 7 the value 3.
    mmGroupEntries.clear();
    for (const auto& entry : Config::GetInstance()->GetPieceSetEntriesByGroup())
        ++mmGroupEntries[entry.first];
}

void GameRuleset::RebuildAvailableEntities()
{
    mvAvailableTools.clear();
    const Config* config = Config::GetInstance();
    const Profile* profile = Profile::GetInstance();
    for (const auto& entity : config->GetEntityDefinitions())
    {
        // The pointer is borrowed from the config's definition, so the list must not outlive it.
        EntityDefinition* tool = entity.second.get();
        if (tool->GetEntityType() != EntityType::ENTITY_TOOL || GetEntityAvailabilityCountById(tool->miId) == 0)
            continue;
        // Without a profile no tool counts as unlocked and the list stays empty.
        if (profile != nullptr && profile->IsToolUnlocked(tool->miId))
            mvAvailableTools.push_back(tool);
    }
    // Lower priority numbers come first; tools of equal priority keep the order of the
    // definitions.
    std::stable_sort(mvAvailableTools.begin(), mvAvailableTools.end(),
                     [](const EntityDefinition* a, const EntityDefinition* b) { return a->miPriority < b->miPriority; });
}

void GameRuleset::ActivatePuzzleGroups()
{
    const Config* config = Config::GetInstance();
    for (const std::vector<PieceSetEntry>* table : {&mvFarmPieces, &mvMinePieces, &mvSeaPieces})
        for (const PieceSetEntry& entry : *table)
            if (entry.mbNamed)
                if (PuzzleGroup* group = config->GetPuzzleGroupOfPuzzle(entry.miPuzzleId))
                    group->SetActivePuzzle(entry.miPuzzleId);
}

bool GameRuleset::RunAction(int, float, float)
{
    return false;
}
