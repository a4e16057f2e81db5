#include "Config/LandDefinition.h"

#include "Progress/LandSave.h"

LandDefinition::LandDefinition(std::int32_t id, std::string name, std::vector<LandCell> cells,
                               std::vector<LandCell> secondCells)
    : miId(id), msName(std::move(name)), mvCells(std::move(cells)), mvSecondCells(std::move(secondCells)),
      mpLandSave(std::make_unique<LandSave>(this))
{
}

LandDefinition::~LandDefinition() = default;
