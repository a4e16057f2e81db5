#pragma once

#include "Foundation/IMRWEventData.h"

// Two numbers; each event kind says what they mean (for example a group id and a piece id).
class ActionIntIntData : public IMRWEventData
{
public:
    ActionIntIntData(int first, int second) : miFirst(first), miSecond(second) {}

    const int miFirst;
    const int miSecond;
};
