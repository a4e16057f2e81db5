#pragma once

#include "Foundation/IMRWEventData.h"

#include <cstdint>

// Payload of a resource count change: which resource, and its count after and before.
class ResourceCountChangedData : public IMRWEventData
{
public:
    ResourceCountChangedData(std::int32_t resourceId, std::int32_t newCount, std::int32_t oldCount)
        : miResourceId(resourceId), miNewCount(newCount), miOldCount(oldCount)
    {
    }

    std::int32_t miResourceId;
    std::int32_t miNewCount;
    std::int32_t miOldCount;
};
