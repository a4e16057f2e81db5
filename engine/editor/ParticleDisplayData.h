#pragma once

#include "editor/DisplayData.h"

namespace editor {

// displayName is the particle system's property-list path.
class ParticleDisplayData : public DisplayData
{
public:
    ParticleDisplayData() { displayType = DISPLAY_PARTICLE; }
    ~ParticleDisplayData() override = default;
};

} // namespace editor
