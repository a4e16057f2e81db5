/*
 * Builds the common ground for the widget reader tests: a layout directory of small solid pictures
 * and a one-glyph bitmap font, plus two generation readers. The base stage comes up first because
 * the global reader and both generation readers are created on top of it, and teardown runs in the
 * opposite order. Paths handed to the readers come from dir(), and option texts pass through
 * parse().
 */
#include "ReaderStage.h"

#include "editor/GUIReader.h"
#include "editor/WidgetPropertiesReader0250.h"
#include "editor/WidgetPropertiesReader0300.h"
#include "scene/SpriteFrameCache.h"
#include "support/PngFile.h"
#include "support/TempDir.h"
#include "text/FontFNT.h"

#include <cstdint>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

void ReaderStage::SetUp()
{
    // Has to be set before the base SetUp, which opens the view with this size; set afterwards it
    // would have no effect on the view.
    _viewSizePixels = 64;
    SheetStage::SetUp();
    _bundle.write("ui/form.json", "{}");
    _bundle.write("error_texture.png",
                  testsupport::readFile(std::string(KV2_SOURCE_DIR) + "/Resources/error_texture.png"));
    // Returns void because ASSERT_TRUE leaves the enclosing function with a plain return. A failed
    // write therefore ends this lambda, not SetUp.
    const auto writeSolid = [this](const char* name, int width, int height, std::uint8_t r, std::uint8_t g,
                                   std::uint8_t b) {
        ASSERT_TRUE(testsupport::writePngFile(_bundle.file(name), width, height,
                                              testsupport::solidPixels(width, height, r, g, b)))
            << name;
    };
    writeSolid("ui/btn_n.png", 16, 8, 0, 255, 0);
    writeSolid("ui/bar.png", 40, 12, 0, 255, 255);
    writeSolid("ui/digits.png", 40, 16, 255, 255, 255);
    writeSolid("ui/font.png", 32, 16, 255, 255, 255);
    _bundle.write("ui/font.fnt", "info face=\"Test\" size=12 padding=0,0,0,0\n"
                                 "common lineHeight=14 base=12 scaleW=32 scaleH=16 pages=1\n"
                                 "page id=0 file=\"font.png\"\n"
                                 "chars count=1\n"
                                 "char id=65 x=0 y=0 width=10 height=12 xoffset=0 yoffset=1 xadvance=12 page=0\n");
    // The form was written above, so the file exists when it is loaded. Loading it makes "ui/" the
    // directory against which the shared readers resolve names.
    editor::GUIReader::getInstance()->createWidgetFromFile("ui/form.json");

    // Each generation reader is created with new, so the fixture owns one reference and gives it
    // back in TearDown. The empty document serves to hand the reader its directory.
    _old = new editor::WidgetPropertiesReader0250();
    _old->createWidgetFromDocument(parse("{}"), dir(), "old.json");
    _current = new editor::WidgetPropertiesReader0300();
    _current->createWidgetFromDocument(parse("{}"), dir(), "current.json");
}

void ReaderStage::TearDown()
{
    engine::safeRelease(_old);
    engine::safeRelease(_current);
    engine::FontFNT::purgeCachedData();
    SheetStage::TearDown();
}

rapidjson::Document ReaderStage::parse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

std::string ReaderStage::dir() const
{
    return _bundle.path() + "/ui/";
}

std::string ReaderStage::trueTypeFace()
{
    std::string file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr)
        return file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans"));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result))
    {
        FcChar8* path = nullptr;
        // The returned string belongs to the matched pattern, so it is copied into file before
        // that pattern is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

void ReaderStage::loadSheet()
{
    // Both frame names share one red picture. The green ui/btn_n.png has the same base name as a
    // frame but another size, 16 x 8 against 8 x 8, so a test can tell which one was used.
    writeSheet("sheet", {"btn_n.png", "btn_p.png"});
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
}
