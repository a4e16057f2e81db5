#pragma once

#include "math/Size.h"
#include "text/Color3B.h"

#include <string>

namespace engine {

enum class TextHAlignment
{
    LEFT = 0,
    CENTER = 1,
    RIGHT = 2,
};

enum class TextVAlignment
{
    TOP = 0,
    CENTER = 1,
    BOTTOM = 2,
};

struct FontShadow
{
    bool shadowEnabled = false;
    Size shadowOffset;
    float shadowBlur = 0.0f;
    float shadowOpacity = 0.0f;
};

struct FontStroke
{
    bool strokeEnabled = false;
    Color3B strokeColor = Color3B::BLACK;
    float strokeSize = 0.0f;
};

// A text drawn with a system font: what the label hands to the texture's text rendering.
// Sizes are in pixels once the texture has scaled them.
struct FontDefinition
{
    std::string fontName;
    int fontSize = 0;
    TextHAlignment alignment = TextHAlignment::CENTER;
    TextVAlignment vertAlignment = TextVAlignment::TOP;
    Size dimensions;
    Color3B fontFillColor = Color3B::WHITE;
    FontShadow shadow;
    FontStroke stroke;
};

} // namespace engine
