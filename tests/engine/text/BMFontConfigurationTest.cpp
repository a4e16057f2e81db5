/*
 * Checks that the text and binary forms of a bitmap font description are parsed into the same kind
 * of configuration: line height, padding, atlas path, glyph definitions and kerning. The text form
 * is one constant string, fed in with either line ending. The binary form is assembled byte by
 * byte by the small helpers, which append header, blocks and records to a byte vector that then
 * goes to initWithData. The last test cuts such blocks short to show that lengths stated in the
 * data are not taken at face value.
 */
#include "text/BMFontConfiguration.h"

#include "data/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace engine;
using Bytes = std::vector<unsigned char>;

namespace {

// The four padding values differ from one another, so a mix-up of sides shows up in the checks.
// Only the pair 65 then 66 has kerning, which lets the reverse order be tested for 0.
const char* kTextFont =
    "info face=\"Test\" size=32 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=1,2,3,4 spacing=1,1\n"
    "common lineHeight=37 base=29 scaleW=256 scaleH=256 pages=1 packed=0\n"
    "page id=0 file=\"test.png\"\n"
    "chars count=2\n"
    "char id=65   x=10    y=20    width=15    height=18    xoffset=-1    yoffset=5    xadvance=14   page=0  chnl=15\n"
    "char id=66   x=30    y=20    width=12    height=18    xoffset=1     yoffset=5    xadvance=13   page=0  chnl=15\n"
    "kernings count=1\n"
    "kerning first=65  second=66  amount=-2\n";

// Puts a carriage return before each line feed and leaves the other characters alone. The input
// must not already hold CRLF, or its line ends would gain a second carriage return.
std::string withCRLF(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Appends one block: a type byte, the payload size as four bytes with the lowest first, then the
// payload. A 14-byte payload of type 1 therefore starts with 1, 14, 0, 0, 0. The size counts the
// payload alone, not these five bytes.
void putBlock(Bytes& file, unsigned char type, const Bytes& data)
{
    file.push_back(type);
    const auto size = static_cast<std::uint32_t>(data.size());
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<unsigned char>(size >> (8 * i)));
    file.insert(file.end(), data.begin(), data.end());
}

// Stores the low 16 bits, lowest byte first. Negative numbers keep their two's complement form: -5
// is 0xFFFB and is written as FB FF, which the reader must sign-extend to get -5 back.
void put16(Bytes& data, int value)
{
    data.push_back(static_cast<unsigned char>(value & 0xFF));
    data.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void put32(Bytes& data, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

Bytes binaryHeader()
{
    return {'B', 'M', 'F', 3};
}

// Builds one 20-byte glyph record: 4 bytes of id, seven 16-bit values and two closing bytes. The
// order of the values in the loop is the file layout, so it must not be rearranged.
Bytes charRecord(std::uint32_t id, int x, int y, int w, int h, int xoff, int yoff, int adv)
{
    Bytes r;
    put32(r, id);
    for (int v : {x, y, w, h, xoff, yoff, adv})
        put16(r, v);
    // Page 0 and channel mask 15, the same values the text font gives as page and chnl.
    r.push_back(0);
    r.push_back(15);
    return r;
}

} // namespace

TEST(BMFontConfiguration, TextFormParsesTheSameWithWindowsLineEnds)
{
    testsupport::TempDir dir;
    for (const std::string& contents : {std::string(kTextFont), withCRLF(kTextFont)})
    {
        // The path is passed along with the data because the page image name is resolved against
        // the font file's directory.
        const std::string path = dir.write("test.fnt", contents);
        BMFontConfiguration config;
        ASSERT_TRUE(config.initWithData(reinterpret_cast<const unsigned char*>(contents.data()), contents.size(), path));

        EXPECT_EQ(config.getCommonHeight(), 37);
        EXPECT_EQ(config.getPadding().top, 1);
        EXPECT_EQ(config.getPadding().right, 2);
        EXPECT_EQ(config.getPadding().bottom, 3);
        EXPECT_EQ(config.getPadding().left, 4);
        EXPECT_EQ(config.getAtlasName(), dir.file("test.png"));
        // "chars count" and "kernings count" are not definitions.
        ASSERT_EQ(config.getFontDefs().size(), 2u);
        EXPECT_EQ(config.getCharacterSet().size(), 2u);
        const BMFontDef& a = config.getFontDefs()[0];
        EXPECT_EQ(a.charID, 65u);
        EXPECT_EQ(a.rect.origin.x, 10.0f);
        EXPECT_EQ(a.rect.origin.y, 20.0f);
        EXPECT_EQ(a.rect.size.width, 15.0f);
        EXPECT_EQ(a.rect.size.height, 18.0f);
        EXPECT_EQ(a.xOffset, -1);
        EXPECT_EQ(a.yOffset, 5);
        EXPECT_EQ(a.xAdvance, 14);
        EXPECT_EQ(config.getKerningAmount(65, 66), -2);
        EXPECT_EQ(config.getKerningAmount(66, 65), 0);
    }
}

TEST(BMFontConfiguration, ReadsFilesThroughTheFileUtilities)
{
    testsupport::TempDir dir;
    const std::string path = dir.write("test.fnt", kTextFont);
    BMFontConfiguration* config = BMFontConfiguration::create(path);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getFontDefs().size(), 2u);
    // A file that is missing, one of two bytes and an empty one all end in a null result rather
    // than an empty configuration.
    EXPECT_EQ(BMFontConfiguration::create(dir.file("missing.fnt")), nullptr);
    EXPECT_EQ(BMFontConfiguration::create(dir.write("short.fnt", "ab")), nullptr);
    EXPECT_EQ(BMFontConfiguration::create(dir.write("empty.fnt", "")), nullptr);
    FileUtils::destroyInstance();
}

TEST(BMFontConfiguration, BinaryFormReadsEveryBlock)
{
    Bytes file = binaryHeader();
    Bytes info(14, 0);
    // Padding sits at offsets 7 to 10 of the info block, in the order top, right, bottom, left.
    // The checks below read back the first and the last of them.
    info[7] = 1; info[8] = 2; info[9] = 3; info[10] = 4;
    putBlock(file, 1, info);
    Bytes common;
    put16(common, 42);
    put16(common, 30);
    putBlock(file, 2, common);
    // The page name carries its own terminating zero here; the case without one is covered in the
    // next test.
    putBlock(file, 3, Bytes{'p', '.', 'p', 'n', 'g', 0});
    Bytes chars = charRecord(65, 1, 2, 3, 4, -5, 6, 7);
    const Bytes second = charRecord(66, 8, 9, 10, 11, 12, 13, 14);
    chars.insert(chars.end(), second.begin(), second.end());
    putBlock(file, 4, chars);
    Bytes kernings;
    // Writes three 10-byte records: 65 with 66 by -1, 66 with 67 by -2, and 67 with 68 by -3.
    // Reading the last one back proves that the reader steps by 10 bytes and not by a padded
    // struct size.
    for (std::uint32_t pair = 0; pair < 3; ++pair)
    {
        put32(kernings, 65 + pair);
        put32(kernings, 66 + pair);
        put16(kernings, -1 - static_cast<int>(pair));
    }
    ASSERT_EQ(kernings.size(), 30u);
    putBlock(file, 5, kernings);

    BMFontConfiguration config;
    ASSERT_TRUE(config.initWithData(file.data(), file.size(), "/fonts/b.fnt"));
    EXPECT_EQ(config.getPadding().top, 1);
    EXPECT_EQ(config.getPadding().left, 4);
    EXPECT_EQ(config.getCommonHeight(), 42);
    EXPECT_EQ(config.getAtlasName(), "/fonts/p.png");
    ASSERT_EQ(config.getFontDefs().size(), 2u);
    EXPECT_EQ(config.getFontDefs()[0].xOffset, -5);
    EXPECT_EQ(config.getFontDefs()[1].rect.size.height, 11.0f);
    EXPECT_EQ(config.getKerningPairCount(), 3u);
    EXPECT_EQ(config.getKerningAmount(67, 68), -3);
}

TEST(BMFontConfiguration, MalformedBinaryBlocksAreReadWithinTheirBounds)
{
    struct Case
    {
        const char* name;
        Bytes file;
    };
    auto make = [](unsigned char type, const Bytes& data) {
        Bytes file = binaryHeader();
        putBlock(file, type, data);
        return file;
    };
    // The block claims 1000 bytes but only 20 follow. Those 20 would be enough for one glyph
    // record, yet no definition is expected from them.
    Bytes overlong = binaryHeader();
    overlong.push_back(4);
    put32(overlong, 1000);
    overlong.resize(overlong.size() + 20, 1);
    // The payloads of 19 and 9 bytes are each one byte short of a full record, 20 for a glyph and
    // 10 for a kerning pair, so a record count that rounds up would be caught.
    const Case cases[] = {
        {"short info", make(1, Bytes(5, 9))},
        {"short common", make(2, Bytes(1, 9))},
        {"unterminated page name", make(3, Bytes{'a', 'b', 'c'})},
        {"chars shorter than a record", make(4, Bytes(19, 7))},
        {"kerning shorter than a record", make(5, Bytes(9, 7))},
        {"block larger than the file", overlong},
        {"cut-off block header", Bytes{'B', 'M', 'F', 3, 4, 1}},
        {"header only", Bytes{'B', 'M', 'F'}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An exact-size heap copy, so reading past the end is caught by the sanitizer.
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[c.file.size()]);
        std::copy(c.file.begin(), c.file.end(), bytes.get());
        BMFontConfiguration config;
        // The result is left unchecked on purpose of scope: what counts here is that nothing was
        // stored from the broken block.
        config.initWithData(bytes.get(), c.file.size(), "/f/x.fnt");
        EXPECT_TRUE(config.getFontDefs().empty());
        EXPECT_EQ(config.getCommonHeight(), 0);
    }
    BMFontConfiguration config;
    // Without a terminating zero the name ends where the block ends, so all three letters are kept
    // and nothing after them is read.
    const Bytes page = make(3, Bytes{'a', 'b', 'c'});
    config.initWithData(page.data(), page.size(), "/f/x.fnt");
    EXPECT_EQ(config.getAtlasName(), "/f/abc");
}
