/*
 * Keeps the record of a building spot consistent when it is made, copied or exchanged with
 * another. Place, ids, groups and lock state belong to the spot, while history, colours and
 * graphic belong to the building on it and change hands together.
 */
#include "Village/MapSlotDefinition.h"

#include "Config/Config.h"

#include <utility>

// A spot with unlock group -1 starts unlocked; one with group 3, say, starts locked. Without a
// config both colours keep their own defaults.
MapSlotDefinition::MapSlotDefinition(std::int32_t id, std::int32_t spotType, std::int32_t removeGroupId,
                                     std::int32_t unlockGroupId, std::int32_t unlocksGroupId,
                                     const engine::Vec2& position, float rotation)
    : mPosition(position), mfRotation(rotation), miId(id), miSpotType(spotType), miRemoveGroupId(removeGroupId),
      miUnlockGroupId(unlockGroupId), miUnlocksGroupId(unlocksGroupId), mbUnlocked(unlockGroupId == -1)
{
    // The paint table marks its second default for the first colour and its first for the second.
    if (const Config* config = Config::GetInstance())
    {
        if (config->mpDefaultColor2 != nullptr)
            mFirstColor = config->mpDefaultColor2->mColor;
        if (config->mpDefaultColor1 != nullptr)
            mSecondColor = config->mpDefaultColor1->mColor;
    }
}

// The base is built afresh, so the copy does not take over the other's reference count. The
// graphic pointer keeps its null initializer.
MapSlotDefinition::MapSlotDefinition(const MapSlotDefinition& other)
    : engine::Ref(), mPosition(other.mPosition), mfRotation(other.mfRotation), miId(other.miId),
      miSpotType(other.miSpotType), miRemoveGroupId(other.miRemoveGroupId), miUnlockGroupId(other.miUnlockGroupId),
      miUnlocksGroupId(other.miUnlocksGroupId), mbUnlocked(other.mbUnlocked),
      mvBuildingHistory(other.mvBuildingHistory), mFirstColor(other.mFirstColor), mSecondColor(other.mSecondColor)
{
}

MapSlotDefinition::~MapSlotDefinition() = default;

void MapSlotDefinition::SwapBuildingWith(MapSlotDefinition& other)
{
    std::swap(mvBuildingHistory, other.mvBuildingHistory);
    std::swap(mFirstColor, other.mFirstColor);
    std::swap(mSecondColor, other.mSecondColor);
    // Only the pointers change hands here. The nodes keep their positions, so the caller must move
    // them.
    std::swap(mpBuildingGraphic, other.mpBuildingGraphic);
}
