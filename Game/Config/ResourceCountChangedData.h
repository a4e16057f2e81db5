/*
 * Carries a resource id with its new and old counts in an event; all three are fixed at
 * construction.
 */
#pragma once

#include "Foundation/IMRWEventData.h"

class ResourceCountChangedData : public IMRWEventData
{
public:
    ResourceCountChangedData(int resourceId, int newCount, int oldCount)
        : miResourceId(resourceId), miNewCount(newCount), miOldCount(oldCount)
    {
    }
    const int miResourceId;
    const int miNewCount;
    const int miOldCount;
};
