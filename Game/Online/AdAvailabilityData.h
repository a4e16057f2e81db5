#pragma once

#include "Foundation/IMRWEventData.h"

#include <string>
#include <utility>

// The payload of "Ads Available": whether an ad of the placement tag can be shown (1) or not.
class AdAvailabilityData : public IMRWEventData
{
public:
    AdAvailabilityData(int available, std::string tag) : miAvailable(available), msTag(std::move(tag)) {}

    int miAvailable;
    std::string msTag;
};
