#pragma once

#include "math/Rect.h"

#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

namespace support {

// One frame of the test sheet: its name, its rectangle in the texture (points from the top left)
// and the opaque colour it is filled with.
struct SheetFrame
{
    std::string name;
    engine::Rect rect;
    unsigned char r, g, b;
};

// A 256 x 128 sprite sheet of pieces of known sizes, made in memory and registered in the sprite
// frame cache (needs the director's texture cache, so a GL context). Nearest filtering, so each
// piece reads back in its own colour. Frames:
//   "corner.png" 12x12, "edge.png" 8x12, "centre.png" 8x8 and the "_b" versions of the three;
//   "top_corner.png" 12x12, "bottom_corner.png" 12x10, "side_edge.png" 6x8, "top_edge.png" 8x12,
//   "bottom_edge.png" 8x10;
//   "cap.png" 20x16, "segment.png" 30x16, "middle.png" 10x16, "cap_right.png" 14x16;
//   "button_NN_01.png" 20x40 and "button_NN_02.png" 10x40 for every button style, but style 5's
//   pair ("button_05_01.png" 18x40, "button_05_02.png" 12x40);
//   "info_bg_01.png" to "info_bg_15.png": rows 14 high (01-03, 13-15), 6 high (04-06) and
//   12 high (10-12), each piece 10 wide;
//   "x_icon.png" 24x24; "shape.png" 16x16, its left half opaque green, its right half clear.
engine::Texture2D* loadTestSheet();

const std::vector<SheetFrame>& testSheetFrames();

} // namespace support
