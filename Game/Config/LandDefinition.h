#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LandSave;

// One cell entry of a land: read by the kingdom map and the land's save.
struct LandCell
{
    std::int32_t miValue = 0;
    float mfValue1 = 0.0f;
    float mfValue2 = 0.0f;
};

// A land of the kingdom map. Owned by Config; owns the player's save of the land, which Config's
// hooks make (none without them).
class LandDefinition
{
public:
    LandDefinition(std::int32_t id, std::string name, std::vector<LandCell> cells, std::vector<LandCell> secondCells);
    ~LandDefinition();
    LandDefinition(const LandDefinition&) = delete;
    LandDefinition& operator=(const LandDefinition&) = delete;

    LandSave* GetLandSave() const { return mpLandSave.get(); }

    std::int32_t miId = -1;
    // Names the land's map, sheet and save entry.
    std::string msName;
    std::vector<LandCell> mvCells;
    std::vector<LandCell> mvSecondCells;
    std::shared_ptr<LandSave> mpLandSave;
};
