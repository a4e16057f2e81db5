#pragma once

#include "base/Ref.h"

#include <string>

namespace editor {

// What a bone can show: 0 sprite, 1 armature, 2 particle system, 3 none.
enum DisplayKind
{
    DISPLAY_SPRITE = 0,
    DISPLAY_ARMATURE = 1,
    DISPLAY_PARTICLE = 2,
    DISPLAY_NONE = 3,
};

class DisplayData : public engine::Ref
{
public:
    DisplayData() = default;
    ~DisplayData() override = default;

    // Name and kind only.
    virtual void copy(const DisplayData* displayData);

    int displayType = DISPLAY_NONE;
    std::string displayName;
};

} // namespace editor
