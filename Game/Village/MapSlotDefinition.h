#pragma once

#include "base/Ref.h"
#include "math/Vec2.h"
#include "text/Color3B.h"

#include <cstdint>
#include <vector>

class EntityGraphicalRepresentation;

// One building spot of a village map, with what has been built on it. The scene owns it; the
// building graphic belongs to the map node.
class MapSlotDefinition : public engine::Ref
{
public:
    MapSlotDefinition(std::int32_t id, std::int32_t spotType, std::int32_t removeGroupId, std::int32_t unlockGroupId,
                      std::int32_t unlocksGroupId, const engine::Vec2& position, float rotation);
    // Copies everything but the graphic.
    MapSlotDefinition(const MapSlotDefinition& other);
    MapSlotDefinition& operator=(const MapSlotDefinition&) = delete;
    ~MapSlotDefinition() override;

    // Exchanges what stands on the two spots; positions, ids and groups stay.
    void SwapBuildingWith(MapSlotDefinition& other);

    bool HasBuilding() const { return !mvBuildingHistory.empty(); }
    // -1 on an empty spot.
    std::int32_t GetLastBuildingId() const { return mvBuildingHistory.empty() ? -1 : mvBuildingHistory.back(); }

    engine::Vec2 mPosition;
    float mfRotation = 0.0f;
    std::int32_t miId;
    std::int32_t miSpotType;
    std::int32_t miRemoveGroupId;
    std::int32_t miUnlockGroupId;
    std::int32_t miUnlocksGroupId;
    bool mbUnlocked;
    EntityGraphicalRepresentation* mpBuildingGraphic = nullptr;
    std::vector<std::int32_t> mvBuildingHistory;
    engine::Color3B mFirstColor;
    engine::Color3B mSecondColor;
};
