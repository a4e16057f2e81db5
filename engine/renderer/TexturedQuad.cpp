/*
 * Resets a quad in place, so that all four corners coincide at the origin.
 */
#include "renderer/TexturedQuad.h"

#include <cstring>

namespace engine {

void initQuad(TexturedQuad& quad)
{
    std::memset(static_cast<void*>(&quad), 0, sizeof(quad));
}

} // namespace engine
