/*
 * Tests how TMXMapInfo turns map XML into tilesets, layers, object groups and properties. The free
 * functions make the input: tile numbers become little-endian bytes, optionally compressed, then
 * base64 text, which is wrapped in a layer and the layer in a map. The fixture writes that XML to
 * a temporary directory and parses it from there. External tileset files have to be written before
 * the map that names them is parsed.
 */
#include "scene/TMXMapInfo.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Every three input bytes form one 24-bit number, cut into four 6-bit alphabet indexes. A shorter
// last group is padded with '=', so four bytes give eight characters, the last two of them '='.
std::string base64(const std::string& bytes)
{
    static const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3)
    {
        // Where char is signed, a byte such as 0x80 would be sign-extended without the cast and
        // push the index at v >> 18 past the alphabet.
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[v & 63] : '=';
    }
    return out;
}

// Little-endian GIDs, as the map editor stores them.
std::string gidBytes(const std::vector<std::uint32_t>& gids)
{
    std::string bytes;
    // Shifting fixes the order whatever the host's byte order: 0x80000004 becomes 04 00 00 80.
    for (std::uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((gid >> shift) & 0xFF);
    return bytes;
}

// zlib stream (windowBits 15) or gzip member (windowBits 31).
std::string deflated(const std::string& bytes, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // The whole output must fit at once, because deflate() is called a single time with Z_FINISH.
    // The unused tail is cut off afterwards.
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Wraps body in a map that already holds one tileset, so a tileset added in body gets index 1.
// width and height set the map's size only; layers in body state their own.
std::string mapWith(const std::string& body, int width = 2, int height = 2)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.0\" orientation=\"orthogonal\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" tilewidth=\"32\" tileheight=\"32\">\n"
           " <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"32\" tileheight=\"32\" spacing=\"2\" margin=\"1\">\n"
           "  <image source=\"tiles.png\" width=\"64\" height=\"64\"/>\n"
           " </tileset>\n" + body + "</map>\n";
}

// dataAttributes is pasted straight after the tag name, so it must be empty or begin with a space.
// The layer is fixed at 2 x 2, so complete binary data is 4 x 4 = 16 bytes.
std::string layerWith(const std::string& dataAttributes, const std::string& data)
{
    return " <layer name=\"ground\" width=\"2\" height=\"2\">\n  <data" + dataAttributes + ">" + data +
           "</data>\n </layer>\n";
}

class TMXMapInfoTest : public ::testing::Test
{
protected:
    // The tests never release what create() returns, so pointers such as info are to be used only
    // inside the test body.
    void TearDown() override { AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }

    TMXMapInfo* parse(const std::string& contents, const std::string& name = "map.tmx")
    {
        return TMXMapInfo::create(_dir.write(name, contents));
    }
    // A layer without a tile array gives an empty vector, which lets the tests tell rejected data
    // from a layer full of zeros.
    std::vector<std::uint32_t> tilesOf(TMXMapInfo* info, std::size_t layer = 0)
    {
        TMXLayerInfo* layerInfo = info->getLayers().at(layer);
        if (layerInfo->_tiles == nullptr)
            return {};
        return std::vector<std::uint32_t>(layerInfo->_tiles, layerInfo->_tiles + layerInfo->tileCount());
    }

    testsupport::TempDir _dir;
};

} // namespace

TEST_F(TMXMapInfoTest, MapTilesetAndLayerAttributesAreRead)
{
    // The second layer leaves out visibility and opacity to test the defaults, and its 3 x 1 size
    // would expose a size copied from the 2 x 2 map.
    TMXMapInfo* info = parse(mapWith(" <layer name=\"top\" width=\"2\" height=\"2\" visible=\"0\" opacity=\"0.5\""
                                     " x=\"1\" y=\"2\"/>\n <layer name=\"plain\" width=\"3\" height=\"1\"/>\n"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getOrientation(), TMXOrientationOrtho);
    EXPECT_TRUE(info->getMapSize().equals(Size(2, 2)));
    EXPECT_TRUE(info->getTileSize().equals(Size(32, 32)));

    ASSERT_EQ(info->getTilesets().size(), 1u);
    TMXTilesetInfo* tileset = info->getTilesets().at(0);
    EXPECT_EQ(tileset->_name, "ground");
    EXPECT_EQ(tileset->_firstGid, 1);
    EXPECT_EQ(tileset->_spacing, 2);
    EXPECT_EQ(tileset->_margin, 1);
    EXPECT_EQ(tileset->_sourceImage, _dir.path() + "/tiles.png");

    ASSERT_EQ(info->getLayers().size(), 2u);
    TMXLayerInfo* top = info->getLayers().at(0);
    EXPECT_FALSE(top->_visible);
    // 0.5 x 255 is 127.5, and the fraction is dropped.
    EXPECT_EQ(top->_opacity, 127);
    // A layer's offset stays in tiles, whereas an object group's offset is multiplied by the tile
    // size.
    EXPECT_TRUE(top->_offset.equals(Vec2(1, 2)));
    TMXLayerInfo* plain = info->getLayers().at(1);
    EXPECT_TRUE(plain->_visible);
    EXPECT_EQ(plain->_opacity, 255);
    EXPECT_TRUE(plain->_layerSize.equals(Size(3, 1)));
}

TEST_F(TMXMapInfoTest, OrientationNames)
{
    struct Case
    {
        const char* name;
        int orientation;
    };
    for (const Case& c : {Case{"isometric", TMXOrientationIso}, Case{"hexagonal", TMXOrientationHex},
                          Case{"staggered", TMXOrientationOrtho}})
    {
        SCOPED_TRACE(c.name);
        TMXMapInfo* info = parse(std::string("<map orientation=\"") + c.name + "\" width=\"1\" height=\"1\"/>");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getOrientation(), c.orientation);
    }
}

TEST_F(TMXMapInfoTest, UnreadableFilesGiveNoMap)
{
    EXPECT_EQ(TMXMapInfo::create(_dir.file("absent.tmx")), nullptr);
    // The layer element is never closed, so the XML is not well formed; the result is null, not a
    // partly filled map.
    EXPECT_EQ(parse("<map><layer></map>"), nullptr);
}

TEST_F(TMXMapInfoTest, NegativeFirstGidBecomesZero)
{
    TMXMapInfo* info = parse("<map width=\"1\" height=\"1\"><tileset firstgid=\"-3\" name=\"t\"/></map>");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getTilesets().at(0)->_firstGid, 0);
}

TEST_F(TMXMapInfoTest, TileDataInEveryEncoding)
{
    // 0x80000004 is tile 4 with the horizontal flip bit set, 2147483652 in decimal. It is too
    // large for a signed 32-bit integer, and the flag has to stay in the stored tile.
    const std::vector<std::uint32_t> gids = {1, 0x80000004u, 3, 0};
    const std::string raw = gidBytes(gids);
    struct Case
    {
        const char* what;
        std::string layer;
        std::vector<std::uint32_t> tiles;
    };
    // Short data is treated in two ways. XML tiles fill the layer one by one, so missing cells
    // stay 0 and a fifth tile is ignored. Binary data has to fill the layer: 12 bytes, or 8 after
    // decompression, are less than 16 and leave it with no tiles. Broken compression and CSV end
    // the same way, yet the map itself is still returned.
    const Case cases[] = {
        {"xml", layerWith("", "<tile gid=\"1\"/><tile gid=\"2147483652\"/><tile gid=\"3\"/><tile gid=\"0\"/>"
                              "<tile gid=\"9\"/>"),
         gids},
        {"xml, short", layerWith("", "<tile gid=\"5\"/>"), {5, 0, 0, 0}},
        {"base64", layerWith(" encoding=\"base64\"", "\n   " + base64(raw) + "\n  "), gids},
        {"base64 zlib", layerWith(" encoding=\"base64\" compression=\"zlib\"", base64(deflated(raw, 15))), gids},
        {"base64 gzip", layerWith(" encoding=\"base64\" compression=\"gzip\"", base64(deflated(raw, 31))), gids},
        {"base64, short", layerWith(" encoding=\"base64\"", base64(raw.substr(0, 12))), {}},
        {"gzip, short", layerWith(" encoding=\"base64\" compression=\"gzip\"", base64(deflated(raw.substr(0, 8), 31))), {}},
        {"broken gzip", layerWith(" encoding=\"base64\" compression=\"gzip\"", base64("not compressed")), {}},
        {"csv", layerWith(" encoding=\"csv\"", "1,2,3,4"), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TMXMapInfo* info = parse(mapWith(c.layer));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(tilesOf(info), c.tiles);
    }
}

// The second layer names no encoding, so it would fail here if the parser kept the first layer's
// base64 and zlib settings.
TEST_F(TMXMapInfoTest, EachLayerKeepsItsOwnEncoding)
{
    const std::string raw = gidBytes({1, 2, 3, 4});
    TMXMapInfo* info = parse(mapWith(layerWith(" encoding=\"base64\" compression=\"zlib\"", base64(deflated(raw, 15))) +
                                     layerWith("", "<tile gid=\"7\"/>")));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(tilesOf(info, 0), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(tilesOf(info, 1), (std::vector<std::uint32_t>{7, 0, 0, 0}));
}

TEST_F(TMXMapInfoTest, PropertiesOfMapLayerGroupObjectAndTile)
{
    TMXMapInfo* info = parse(mapWith(
        " <properties><property name=\"music\" value=\"first\"/><property name=\"music\" value=\"second\"/></properties>\n"
        " <layer name=\"l\" width=\"2\" height=\"2\"><properties><property name=\"depth\" value=\"3\"/></properties></layer>\n"
        " <objectgroup name=\"g\"><properties><property name=\"kind\" value=\"spawn\"/></properties>\n"
        "  <object name=\"o\" x=\"0\" y=\"0\"><properties><property name=\"hp\" value=\"1\"/>"
        "<property name=\"hp\" value=\"2\"/></properties></object>\n"
        " </objectgroup>\n"
        " <tileset firstgid=\"10\" name=\"more\"><tile id=\"2\"><properties><property name=\"solid\" value=\"yes\"/>"
        "</properties></tile></tileset>\n"));
    ASSERT_NE(info, nullptr);
    // For a repeated name the map keeps the first value, whereas an object, checked below, keeps
    // the last.
    EXPECT_EQ(info->getProperties().at("music").asString(), "first");
    EXPECT_EQ(info->getLayers().at(0)->_properties.at("depth").asInt(), 3);
    TMXObjectGroup* group = info->getObjectGroups().at(0);
    EXPECT_EQ(group->_groupName, "g");
    EXPECT_EQ(group->_properties.at("kind").asString(), "spawn");
    EXPECT_EQ(group->_objects.at(0).asVariantMap().at("hp").asString(), "2");
    // Tile properties are keyed by global number, not by the id within the tileset: 10 + 2 = 12.
    ASSERT_EQ(info->getTileProperties().count(12), 1u);
    EXPECT_EQ(info->getTileProperties().at(12).asVariantMap().at("solid").asString(), "yes");
}

// TMX measures y downward from the top edge, but parsed objects measure it upward from the bottom.
// The stored y is the object's lower edge: map height minus y minus the object's height, here 260.
TEST_F(TMXMapInfoTest, ObjectsAreFlippedToBottomUpAndShiftedByTheGroup)
{
    // A 10 x 10 map of 32-pixel tiles; the group sits one tile to the right.
    TMXMapInfo* info = parse(mapWith(" <objectgroup name=\"g\" x=\"1\" y=\"0\">\n"
                                     "  <object name=\"box\" type=\"door\" x=\"10\" y=\"20\" width=\"30\" height=\"40\"/>\n"
                                     "  <object name=\"shape\" x=\"0\" y=\"0\"><polygon points=\"0,0 10,5\"/></object>\n"
                                     "  <object name=\"path\" x=\"0\" y=\"0\"><polyline points=\"1,2 3.7,4\"/></object>\n"
                                     " </objectgroup>\n",
                                     10, 10));
    ASSERT_NE(info, nullptr);
    TMXObjectGroup* group = info->getObjectGroups().at(0);
    EXPECT_TRUE(group->_positionOffset.equals(Vec2(32, 0)));
    ASSERT_EQ(group->_objects.size(), 3u);

    const VariantMap& box = group->_objects[0].asVariantMap();
    EXPECT_EQ(box.at("name").asString(), "box");
    EXPECT_EQ(box.at("type").asString(), "door");
    EXPECT_FLOAT_EQ(box.at("x").asFloat(), 42.0f);
    EXPECT_FLOAT_EQ(box.at("y").asFloat(), 320.0f - 20.0f - 40.0f);
    EXPECT_FLOAT_EQ(box.at("width").asFloat(), 30.0f);
    EXPECT_FLOAT_EQ(box.at("height").asFloat(), 40.0f);

    // Points get the group's shift but are not flipped: 10,5 becomes 42,5. Polygons and polylines
    // are stored under different keys.
    const VariantVector& polygon = group->_objects[1].asVariantMap().at("points").asVariantVector();
    ASSERT_EQ(polygon.size(), 2u);
    EXPECT_EQ(polygon[0].asVariantMap().at("x").asInt(), 32);
    EXPECT_EQ(polygon[0].asVariantMap().at("y").asInt(), 0);
    EXPECT_EQ(polygon[1].asVariantMap().at("x").asInt(), 42);
    EXPECT_EQ(polygon[1].asVariantMap().at("y").asInt(), 5);
    const VariantVector& polyline = group->_objects[2].asVariantMap().at("polylinePoints").asVariantVector();
    ASSERT_EQ(polyline.size(), 2u);
    // 3.7 is cut to 3 and 32 is added; rounding would give 36.
    EXPECT_EQ(polyline[1].asVariantMap().at("x").asInt(), 35);
}

TEST_F(TMXMapInfoTest, ExternalTilesetTakesTheMapsFirstGid)
{
    // The tileset file holds no firstgid. The number comes from the map's element, so tile 1 of
    // this file becomes 5 + 1 = 6.
    _dir.write("ground.tsx", "<?xml version=\"1.0\"?>\n<tileset name=\"ext\" tilewidth=\"16\" tileheight=\"16\">\n"
                             " <image source=\"ext.png\"/>\n <tile id=\"1\"><properties><property name=\"p\" value=\"v\"/>"
                             "</properties></tile>\n</tileset>\n");
    TMXMapInfo* info = parse("<map width=\"1\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">\n"
                             " <tileset firstgid=\"5\" source=\"ground.tsx\"/>\n"
                             " <tileset firstgid=\"9\" name=\"inline\"/>\n</map>\n");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets().size(), 2u);
    TMXTilesetInfo* external = info->getTilesets().at(0);
    EXPECT_EQ(external->_name, "ext");
    EXPECT_EQ(external->_firstGid, 5);
    EXPECT_TRUE(external->_tileSize.equals(Size(16, 16)));
    EXPECT_EQ(external->_sourceImage, _dir.path() + "/ext.png");
    EXPECT_EQ(info->getTileProperties().count(6), 1u);
    EXPECT_EQ(info->getTilesets().at(1)->_firstGid, 9) << "inline tilesets record their own again";
}

// An image path is relative to the file that names it. The inline tileset afterwards checks that
// the directory goes back to the map's own once the external file is done.
TEST_F(TMXMapInfoTest, ExternalTilesetImageLiesNextToTheTilesetFile)
{
    _dir.write("sets/ground.tsx", "<tileset name=\"ext\" tilewidth=\"16\" tileheight=\"16\">"
                                  "<image source=\"ground.png\"/></tileset>");
    TMXMapInfo* info = parse("<map width=\"1\" height=\"1\"><tileset firstgid=\"1\" source=\"sets/ground.tsx\"/>"
                             "<tileset firstgid=\"9\" name=\"inline\"><image source=\"inline.png\"/></tileset></map>");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets().size(), 2u);
    EXPECT_EQ(info->getTilesets().at(0)->_sourceImage, _dir.path() + "/sets/ground.png");
    EXPECT_EQ(info->getTilesets().at(1)->_sourceImage, _dir.path() + "/inline.png");
}

// Values no integer can hold are refused or clamped, never converted (UBSan watches this).
TEST_F(TMXMapInfoTest, OutOfRangeNumbersAreRefusedOrClamped)
{
    struct LayerCase
    {
        const char* width;
        const char* height;
        const char* opacity;
        Size size;
        int opacityRead;
    };
    // One unusable dimension empties the whole size, so 1e30 x 2 reads as 0 x 0. In 100000 x
    // 100000 either number fits a 32-bit integer but the product does not, and the size is
    // refused; 4096 x 4096 passes. Opacity is clamped instead, and nan reads as fully opaque.
    const LayerCase layers[] = {
        {"1e30", "2", "nan", Size(0, 0), 255},
        {"nan", "2", "1e30", Size(0, 0), 255},
        {"-5", "2", "-1e30", Size(0, 0), 0},
        {"inf", "1", "0.5", Size(0, 0), 127},
        {"100000", "100000", "1", Size(0, 0), 255},
        {"4096", "4096", "1", Size(4096, 4096), 255},
    };
    std::string body;
    for (const LayerCase& c : layers)
        body += std::string(" <layer name=\"l\" width=\"") + c.width + "\" height=\"" + c.height + "\" opacity=\"" +
                c.opacity + "\"/>\n";
    // The tile has no properties, yet an entry for it is expected below, under 4294966647 -
    // 4294967296 = -649. The group's offset is out of range too, so its sum with the points is
    // tested as well.
    body += " <tileset firstgid=\"2147483000\" name=\"high\"><tile id=\"2147483647\"/></tileset>\n"
            " <objectgroup name=\"far\" x=\"1e30\" y=\"-1e30\">\n"
            "  <object x=\"0\" y=\"0\"><polyline points=\"2147483647,0 1e300,-1e300\"/></object>\n"
            " </objectgroup>\n";
    TMXMapInfo* info = parse(mapWith(body));
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getLayers().size(), std::size(layers));
    for (std::size_t i = 0; i < std::size(layers); ++i)
    {
        SCOPED_TRACE(i);
        TMXLayerInfo* layer = info->getLayers().at(i);
        EXPECT_TRUE(layer->_layerSize.equals(layers[i].size));
        EXPECT_EQ(layer->_opacity, layers[i].opacityRead);
    }
    // 2147483000 + 2147483647 wraps at 32 bits, as a GID does.
    EXPECT_EQ(info->getTileProperties().count(static_cast<std::int32_t>(2147483000u + 2147483647u)), 1u);

    const VariantVector& points =
        info->getObjectGroups().at(0)->_objects.at(0).asVariantMap().at("polylinePoints").asVariantVector();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].asVariantMap().at("x").asInt(), INT32_MAX);
    EXPECT_EQ(points[1].asVariantMap().at("y").asInt(), INT32_MIN);

    // A tile of almost no width fits more columns than an integer holds.
    TMXTilesetInfo* thin = TMXTilesetInfo::create();
    thin->_firstGid = 1;
    // 64 / 1e-30 is about 6.4e31 columns, and converting a float that large to an integer is
    // undefined behaviour. The check asks for finite coordinates, not for a particular position.
    thin->_tileSize = Size(1e-30f, 16);
    thin->_imageSize = Size(64, 64);
    const Rect rect = thin->getRectForGID(5);
    EXPECT_TRUE(std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y));
}

// The file names itself as its source, so following the reference without a limit would never
// finish. The map is still returned, with no tileset recorded.
TEST_F(TMXMapInfoTest, SelfReferencingTilesetFileEnds)
{
    _dir.write("loop.tsx", "<tileset source=\"loop.tsx\" firstgid=\"1\"/>");
    TMXMapInfo* info = parse("<map width=\"1\" height=\"1\"><tileset firstgid=\"1\" source=\"loop.tsx\"/></map>");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->getTilesets().empty());
}

TEST_F(TMXMapInfoTest, MapAndTilesetAsTheMapEditorSavesThem)
{
    // Attributes the reader does not know, compressed data on its own indented line, ids everywhere.
    _dir.write("terrain.tsx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<tileset version=\"1.10\" tiledversion=\"1.10.2\" name=\"terrain\" tilewidth=\"32\""
                              " tileheight=\"32\" spacing=\"1\" margin=\"1\" tilecount=\"4\" columns=\"2\">\n"
                              " <image source=\"terrain.png\" width=\"67\" height=\"67\"/>\n"
                              "</tileset>\n");
    // 0x40000004 is tile 4 with the vertical flip bit set. Six numbers fill the 3 x 2 layer
    // exactly.
    const std::vector<std::uint32_t> gids = {3, 0x40000004u, 0, 3, 4, 3};
    const std::string map =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"orthogonal\" renderorder=\"right-down\""
        " width=\"3\" height=\"2\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\" nextlayerid=\"3\""
        " nextobjectid=\"2\">\n"
        " <tileset firstgid=\"3\" source=\"terrain.tsx\"/>\n"
        " <layer id=\"1\" name=\"Ground\" width=\"3\" height=\"2\">\n"
        "  <data encoding=\"base64\" compression=\"zlib\">\n   " +
        base64(deflated(gidBytes(gids), 15)) +
        "\n  </data>\n"
        " </layer>\n"
        " <objectgroup id=\"2\" name=\"Spawns\">\n"
        "  <object id=\"1\" name=\"well\" x=\"16.5\" y=\"8\">\n"
        "   <polygon points=\"0,0 10,5 -4,6\"/>\n"
        "  </object>\n"
        " </objectgroup>\n"
        "</map>\n";
    TMXMapInfo* info = parse(map);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets().size(), 1u);
    TMXTilesetInfo* tileset = info->getTilesets().at(0);
    EXPECT_EQ(tileset->_firstGid, 3);
    EXPECT_EQ(tileset->_spacing, 1);
    EXPECT_EQ(tileset->_sourceImage, _dir.path() + "/terrain.png");
    EXPECT_EQ(tilesOf(info), gids);

    const VariantMap& well = info->getObjectGroups().at(0)->_objects.at(0).asVariantMap();
    EXPECT_FLOAT_EQ(well.at("x").asFloat(), 16.5f);
    // The object has no height, so only its y is taken from the map's 2 x 32 = 64 pixels.
    EXPECT_FLOAT_EQ(well.at("y").asFloat(), 64.0f - 8.0f);
    const VariantVector& points = well.at("points").asVariantVector();
    ASSERT_EQ(points.size(), 3u);
    // Points stay relative to their object: -4 is not moved by the object's x of 16.5.
    EXPECT_EQ(points[2].asVariantMap().at("x").asInt(), -4);
    EXPECT_EQ(points[2].asVariantMap().at("y").asInt(), 6);
}
