#pragma once

#include "Foundation/IMRWEventData.h"

// A number and a flag; each event kind says what they mean (for example a village id and
// whether its name changed).
class ActionIntBoolData : public IMRWEventData
{
public:
    ActionIntBoolData(int value, bool flag) : miValue(value), mbFlag(flag) {}

    const int miValue;
    const bool mbFlag;
};
