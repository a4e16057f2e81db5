#pragma once

#include "editor/DisplayData.h"

namespace editor {

// displayName is the child armature's name.
class ArmatureDisplayData : public DisplayData
{
public:
    ArmatureDisplayData() { displayType = DISPLAY_ARMATURE; }
    ~ArmatureDisplayData() override = default;
};

} // namespace editor
