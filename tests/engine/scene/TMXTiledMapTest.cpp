/*
 * Tests that a map loaded by TMXTiledMap becomes the right layers, quads and pixels. Helpers write
 * a small PNG by hand whose four quadrants differ in colour, so a drawn pixel tells which tile it
 * came from. The fixture stores the images first; load() then writes a map that uses one of them
 * and creates it by name. The tests inspect child layers by tag and the quads in their atlases,
 * and some draw a frame.
 */
#include "SpriteFixture.h"

#include "data/FileUtils.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TexturedQuad.h"
#include "scene/TMXLayer.h"
#include "scene/TMXMapInfo.h"
#include "scene/TMXTiledMap.h"
#include "scene/TMXTilesetInfo.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace engine;
using testsupport::Pixel;

namespace {

// PNG wants both numbers high byte first. The length counts the data alone, while the CRC covers
// type and data together, which is why those two are joined in body.
void appendChunk(std::string& png, const char* type, const std::string& data)
{
    const auto length = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        png += static_cast<char>((length >> shift) & 0xFF);
    const std::string body = std::string(type) + data;
    png += body;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    for (int shift = 24; shift >= 0; shift -= 8)
        png += static_cast<char>((crc >> shift) & 0xFF);
}

// A width x height RGBA PNG in four quadrants: red, green on top; blue, white below.
std::string quadrantImage(int width, int height)
{
    std::string rows;
    for (int y = 0; y < height; ++y)
    {
        rows += '\0'; // no filter
        for (int x = 0; x < width; ++x)
        {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            const bool white = right && bottom;
            // White needs all three colours, so it is added to the red and green conditions; blue
            // is already on for the whole lower half.
            rows += static_cast<char>((!right && !bottom) || white ? 255 : 0);
            rows += static_cast<char>((right && !bottom) || white ? 255 : 0);
            rows += static_cast<char>(bottom ? 255 : 0);
            rows += static_cast<char>(255);
        }
    }
    // packedLength goes in as the buffer's capacity and comes out as the compressed size, which
    // the resize below relies on.
    uLongf packedLength = compressBound(rows.size());
    std::string packed(packedLength, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &packedLength, reinterpret_cast<const Bytef*>(rows.data()),
             rows.size());
    packed.resize(packedLength);

    std::string header;
    for (int value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header += static_cast<char>((value >> shift) & 0xFF);
    // The braces build the string from five separate characters; a quoted literal would end at its
    // first zero byte.
    header += std::string{8, 6, 0, 0, 0}; // 8-bit RGBA
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

// gids run row by row from the top left, one for each cell. extra goes inside the opening tag and
// must begin with a space.
std::string layer(const std::string& name, int width, int height, const std::vector<std::uint32_t>& gids,
                  const std::string& extra = "")
{
    std::string xml = " <layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(height) + "\"" + extra + ">\n  <data>";
    for (std::uint32_t gid : gids)
        xml += "<tile gid=\"" + std::to_string(gid) + "\"/>";
    return xml + "</data>\n </layer>\n";
}

} // namespace

class TMXTiledMapTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        _bundle.write("tiles.png", quadrantImage(64, 64));
        _bundle.write("narrow.png", quadrantImage(16, 16));
    }

    // The image element gives no size, so the number of tile columns has to come from the picture
    // itself. Each call replaces map.tmx.
    TMXTiledMap* load(int width, int height, const std::string& layers, const std::string& image = "tiles.png",
                      int firstGid = 1)
    {
        const std::string map = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<map version=\"1.0\" orientation=\"orthogonal\" width=\"" + std::to_string(width) +
                                "\" height=\"" + std::to_string(height) +
                                "\" tilewidth=\"32\" tileheight=\"32\">\n <tileset firstgid=\"" +
                                std::to_string(firstGid) + "\" name=\"t\" tilewidth=\"32\" tileheight=\"32\">\n"
                                "  <image source=\"" + image + "\"/>\n </tileset>\n" + layers + "</map>\n";
        _bundle.write("map.tmx", map);
        return TMXTiledMap::create("map.tmx");
    }

    // Tags count the layers that were built, from 0, so a hidden layer moves later ones down. The
    // cast is unchecked: the tagged child must be a TMXLayer.
    static TMXLayer* layerAt(TMXTiledMap* map, int tag) { return static_cast<TMXLayer*>(map->getChildByTag(tag)); }
    // index counts quads in the atlas, not map cells, since empty cells have no quad. It must be
    // below getTotalQuads().
    static const TexturedQuad& quadOf(TMXLayer* layer, int index)
    {
        return layer->getTextureAtlas()->getQuads()[index];
    }
};

TEST_F(TMXTiledMapTest, FlippedTileUsesItsRectangleAndIsMirrored)
{
    TMXTiledMap* map = load(1, 1, layer("l", 1, 1, {4u | kTMXTileHorizontalFlag}));
    ASSERT_NE(map, nullptr);
    TMXLayer* ground = layerAt(map, 0);
    ASSERT_NE(ground, nullptr);
    // Tile 4 is index 3 when numbering starts at 1: column 1, row 1 of a two-column image. The
    // flip bit must be masked off before that sum.
    EXPECT_TRUE(ground->getTileSet()->getRectForGID(4u | kTMXTileHorizontalFlag).equals(Rect(32, 32, 32, 32)));
    ASSERT_EQ(ground->getTextureAtlas()->getTotalQuads(), 1);
    const TexturedQuad& quad = quadOf(ground, 0);
    // The tile spans 0.5 to 1 of the texture both ways. The flip swaps u between left and right
    // and leaves v, which grows downward, alone.
    EXPECT_FLOAT_EQ(quad.bl.texCoord.u, 1.0f) << "mirrored: the left edge samples the right of the tile";
    EXPECT_FLOAT_EQ(quad.br.texCoord.u, 0.5f);
    EXPECT_FLOAT_EQ(quad.tl.texCoord.v, 0.5f);
    EXPECT_FLOAT_EQ(quad.bl.texCoord.v, 1.0f);
}

TEST_F(TMXTiledMapTest, TilesAreDrawnFromTheirPartOfTheImage)
{
    TMXTiledMap* map = load(2, 2, layer("l", 2, 2, {1, 2, 3, 4}));
    ASSERT_NE(map, nullptr);
    drawFrame(map);
    // Pixels are read with y growing upward, at the centre of each 32-pixel tile, so the top row
    // is at y = 48.
    EXPECT_EQ(readPixel(16, 48), (Pixel{255, 0, 0, 255})) << "tile (0, 0) is the top-left one";
    EXPECT_EQ(readPixel(48, 48), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(readPixel(16, 16), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(readPixel(48, 16), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(lastDrawCalls(), 1);
}

TEST_F(TMXTiledMapTest, InvisibleLayerIsSkippedAndTheNextTakesItsPlace)
{
    // The middle layer has tiles but is hidden, so it takes neither a child nor a tag: c gets tag
    // 1 although it is third in the file.
    TMXTiledMap* map = load(2, 2, layer("a", 2, 2, {1, 0, 0, 0}) + layer("b", 2, 2, {1, 1, 1, 1}, " visible=\"0\"") +
                                      layer("c", 2, 2, {0, 2, 0, 0}));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getChildrenCount(), 2u);
    TMXLayer* second = layerAt(map, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getLayerName(), "c");
    EXPECT_EQ(second->getLocalZOrder(), 1);
    EXPECT_EQ(map->getDescription(), "<TMXTiledMap | Tag = -1, Layers = 2");
    EXPECT_EQ(second->getDescription(), "<TMXLayer | tag = 1, size = 2,2>");
}

TEST_F(TMXTiledMapTest, TopLeftTileOfAnOrthogonalMapSitsOneRowBelowTheTop)
{
    std::vector<std::uint32_t> gids(100, 0);
    // The other 99 cells stay 0, which means empty, and get no quad.
    gids[0] = 1;
    TMXTiledMap* map = load(10, 10, layer("l", 10, 10, gids));
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->getContentSize().equals(Size(320, 320)));
    TMXLayer* ground = layerAt(map, 0);
    ASSERT_EQ(ground->getTextureAtlas()->getTotalQuads(), 1);
    // A position is the tile's lower left corner, so row 0 lies at 320 - 32 = 288.
    EXPECT_TRUE(ground->getPositionAt(Vec2(0, 0)).equals(Vec2(0, 288)));
    EXPECT_FLOAT_EQ(quadOf(ground, 0).bl.position.x, 0.0f);
    EXPECT_FLOAT_EQ(quadOf(ground, 0).bl.position.y, 288.0f);
    EXPECT_EQ(ground->getAtlasIndexArray()->count, 1);
    EXPECT_EQ(ground->getAtlasIndexArray()->items[0], 0);
}

TEST_F(TMXTiledMapTest, OddTilesetsBuildWithoutCrashing)
{
    // An image narrower than one tile has no whole column.
    TMXTiledMap* narrow = load(2, 1, layer("l", 2, 1, {1, 2}), "narrow.png");
    ASSERT_NE(narrow, nullptr);
    // 16 / 32 gives 0 whole columns, a division by zero if it were used to find a tile's row. Both
    // tiles still get a quad.
    EXPECT_EQ(layerAt(narrow, 0)->getTextureAtlas()->getTotalQuads(), 2);

    // No tileset holds these numbers: the layer is built empty.
    TMXTiledMap* unmatched = load(2, 1, layer("l", 2, 1, {3, 4}), "tiles.png", 10);
    ASSERT_NE(unmatched, nullptr);
    // Tiles 3 and 4 lie below the tileset's first number, 10. Drawing the map afterwards checks
    // that rendering copes with a layer that has no tileset.
    EXPECT_EQ(layerAt(unmatched, 0)->getTileSet(), nullptr);
    EXPECT_EQ(layerAt(unmatched, 0)->getTextureAtlas()->getTotalQuads(), 0);
    drawFrame(unmatched);

    // A layer in an encoding that is not read has no tiles.
    _bundle.write("csv.tmx", "<map width=\"2\" height=\"1\" tilewidth=\"32\" tileheight=\"32\">"
                             "<tileset firstgid=\"1\" tilewidth=\"32\" tileheight=\"32\"><image source=\"tiles.png\"/>"
                             "</tileset><layer name=\"c\" width=\"2\" height=\"1\"><data encoding=\"csv\">1,2</data>"
                             "</layer></map>");
    TMXTiledMap* csv = TMXTiledMap::create("csv.tmx");
    ASSERT_NE(csv, nullptr);
    // The layer still becomes a child, so users of getTiles() have to allow for null.
    EXPECT_EQ(layerAt(csv, 0)->getTiles(), nullptr);
    EXPECT_EQ(TMXTiledMap::create("absent.tmx"), nullptr);
}

TEST_F(TMXTiledMapTest, VertexZPropertyPlacesTilesInDepth)
{
    const std::string automatic =
        " <layer name=\"a\" width=\"1\" height=\"2\"><properties><property name=\"en_vertexz\" value=\"automatic\"/>"
        "<property name=\"en_alpha_func\" value=\"0.5\"/></properties><data><tile gid=\"1\"/><tile gid=\"2\"/></data>"
        "</layer>\n";
    const std::string fixed =
        " <layer name=\"f\" width=\"1\" height=\"2\"><properties><property name=\"en_vertexz\" value=\"5\"/>"
        "</properties><data><tile gid=\"1\"/><tile gid=\"0\"/></data></layer>\n";
    TMXTiledMap* map = load(1, 2, automatic + fixed);
    ASSERT_NE(map, nullptr);
    TMXLayer* rows = layerAt(map, 0);
    ASSERT_EQ(rows->getTextureAtlas()->getTotalQuads(), 2);
    // Automatic depth follows the row: 0 - 2 = -2 for the first of two rows and 1 - 2 = -1 for the
    // second, so lower rows come out in front.
    EXPECT_FLOAT_EQ(quadOf(rows, 0).bl.position.z, -2.0f) << "the top row lies deepest";
    EXPECT_FLOAT_EQ(quadOf(rows, 1).bl.position.z, -1.0f);
    EXPECT_EQ(rows->getProperty("en_alpha_func").asString(), "0.5");
    EXPECT_EQ(rows->getProperty("absent").getType(), Variant::Type::NONE);
    // A numeric value is taken as the depth itself.
    EXPECT_FLOAT_EQ(quadOf(layerAt(map, 1), 0).bl.position.z, 5.0f);
}

TEST_F(TMXTiledMapTest, TheMapEditorsOwnExampleMapsBuildEveryTile)
{
    const std::string examples = "/usr/share/doc/tiled/examples/";
    if (!FileUtils::getInstance()->isFileExist(examples + "desert.tmx"))
        GTEST_SKIP() << "the map editor's examples are not installed";
    struct Case
    {
        const char* file;
        int orientation;
        std::vector<int> quadsPerLayer; // every non-empty cell of each layer
    };
    const Case cases[] = {
        {"desert.tmx", TMXOrientationOrtho, {1600}},
        {"sewers.tmx", TMXOrientationOrtho, {2500, 30}},
        {"rpg/island.tmx", TMXOrientationOrtho, {2726, 81, 69}},
        {"perspective_walls.tmx", TMXOrientationOrtho, {77, 1, 1}},
        {"isometric_grass_and_water.tmx", TMXOrientationIso, {625}},
        {"hexagonal-mini.tmx", TMXOrientationHex, {400}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        TMXTiledMap* map = TMXTiledMap::create(examples + c.file);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getMapOrientation(), c.orientation);
        ASSERT_EQ(map->getChildrenCount(), c.quadsPerLayer.size());
        for (int i = 0; i < static_cast<int>(c.quadsPerLayer.size()); ++i)
        {
            TMXLayer* layer = layerAt(map, i);
            ASSERT_NE(layer, nullptr);
            EXPECT_NE(layer->getTexture(), nullptr);
            // An empty cell adds no quad, so a tile that is lost or built twice changes this
            // total.
            EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), c.quadsPerLayer[static_cast<std::size_t>(i)]);
        }
    }

    // The external tileset's margin and spacing place tile 30 of the desert.
    TMXTiledMap* desert = TMXTiledMap::create(examples + "desert.tmx");
    ASSERT_NE(desert, nullptr);
    const TMXTilesetInfo* tileset = layerAt(desert, 0)->getTileSet();
    EXPECT_TRUE(tileset->_imageSize.equals(Size(265, 199)));
    // Margin 1 and spacing 1 put tiles 33 pixels apart, which gives 8 columns in 265 pixels. Tile
    // 30 is index 29 = 3 x 8 + 5, so x = 1 + 5 x 33 = 166 and y = 1 + 3 x 33 = 100.
    EXPECT_TRUE(tileset->getRectForGID(30).equals(Rect(166, 100, 32, 32)));
}
