#pragma once

#include "text/Color3B.h"

#include <cstdint>
#include <map>

class LandDefinition;

// The player's state of one land of the kingdom map. Owned by its land. So far it holds what
// the castle prices read: how many of each castle entity the land holds.
class LandSave
{
public:
    // Keeps `land` (its owner); the castle colours start at the paint table's defaults.
    explicit LandSave(const LandDefinition* land);

    // Forgets everything recorded for the player; the colours stay.
    void Reset();

    // Built castle entities that count towards the next castle's price: those the
    // configuration knows and whose price is not fixed.
    std::int32_t CountBuiltCastles() const;

    std::int32_t GetDecorCount(std::int32_t castleEntityId) const;
    void SetDecorCount(std::int32_t castleEntityId, std::int32_t count);

    const LandDefinition* GetLand() const { return mpLand; }

    // Castle entity id -> number built; saved as "DecorsCounts".
    std::map<std::int32_t, std::int32_t> mmDecorsCounts;
    engine::Color3B mCastleRoofColor;
    engine::Color3B mCastleWallsColor;

private:
    const LandDefinition* mpLand; // the owner
};
