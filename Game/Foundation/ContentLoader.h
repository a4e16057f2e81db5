#pragma once

#include "data/Variant.h"

#include <string>

namespace engine {
class ParticleSystemQuad;
}

// Loads content through the engine, which fails quietly, and reports each file that does not
// load in one warning line naming it and the reason. What stands in (the error texture, no
// particles) is the engine's; the run goes on.
class ContentLoader
{
public:
    // Whether the sheet's frames are there. With `read`, the sheet's property list read already.
    static bool loadSheet(const std::string& sheet, const engine::VariantMap* read = nullptr);
    // Null when the file does not load; a system whose picture does not load is kept, unseen.
    static engine::ParticleSystemQuad* loadParticles(const std::string& file);

    // Why a picture does not load: "not found", "empty", or the decoder's reason; the empty text
    // when it loads.
    static std::string pictureProblem(const std::string& picture);
};
