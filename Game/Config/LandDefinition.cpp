/*
 * Builds a land from its cells and attaches a save through Config's hook.
 */
#include "Config/LandDefinition.h"

#include "Config/Config.h"

LandDefinition::LandDefinition(std::int32_t id, std::string name, std::vector<LandCell> cells,
                               std::vector<LandCell> secondCells)
    : miId(id), msName(std::move(name)), mvCells(std::move(cells)), mvSecondCells(std::move(secondCells))
{
    // The hook receives a land whose fields above are already set.
    if (Config::GetHooks().makeLandSave)
        mpLandSave = Config::GetHooks().makeLandSave(this);
}

LandDefinition::~LandDefinition() = default;
