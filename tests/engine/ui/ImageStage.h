#pragma once

#include "WidgetStage.h"

#include "support/TempDir.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
namespace ui {
class Widget;
}
}

// The widget stage with a bundle of the test's own holding the images the image widgets load:
//   red, green, blue, magenta .png   64 x 64, one colour each
//   halves.png                       64 x 64, left half red, right half blue
//   cross.png, dcross.png            64 x 64, transparent but for a white (yellow) 16 x 16 centre
//   bar.png                          200 x 20, cyan
//   sheet.png / sheet.plist          128 x 64: frames "green_frame.png" (left half, green) and
//                                    "yellow_frame.png" (right half, yellow)
//   digits.png                       a character map of four 10 x 16 cells: red, green, blue, white
//   font.fnt / font.png              a bitmap font whose "A" is a 10 x 12 white cell
//   error_texture.png                the engine's error image
class ImageStage : public WidgetStage
{
protected:
    static const testsupport::Pixel RED, GREEN, BLUE, YELLOW, CYAN, MAGENTA, WHITE, BLACK;

    void SetUp() override;
    void TearDown() override;

    // Draws the scene once; `pixel` then reads that frame (y from the bottom).
    void draw();
    testsupport::Pixel pixel(int x, int y) const;

    // The cached texture of a bundle image.
    static engine::Texture2D* texture(const std::string& name);
    // A TrueType face that fontconfig picks for "sans"; empty when there is none.
    static std::string trueTypeFace();

    // Puts the model at (60, 80) and its clone at (180, 80), draws once and expects the same
    // pixels at the sampled offsets around both.
    void expectSameDrawing(engine::ui::Widget* model, engine::ui::Widget* copy);

    testsupport::TempDir _bundle;

private:
    void writePng(const std::string& name, int width, int height,
                  const std::function<testsupport::Pixel(int x, int y)>& colourAt) const;

    std::vector<std::uint8_t> _frame;
};
