#pragma once

#include "Foundation/IMRWEventData.h"

class EntityDefinition;

// The payload of a bought tool (113 paid from the village, 116 paid in currency).
class ToolBoughtData : public IMRWEventData
{
public:
    ToolBoughtData(EntityDefinition* tool, bool flag) : mpTool(tool), mbFlag(flag) {}

    EntityDefinition* const mpTool; // borrowed
    const bool mbFlag;
};
