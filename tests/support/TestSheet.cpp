/*
 * Paints a sprite sheet in memory from one table of names, rectangles and colours, then registers
 * it with the engine. The same table drives both the pixels and the frame records, so what a test
 * reads from testSheetFrames() matches what is drawn. Loading goes from raw pixels to an image, to
 * a cached texture, to sprite frames, and gives null if the image or texture can't be made.
 */
#include "support/TestSheet.h"

#include "data/Variant.h"
#include "director/Director.h"
#include "scene/SpriteFrameCache.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <cstdio>

namespace support {
namespace {

const int kWidth = 256;
const int kHeight = 128;

// Rectangles with different colours must not overlap, because the frames are painted in list order
// and a later one would cover an earlier one. Those in this list keep a gap of at least two pixels
// between neighbours.
std::vector<SheetFrame> makeFrames()
{
    std::vector<SheetFrame> frames = {
        {"corner.png", {0, 0, 12, 12}, 255, 0, 0},
        {"edge.png", {14, 0, 8, 12}, 0, 255, 0},
        {"centre.png", {24, 0, 8, 8}, 0, 0, 255},
        {"corner_b.png", {34, 0, 12, 12}, 255, 255, 0},
        {"edge_b.png", {48, 0, 8, 12}, 0, 255, 255},
        {"centre_b.png", {58, 0, 8, 8}, 255, 0, 255},
        {"top_corner.png", {68, 0, 12, 12}, 200, 0, 0},
        {"bottom_corner.png", {82, 0, 12, 10}, 0, 200, 0},
        {"side_edge.png", {96, 0, 6, 8}, 0, 0, 200},
        {"top_edge.png", {104, 0, 8, 12}, 200, 200, 0},
        {"bottom_edge.png", {114, 0, 8, 10}, 0, 200, 200},
        {"cap.png", {0, 20, 20, 16}, 128, 0, 0},
        {"segment.png", {22, 20, 30, 16}, 0, 128, 0},
        {"middle.png", {54, 20, 10, 16}, 0, 0, 128},
        {"cap_right.png", {66, 20, 14, 16}, 128, 128, 0},
        {"button_05_01.png", {34, 40, 18, 40}, 90, 90, 90},
        {"button_05_02.png", {54, 40, 12, 40}, 60, 60, 60},
        {"x_icon.png", {36, 84, 24, 24}, 255, 255, 255},
        {"shape.png", {64, 84, 8, 16}, 0, 255, 0},
    };
    // Style 5 is left out because its pieces have their own sizes and are listed above. The other
    // styles share two rectangles, so each pass repaints the same pixels in the same colour, and
    // only the names differ: style 3 gives "button_03_01.png" and "button_03_02.png".
    for (int style : {1, 2, 3, 4, 6, 9, 10, 11, 12, 13, 14})
    {
        char cap[32];
        char middle[32];
        std::snprintf(cap, sizeof cap, "button_%02d_01.png", style);
        std::snprintf(middle, sizeof middle, "button_%02d_02.png", style);
        frames.push_back({cap, {0, 40, 20, 40}, 200, 120, 40});
        frames.push_back({middle, {22, 40, 10, 40}, 160, 100, 30});
    }
    for (int row = 1; row <= 15; ++row)
    {
        // Rows 1 to 3 and 13 to 15 take the 14-high piece, rows 4 to 9 the 6-high one, and rows 10
        // to 12 fall through to the 12-high one.
        const int top = row <= 3 || row >= 13;
        const int middle = row >= 4 && row <= 9;
        const engine::Rect rect = top ? engine::Rect(0, 84, 10, 14)
                                      : middle ? engine::Rect(12, 84, 10, 6) : engine::Rect(24, 84, 10, 12);
        char name[32];
        std::snprintf(name, sizeof name, "info_bg_%02d.png", row);
        frames.push_back({name, rect, 100, 100, 200});
    }
    return frames;
}

} // namespace

const std::vector<SheetFrame>& testSheetFrames()
{
    // Built on the first call and kept, so the returned reference stays valid for the rest of the
    // program.
    static const std::vector<SheetFrame> frames = makeFrames();
    return frames;
}

engine::Texture2D* loadTestSheet()
{
    // "shape.png" is 16 wide: its clear right half is simply nothing painted.
    std::vector<unsigned char> pixels(kWidth * kHeight * 4, 0);
    engine::VariantMap frames;
    for (const SheetFrame& frame : testSheetFrames())
    {
        const int x0 = static_cast<int>(frame.rect.origin.x);
        const int y0 = static_cast<int>(frame.rect.origin.y);
        for (int y = y0; y < y0 + static_cast<int>(frame.rect.size.height); ++y)
            for (int x = x0; x < x0 + static_cast<int>(frame.rect.size.width); ++x)
            {
                // Four bytes a pixel, rows from the top: x 14, y 0 starts at byte 56, and one row
                // down adds 1024.
                unsigned char* p = &pixels[(y * kWidth + x) * 4];
                p[0] = frame.r;
                p[1] = frame.g;
                p[2] = frame.b;
                p[3] = 255;
            }
        // The record covers x 64 to 79 while only 64 to 71 are painted, so other frames must stay
        // out of that gap.
        const float width = frame.name == "shape.png" ? 16.0f : frame.rect.size.width;
        engine::VariantMap record;
        record["x"] = engine::Variant(frame.rect.origin.x);
        record["y"] = engine::Variant(frame.rect.origin.y);
        record["width"] = engine::Variant(width);
        record["height"] = engine::Variant(frame.rect.size.height);
        // Zero offsets and an original size equal to the frame's describe a piece with no trimmed
        // border.
        record["offsetX"] = engine::Variant(0.0f);
        record["offsetY"] = engine::Variant(0.0f);
        record["originalWidth"] = engine::Variant(static_cast<int>(width));
        record["originalHeight"] = engine::Variant(static_cast<int>(frame.rect.size.height));
        frames[frame.name] = engine::Variant(record);
    }

    auto* image = new engine::Image();
    const bool decoded = image->initWithRawData(pixels.data(), static_cast<std::int64_t>(pixels.size()), kWidth,
                                                kHeight, 8, false);
    engine::Texture2D* texture =
        decoded ? engine::Director::getInstance()->getTextureCache()->addImage(image, "test_sheet") : nullptr;
    // Balances the new above, and runs before the null check so that the image is released on
    // failure too.
    image->release();
    if (texture == nullptr)
        return nullptr;
    texture->setAliasTexParameters();
    engine::VariantMap sheet;
    sheet["frames"] = engine::Variant(frames);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(sheet, texture);
    return texture;
}

} // namespace support
