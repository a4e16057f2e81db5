#pragma once

#include <cstdint>
#include <map>

// One village of the kingdom with the player's progress there. Only what others use is declared
// so far; the village tables fill in the rest.
class VillageDefinition
{
public:
    explicit VillageDefinition(std::int32_t id) : miId(id) {}
    virtual ~VillageDefinition() = default;

    std::int32_t GetId() const { return miId; }
    // 0 to 4.
    std::int32_t GetVillageState() const { return miVillageState; }
    // A change to the same state does nothing; a village in state 3 or 4 refuses a lower one.
    void SetVillageState(std::int32_t state);
    // Resources 31 (free workers) and 32 (influence) live in the profile; 0 for one never had.
    std::int32_t GetResourceQuantity(std::int32_t resourceId);
    // With `notify` posts the resource-changed event (150). A count below 0 is fatal.
    void ChangeResourceQuantity(std::int32_t resourceId, std::int32_t amount, bool notify);
    // Prepares the building and worker lists before the village's scene is built.
    void PreprocessEntities();
    // Writes the village's entry into the save archive.
    void Serialize();

    std::int32_t miVillageState = 0;
    // The village's own stock by resource id.
    std::map<std::int32_t, std::int32_t> mmResources;

private:
    std::int32_t miId;
};
