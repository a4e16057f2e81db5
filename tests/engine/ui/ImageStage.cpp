/*
 * Gives each test a temporary bundle of generated images, a sprite sheet and a bitmap font, and
 * reads back what the scene draws. The set-up first points the file lookup at the bundle, then
 * writes the files, and registers the sprite frames last, since that step loads from the bundle by
 * name. draw() captures a frame that pixel() samples until the next draw(). The tear-down drops
 * the cached frames and fonts, so the next test loads from its own bundle.
 */
#include "ImageStage.h"

#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/PngFile.h"
#include "text/FontFNT.h"
#include "textures/TextureCache.h"
#include "ui/Widget.h"

#include <cstdio>
#include <fstream>

using namespace engine;
using testsupport::Pixel;

const Pixel ImageStage::RED{255, 0, 0, 255};
const Pixel ImageStage::GREEN{0, 255, 0, 255};
const Pixel ImageStage::BLUE{0, 0, 255, 255};
const Pixel ImageStage::YELLOW{255, 255, 0, 255};
const Pixel ImageStage::CYAN{0, 255, 255, 255};
const Pixel ImageStage::MAGENTA{255, 0, 255, 255};
const Pixel ImageStage::WHITE{255, 255, 255, 255};
const Pixel ImageStage::BLACK{0, 0, 0, 255};

namespace {

// Fully transparent, so whatever lies behind shows through; BLACK is opaque.
const Pixel NONE{0, 0, 0, 0};

// Both ranges are half open: 24 to 39 is 16 pixels, centred in a 64 pixel image.
Pixel centreOf(int x, int y, const Pixel& colour)
{
    return x >= 24 && x < 40 && y >= 24 && y < 40 ? colour : NONE;
}

} // namespace

// Asks colourAt once for every pixel, row by row, and packs the answers as RGBA bytes.
void ImageStage::writePng(const std::string& name, int width, int height,
                          const std::function<Pixel(int x, int y)>& colourAt) const
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const Pixel p = colourAt(x, y);
            // Four bytes per pixel: in a 64 wide image, pixel (2, 1) starts at byte (64 + 2) * 4 =
            // 264.
            std::uint8_t* at = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
            at[0] = p.r;
            at[1] = p.g;
            at[2] = p.b;
            at[3] = p.a;
        }
    const std::string path = _bundle.file(name);
    // A fatal assertion returns from this method only, so SetUp() goes on to its next step with
    // the failure recorded.
    ASSERT_TRUE(testsupport::writePngFile(path, width, height, rgba)) << path;
}

void ImageStage::SetUp()
{
    WidgetStage::SetUp();
    // A fatal failure in the base set-up returns only from that call, so it has to be checked here
    // before going on.
    if (HasFatalFailure())
        return;
    FileUtilsApple::getInstance()->setBundlePath(_bundle.path());

    const struct
    {
        const char* name;
        Pixel colour;
    } solids[] = {{"red.png", RED}, {"green.png", GREEN}, {"blue.png", BLUE}, {"magenta.png", MAGENTA}};
    for (const auto& solid : solids)
        writePng(solid.name, 64, 64, [&](int, int) { return solid.colour; });
    writePng("halves.png", 64, 64, [](int x, int) { return x < 32 ? RED : BLUE; });
    writePng("cross.png", 64, 64, [](int x, int y) { return centreOf(x, y, WHITE); });
    writePng("dcross.png", 64, 64, [](int x, int y) { return centreOf(x, y, YELLOW); });
    writePng("bar.png", 200, 20, [](int, int) { return CYAN; });
    writePng("sheet.png", 128, 64, [](int x, int) { return x < 64 ? GREEN : YELLOW; });
    writePng("digits.png", 40, 16, [](int x, int) {
        const Pixel cells[] = {RED, GREEN, BLUE, WHITE};
        // Each cell is 10 wide: x = 27 gives 27 / 10 = 2, which is blue.
        return cells[x / 10];
    });
    writePng("font.png", 32, 16, [](int x, int y) { return x < 10 && y < 12 ? WHITE : NONE; });

    // The two frames meet at x = 64, where the sheet image changes from green to yellow. Neither
    // is rotated or trimmed, so a sprite made from one measures 64 x 64.
    _bundle.write("sheet.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>frames</key><dict>"
                  "<key>green_frame.png</key><dict><key>frame</key><string>{{0,0},{64,64}}</string>"
                  "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                  "<key>sourceColorRect</key><string>{{0,0},{64,64}}</string>"
                  "<key>sourceSize</key><string>{64,64}</string></dict>"
                  "<key>yellow_frame.png</key><dict><key>frame</key><string>{{64,0},{64,64}}</string>"
                  "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                  "<key>sourceColorRect</key><string>{{0,0},{64,64}}</string>"
                  "<key>sourceSize</key><string>{64,64}</string></dict>"
                  "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict>"
                  "</dict></plist>\n");
    // Character 65 is "A". Its 10 x 12 cell matches the white area of font.png, and the advance of
    // 12 leaves 2 pixels before the next letter.
    _bundle.write("font.fnt", "info face=\"Test\" size=12 padding=0,0,0,0\n"
                              "common lineHeight=14 base=12 scaleW=32 scaleH=16 pages=1\n"
                              "page id=0 file=\"font.png\"\n"
                              "chars count=1\n"
                              "char id=65 x=0 y=0 width=10 height=12 xoffset=0 yoffset=1 xadvance=12 page=0\n");

    // Copied as binary from the source tree, so the bytes stay unchanged.
    std::ifstream error(std::string(KV2_SOURCE_DIR) + "/Resources/error_texture.png", std::ios::binary);
    std::ofstream copy(_bundle.file("error_texture.png"), std::ios::binary);
    copy << error.rdbuf();
    // Writes out the buffered bytes now; otherwise the file could still be incomplete when it is
    // loaded.
    copy.close();

    // Needs the bundle path, the plist and the sheet image, so it comes after all of them.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
}

void ImageStage::TearDown()
{
    // The base class goes first, and the caches are emptied only after it has finished with the
    // stage.
    WidgetStage::TearDown();
    SpriteFrameCache::destroyInstance();
    FontFNT::purgeCachedData();
    FileUtilsApple::getInstance()->setBundlePath({});
}

void ImageStage::draw()
{
    support::drawIntoView(_view, _scene);
    _frame = _view->readFramePixels();
}

// Returns a default pixel for a point outside the frame, or for any point before the first draw().
Pixel ImageStage::pixel(int x, int y) const
{
    const std::size_t at = static_cast<std::size_t>((y * WIDTH + x) * 4);
    // x needs its own upper bound, because x = WIDTH would silently read the first pixel of the
    // next row. The size check covers y values that are too large.
    if (x < 0 || y < 0 || x >= WIDTH || at + 3 >= _frame.size())
        return {};
    return {_frame[at], _frame[at + 1], _frame[at + 2], _frame[at + 3]};
}

// Going through the cache gives one texture per image, so the tests can compare addresses.
Texture2D* ImageStage::texture(const std::string& name)
{
    return Director::getInstance()->getTextureCache()->addImage(name);
}

std::string ImageStage::trueTypeFace()
{
    // The set-up installs the DejaVu faces.
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// The clone must have no parent yet, while the model may already be in the scene. Both stay there
// at their new positions, which later touches can rely on.
void ImageStage::expectSameDrawing(ui::Widget* model, ui::Widget* copy)
{
    model->setPosition(Vec2(60, 80));
    copy->setPosition(Vec2(180, 80));
    if (model->getParent() == nullptr)
        _scene->addChild(model);
    _scene->addChild(copy);
    draw();
    int drawn = 0;
    // Samples 13 x 17 points around each centre. The columns reach x = 108 for the model and begin
    // at x = 132 for the clone, so the two areas do not overlap.
    for (int dy = -36; dy <= 36; dy += 6)
        for (int dx = -48; dx <= 48; dx += 6)
        {
            const Pixel a = pixel(60 + dx, 80 + dy);
            EXPECT_EQ(a, pixel(180 + dx, 80 + dy)) << "at offset (" << dx << ", " << dy << ")";
            // Counts the model's visible samples, because two empty drawings would also compare
            // equal.
            drawn += a != BLACK ? 1 : 0;
        }
    EXPECT_GT(drawn, 0) << "the model draws nothing at the sampled points";
}
