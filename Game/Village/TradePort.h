#pragma once

#include <cstdint>

// A village's trade port. Its offers and slots come with the scripted actions; for now it knows
// its village and whether it has been opened.
class TradePort
{
public:
    explicit TradePort(std::int32_t villageId) : miVillageId(villageId) {}

    std::int32_t GetVillageId() const { return miVillageId; }
    // The port's script actions; none are handled yet.
    bool RunAction(int, float, float) { return false; }

    bool IsActive() const { return mbActive; }
    // Counted, so that a second opening can be seen.
    void Activate()
    {
        mbActive = true;
        ++miActivations;
    }
    int GetActivationCount() const { return miActivations; }

private:
    std::int32_t miVillageId;
    bool mbActive = false;
    int miActivations = 0;
};
