#include "platform/DeviceText.h"

#include "base/Log.h"
#include "text/FontDefinition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;

namespace {

struct Bitmap
{
    Data data;
    int width = -1;
    int height = -1;
    bool premultiplied = false;

    int alphaAt(int x, int y) const { return data.getBytes()[(y * width + x) * 4 + 3]; }
    // First and last rows holding any ink; -1 when there is none.
    std::pair<int, int> inkRows() const
    {
        int first = -1, last = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (alphaAt(x, y) > 0)
                {
                    if (first < 0)
                        first = y;
                    last = y;
                }
        return {first, last};
    }
};

FontDefinition definition(int size = 20)
{
    FontDefinition def;
    def.fontName = "Helvetica";
    def.fontSize = size;
    return def;
}

Bitmap draw(const char* text, const FontDefinition& def, int alignment = 0x11)
{
    Bitmap bitmap;
    bitmap.data = getTextureDataForText(text, def, alignment, bitmap.width, bitmap.height, bitmap.premultiplied);
    return bitmap;
}

} // namespace

TEST(DeviceText, TwoLinesAreAsWideAsTheWiderAndAsTallAsBoth)
{
    const Bitmap shortLine = draw("Hi", definition());
    const Bitmap longLine = draw("Hello there", definition());
    const Bitmap both = draw("Hi\nHello there", definition());
    ASSERT_FALSE(both.data.isNull());
    EXPECT_TRUE(both.premultiplied);
    EXPECT_GT(longLine.width, shortLine.width);
    EXPECT_EQ(both.width, longLine.width);
    EXPECT_EQ(both.height, shortLine.height + longLine.height);
    EXPECT_EQ(both.data.getSize(), static_cast<std::int64_t>(both.width) * both.height * 4);
}

TEST(DeviceText, StrokeWidensTheBitmapOnEverySide)
{
    FontDefinition stroked = definition();
    stroked.stroke.strokeEnabled = true;
    stroked.stroke.strokeSize = 1.5f;
    stroked.stroke.strokeColor = Color3B(0, 0, 255);
    const Bitmap plain = draw("Ab", definition());
    const Bitmap outlined = draw("Ab", stroked);
    EXPECT_EQ(outlined.width, plain.width + 4);
    EXPECT_EQ(outlined.height, plain.height + 4);

    // Somewhere the stroke shows blue beside the white fill.
    bool blue = false;
    for (int i = 0; i < outlined.width * outlined.height && !blue; ++i)
    {
        const unsigned char* p = outlined.data.getBytes() + i * 4;
        blue = p[3] > 200 && p[2] > 200 && p[0] < 50;
    }
    EXPECT_TRUE(blue);
}

TEST(DeviceText, FixedHeightPlacesTheTextByTheVerticalAlignment)
{
    const Bitmap free = draw("Ag", definition());
    ASSERT_GT(free.height, 0);
    const int textHeight = free.height;
    const std::pair<int, int> freeInk = free.inkRows();

    FontDefinition fixed = definition();
    fixed.dimensions = Size(0, 100);
    struct Case { int alignment; int start; };
    for (const Case& c : {Case{0x13, 0}, Case{0x33, (100 - textHeight) / 2}, Case{0x23, 100 - textHeight}})
    {
        SCOPED_TRACE(c.alignment);
        const Bitmap placed = draw("Ag", fixed, c.alignment);
        ASSERT_EQ(placed.height, 100);
        const std::pair<int, int> ink = placed.inkRows();
        EXPECT_EQ(ink.first, freeInk.first + c.start);
        EXPECT_EQ(ink.second, freeInk.second + c.start);
    }
}

TEST(DeviceText, FillColourAndHorizontalAlignment)
{
    FontDefinition orange = definition(30);
    orange.fontFillColor = Color3B(255, 128, 0);
    orange.dimensions = Size(200, 0);
    const Bitmap left = draw("I", orange, 0x11);
    const Bitmap right = draw("I", orange, 0x12);
    ASSERT_EQ(left.width, 200);

    auto inkColumns = [](const Bitmap& b) {
        int first = b.width, last = -1;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                if (b.alphaAt(x, y) > 0)
                {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::make_pair(first, last);
    };
    EXPECT_LT(inkColumns(left).second, 30);
    EXPECT_GT(inkColumns(right).first, 170);

    const unsigned char* solid = nullptr;
    for (int i = 0; i < left.width * left.height; ++i)
        if (left.data.getBytes()[i * 4 + 3] == 255)
            solid = left.data.getBytes() + i * 4;
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid[0], 255);
    EXPECT_EQ(solid[1], 128);
    EXPECT_EQ(solid[2], 0);
}

TEST(DeviceText, NothingToDrawGivesAnEmptyBufferAndLeavesTheOutputs)
{
    for (const char* text : {static_cast<const char*>(nullptr), "a\xC3\x28", ""})
    {
        SCOPED_TRACE(text == nullptr ? "null" : text);
        const Bitmap bitmap = draw(text, definition());
        EXPECT_TRUE(bitmap.data.isNull());
        EXPECT_EQ(bitmap.width, -1);
        EXPECT_FALSE(bitmap.premultiplied);
    }
    EXPECT_TRUE(draw("a", definition(0)).data.isNull());
}

TEST(DeviceText, SizesBeyondTheTextureLimitAreRefused)
{
    FontDefinition def = definition();
    def.dimensions = Size(16384, 1);
    const Bitmap widest = draw("a", def);
    EXPECT_EQ(widest.width, 16384);

    FontDefinition stroked = definition();
    stroked.stroke.strokeEnabled = true;
    stroked.stroke.strokeSize = 1e30f;
    for (const FontDefinition& tooLarge :
         {[] { FontDefinition d = definition(); d.dimensions = Size(16385, 1); return d; }(),
          [] { FontDefinition d = definition(); d.dimensions = Size(10, 1e30f); return d; }(),
          [] { FontDefinition d = definition(); d.dimensions = Size(std::nanf(""), 10); return d; }(), stroked})
    {
        const Bitmap bitmap = draw("a", tooLarge);
        EXPECT_TRUE(bitmap.data.isNull());
        EXPECT_EQ(bitmap.width, -1);
    }
}

TEST(DeviceText, UnknownFontNamesFallBackToAnInstalledFace)
{
    FontDefinition marker = definition();
    marker.fontName = "Fonts/Marker Felt.ttf";
    EXPECT_FALSE(draw("Fallback", marker).data.isNull());
}

TEST(DeviceText, LinesWrapAtTheFixedWidth)
{
    FontDefinition narrow = definition();
    const Bitmap oneLine = draw("word word word", narrow);
    narrow.dimensions = Size(static_cast<float>(oneLine.width) * 0.75f, 0);
    const Bitmap wrapped = draw("word word word", narrow);
    EXPECT_EQ(wrapped.width, static_cast<int>(narrow.dimensions.width));
    EXPECT_EQ(wrapped.height, oneLine.height * 2);
}

namespace {

bool samePixels(const Bitmap& a, const Bitmap& b)
{
    return !a.data.isNull() && !b.data.isNull() && a.width == b.width && a.height == b.height &&
           std::memcmp(a.data.getBytes(), b.data.getBytes(), static_cast<std::size_t>(a.data.getSize())) == 0;
}

FontDefinition outlined(int size, float stroke)
{
    FontDefinition def = definition(size);
    def.fontFillColor = Color3B(250, 200, 40);
    def.stroke.strokeEnabled = true;
    def.stroke.strokeSize = stroke;
    def.stroke.strokeColor = Color3B(20, 10, 90);
    return def;
}

const char* const kMixedText = "Gr\xC3\xB6\xC3\x9F" "e \xD0\xB6\xD0\xB5 za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 "
                               "\xEC\x95\x88\xEB\x85\x95 12,5";

} // namespace

// Letters are kept between texts: a text drawn after many others, at sizes and outlines enough
// to have put its face and letters out of the cache, is drawn exactly as it first was.
TEST(DeviceText, ATextIsDrawnAlikeBeforeAndAfterManyOthers)
{
    const Bitmap plainFirst = draw(kMixedText, definition(22));
    const Bitmap outlinedFirst = draw(kMixedText, outlined(22, 2.0f));
    FontDefinition wrappedDef = outlined(30, 1.0f);
    wrappedDef.dimensions = Size(120, 0);
    const Bitmap wrappedFirst = draw(kMixedText, wrappedDef, 0x13);

    for (int size = 8; size < 72; size += 2)
    {
        draw("The quick brown fox jumps over the lazy dog 0123456789", definition(size));
        draw("\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xC3\x89l\xC3\xA8ve", outlined(size, 1.0f + size % 3));
    }
    // The outline is keyed by its own size: one outline never stands in for another.
    EXPECT_FALSE(samePixels(draw(kMixedText, outlined(22, 3.0f)), outlinedFirst));

    EXPECT_TRUE(samePixels(draw(kMixedText, definition(22)), plainFirst));
    EXPECT_TRUE(samePixels(draw(kMixedText, outlined(22, 2.0f)), outlinedFirst));
    EXPECT_TRUE(samePixels(draw(kMixedText, wrappedDef, 0x13), wrappedFirst));
}

TEST(DeviceText, TextsDrawnFromSeveralThreadsAtOnceAreDrawnAsFromOne)
{
    const Bitmap plain = draw(kMixedText, definition(19));
    const Bitmap stroked = draw(kMixedText, outlined(27, 1.5f));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
            {
                // Other sizes in between, so that the threads also fill the cache.
                draw("other text", definition(10 + t * 20 + i));
                if (!samePixels(draw(kMixedText, definition(19)), plain) ||
                    !samePixels(draw(kMixedText, outlined(27, 1.5f)), stroked))
                    ++wrong;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// The letters of a style are rendered ahead once a text was drawn in it: the next texts render
// none of their own, and every glyph comes out as the drawing thread renders it.
TEST(DeviceText, LettersRenderedAheadAreTheOnesATextWouldRender)
{
    const char* const text = "Quick 123, brown (fox)!";
    const char* const accented = "\xC3\xA9t\xC3\xA9";
    const FontDefinition plain = definition(23);
    const FontDefinition stroked = outlined(25, 1.5f);

    clearGlyphCache();
    setGlyphsRenderedAhead(false);
    const Bitmap plainAlone = draw(text, plain);
    const Bitmap strokedAlone = draw(text, stroked);
    const Bitmap accentedAlone = draw(accented, stroked);

    clearGlyphCache();
    setGlyphsRenderedAhead(true);
    draw("a", plain);
    draw("a", stroked);
    const GlyphCounts before = waitForGlyphsAhead();
    EXPECT_TRUE(samePixels(draw(text, plain), plainAlone));
    EXPECT_TRUE(samePixels(draw(text, stroked), strokedAlone));
    const GlyphCounts after = waitForGlyphsAhead();
    EXPECT_EQ(after.drawn, before.drawn);
    EXPECT_GT(after.ahead, 0u);

    // A letter first drawn in one style is rendered ahead in the others.
    draw(accented, plain);
    const GlyphCounts accentedAhead = waitForGlyphsAhead();
    EXPECT_TRUE(samePixels(draw(accented, stroked), accentedAlone));
    EXPECT_EQ(waitForGlyphsAhead().drawn, accentedAhead.drawn);
}

namespace {

// The alpha of the columns [from, to) summed over the bitmap's rows.
long inkIn(const Bitmap& b, int from, int to)
{
    long ink = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = std::max(0, from); x < std::min(to, b.width); ++x)
            ink += b.alphaAt(x, y);
    return ink;
}

// The last row with ink in the columns [from, to); -1 when there is none.
int lowestInk(const Bitmap& b, int from, int to)
{
    int lowest = -1;
    for (int y = 0; y < b.height; ++y)
        for (int x = std::max(0, from); x < std::min(to, b.width); ++x)
            if (b.alphaAt(x, y) > 64)
                lowest = y;
    return lowest;
}

std::vector<std::string>& loggedLines()
{
    static std::vector<std::string> lines;
    return lines;
}

} // namespace

// The Latin face has no Chinese: those letters come from the next face that has them, on the
// same line at the same size and baseline, not as the box the Latin face draws for them.
TEST(DeviceText, LettersTheFaceLacksAreDrawnFromTheNextFaceThatHasThem)
{
    const Bitmap latin = draw("HH", definition(32));
    const Bitmap mixed = draw("HH\xE9\x87\x91\xE5\xB8\x81", definition(32)); // HH金币
    const Bitmap box = draw("HH\xEE\x80\x80\xEE\x80\x80", definition(32));    // two private-use letters
    ASSERT_FALSE(mixed.data.isNull());
    EXPECT_EQ(mixed.height, latin.height);
    EXPECT_GT(mixed.width, latin.width + 40);
    EXPECT_FALSE(samePixels(mixed, box));
    // A square letter is more ink than a box's outline.
    EXPECT_GT(inkIn(mixed, latin.width, mixed.width), inkIn(box, latin.width, box.width) * 5 / 4);
    // The Chinese letters stand on the Latin baseline, a little below it at most.
    const int latinFoot = lowestInk(mixed, 0, latin.width);
    const int chineseFoot = lowestInk(mixed, latin.width, mixed.width);
    EXPECT_GE(chineseFoot, latinFoot - 1);
    EXPECT_LE(chineseFoot, latinFoot + 5);
}

// A bold style whose fallback face has no bold draws the fallback's letters thickened.
TEST(DeviceText, FallbackLettersOfABoldStyleAreBold)
{
    char path[] = "/tmp/kv2-bold-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string conf =
        "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\"><fontconfig>"
        "<match target=\"pattern\"><test name=\"family\"><string>TestBoldFace</string></test>"
        "<edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>DejaVu Sans</string></edit>"
        "<edit name=\"weight\" mode=\"assign\" binding=\"strong\"><const>bold</const></edit></match></fontconfig>";
    ASSERT_EQ(write(fd, conf.data(), conf.size()), static_cast<ssize_t>(conf.size()));
    close(fd);
    const bool loaded = addFontConfigurationFile(path);
    unlink(path);
    ASSERT_TRUE(loaded);

    FontDefinition bold = definition(32);
    bold.fontName = "TestBoldFace";
    const char* const text = "\xE9\x87\x91\xE5\xB8\x81"; // 金币
    const Bitmap regularText = draw(text, definition(32));
    const Bitmap boldText = draw(text, bold);
    ASSERT_FALSE(boldText.data.isNull());
    EXPECT_GT(inkIn(boldText, 0, boldText.width), inkIn(regularText, 0, regularText.width) * 6 / 5);
    // The Latin letters come from the bold face itself.
    EXPECT_GT(inkIn(draw("HH", bold), 0, 200), inkIn(draw("HH", definition(32)), 0, 200) * 6 / 5);

    FontDefinition outlinedBold = bold;
    outlinedBold.stroke.strokeEnabled = true;
    outlinedBold.stroke.strokeSize = 2.0f;
    EXPECT_GT(draw(text, outlinedBold).width, boldText.width);
}

// Chinese wraps between any two letters, but a closing mark never starts a line: the letter
// before it goes down with it.
TEST(DeviceText, ChineseWrapsBetweenLettersAndKeepsClosingMarksOnTheLine)
{
    FontDefinition def = definition(24);
    const Bitmap three = draw("\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89", def); // 一二三
    def.dimensions = Size(static_cast<float>(three.width) + 2, 0);
    const char* const six = "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94\xE5\x85\xAD"; // 一二三四五六
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {six, "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\n\xE5\x9B\x9B\xE4\xBA\x94\xE5\x85\xAD"},
        // 一二三，四五 -> 一二\n三，四五: the comma would begin the second line
        {"\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xEF\xBC\x8C\xE5\x9B\x9B\xE4\xBA\x94",
         "\xE4\xB8\x80\xE4\xBA\x8C\n\xE4\xB8\x89\xEF\xBC\x8C\xE5\x9B\x9B\xE4\xBA\x94"},
        // 一二三。」四 -> 一二\n三。」四
        {"\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE3\x80\x82\xE3\x80\x8D\xE5\x9B\x9B",
         "\xE4\xB8\x80\xE4\xBA\x8C\n\xE4\xB8\x89\xE3\x80\x82\xE3\x80\x8D\xE5\x9B\x9B"},
        // A Latin word beside Chinese still breaks only at its ends: 一二Gold -> 一二\nGold
        {"\xE4\xB8\x80\xE4\xBA\x8CGold", "\xE4\xB8\x80\xE4\xBA\x8C\nGold"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        const Bitmap wrapped = draw(c.text, def);
        const Bitmap byHand = draw(c.expected, def);
        EXPECT_EQ(wrapped.height, byHand.height);
        EXPECT_TRUE(samePixels(wrapped, byHand));
    }
}

// A letter no installed face has shows the style face's box and is logged once, however often
// it is drawn.
TEST(DeviceText, ALetterNoFaceHasIsBoxedAndLoggedOnce)
{
    loggedLines().clear();
    setLogSink([](const char* text) { loggedLines().emplace_back(text); });
    const char* const text = "a\xF3\xB0\x80\x81" "b"; // a U+F0001 b
    const Bitmap first = draw(text, definition(20));
    const Bitmap second = draw(text, definition(26));
    setLogSink(nullptr);
    EXPECT_FALSE(first.data.isNull());
    EXPECT_GT(inkIn(first, 0, first.width), inkIn(draw("ab", definition(20)), 0, 200));
    const long mentions = std::count_if(loggedLines().begin(), loggedLines().end(),
                                        [](const std::string& line) { return line.find("U+F0001") != std::string::npos; });
    EXPECT_EQ(mentions, 1);
    EXPECT_FALSE(second.data.isNull());
}
