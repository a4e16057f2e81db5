#pragma once

#include "scene/BlendProtocol.h"

namespace engine {

class Texture2D;

// Objects that draw one texture with a blend function.
class TextureProtocol : public BlendProtocol
{
public:
    virtual Texture2D* getTexture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;
};

} // namespace engine
