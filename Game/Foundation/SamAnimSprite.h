#pragma once

#include "renderer/TexturedQuad.h"

#include <string>

namespace engine {
class Texture2D;
class Rect;
}

namespace SamAnim {

// One sprite image of an animation: a textured quad centred on the origin, cut from a sprite
// frame. Made and deleted only by the sprite store.
struct SamAnimSprite
{
    SamAnimSprite(engine::Texture2D* texture, const engine::Rect& rectInPoints, bool rotated);
    ~SamAnimSprite();
    SamAnimSprite(const SamAnimSprite&) = delete;
    SamAnimSprite& operator=(const SamAnimSprite&) = delete;

    // Retains the texture and computes the quad; a null texture changes nothing.
    void AssignTexture(engine::Texture2D* texture, const engine::Rect& rectInPoints, bool rotated);

    engine::Texture2D* mpTexture = nullptr; // retained
    engine::TexturedQuad mCorners{};
    std::string msFileName;
};

} // namespace SamAnim
