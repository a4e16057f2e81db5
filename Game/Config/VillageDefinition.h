#pragma once

#include <cstdint>

// One village of the kingdom with the player's progress there. Only its id is declared so far;
// the village tables fill in the rest.
class VillageDefinition
{
public:
    explicit VillageDefinition(std::int32_t id) : miId(id) {}
    virtual ~VillageDefinition() = default;

    std::int32_t GetId() const { return miId; }

private:
    std::int32_t miId;
};
