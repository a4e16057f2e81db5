#pragma once

#include <cstdint>

namespace engine {
namespace ui {

// Where a widget image comes from. Layout files give it as a number.
enum class TextureResType : std::int32_t
{
    LOCAL = 0, // an image file
    PLIST = 1, // a sprite-frame name
};

} // namespace ui
} // namespace engine
