#pragma once

#include "text/Color4F.h"

// The colour of a light source on the mine board; alpha is always 1.
struct LightDefinition
{
    engine::Color4F mColor;
};
