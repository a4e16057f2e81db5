#pragma once

#include <cstdint>

// A village's trade port. Its offers and slots come with the village scene; for now it only
// knows its village.
class TradePort
{
public:
    explicit TradePort(std::int32_t villageId) : miVillageId(villageId) {}

    std::int32_t GetVillageId() const { return miVillageId; }
    // The port's script actions; none are handled yet.
    bool RunAction(int, float, float) { return false; }

private:
    std::int32_t miVillageId;
};
