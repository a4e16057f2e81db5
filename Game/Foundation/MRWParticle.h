#pragma once

#include "scene/ParticleSystemQuad.h"

#include <cstdint>
#include <string>

// The game's particle system: it stops emitting while it is fully transparent and starts
// afresh when it shows again, so fading a popup out and in stops and restarts its particles.
class MRWParticle : public engine::ParticleSystemQuad
{
public:
    // Null when the property list cannot be read.
    static MRWParticle* create(const std::string& path);
    // A new system with the template's settings, without reading any file.
    static MRWParticle* createCopy(const MRWParticle* templateSystem);

    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;

private:
    MRWParticle() = default;

    // setOpacity writes the displayed opacity before it updates, so the last one is kept here.
    std::uint8_t mLastDisplayedOpacity = 255;
};
