#pragma once

#include "editor/BaseData.h"
#include "editor/DisplayData.h"

namespace editor {

// displayName is the sprite frame's name.
class SpriteDisplayData : public DisplayData
{
public:
    SpriteDisplayData() { displayType = DISPLAY_SPRITE; }
    ~SpriteDisplayData() override = default;

    // The skin transform too, when the source is a sprite display.
    void copy(const DisplayData* displayData) override;

    // The skin's own transform relative to its bone.
    BaseData skinData;
};

} // namespace editor
