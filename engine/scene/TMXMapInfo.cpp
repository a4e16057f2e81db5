/*
 * Turns the parse events of a map file into layer, tileset, object group and property records.
 * startElement picks a handler by element name and fills the newest record, the last in its list,
 * while _parentElement remembers which owner the next property belongs to. Tile data comes either
 * as tile elements written one by one into a zeroed array, or as base64 text that textHandler
 * gathers and endData decodes when the element closes. A tileset kept in its own file is read by a
 * nested parse on the same object, so its events land in the same lists.
 */
#include "scene/TMXMapInfo.h"

#include "base/Log.h"
#include "data/Base64.h"
#include "data/FileUtils.h"
#include "data/SAXParser.h"
#include "data/ZipUtils.h"
#include "director/Director.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>

namespace engine {

namespace {

VariantMap attributeMap(const char** atts)
{
    // Names and values alternate up to a null entry: "id", "3", null gives the single entry id =
    // "3".
    VariantMap attributes;
    for (int i = 0; atts != nullptr && atts[i] != nullptr && atts[i + 1] != nullptr; i += 2)
        attributes.emplace(atts[i], Variant(atts[i + 1]));
    return attributes;
}

const Variant& attribute(const VariantMap& attributes, const char* name)
{
    // Shared by all lookups that find nothing; it is static because the caller gets a reference
    // that must outlive this call.
    static const Variant none;
    const auto found = attributes.find(name);
    return found == attributes.end() ? none : found->second;
}

int integerOf(const VariantMap& attributes, const char* name)
{
    return attribute(attributes, name).asInt();
}

float floatOf(const VariantMap& attributes, const char* name)
{
    return attribute(attributes, name).asFloat();
}

std::string textOf(const VariantMap& attributes, const char* name)
{
    return attribute(attributes, name).asString();
}

// GIDs carry flags in their top bits, beyond the range of a signed integer.
std::uint32_t gidOf(const VariantMap& attributes)
{
    // Read from the text as unsigned, so that 2147483649 (the top bit plus 1) keeps its flag. Text
    // without digits gives 0.
    const std::string text = textOf(attributes, "gid");
    return static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

float contentScaleFactor()
{
    const Director* director = Director::getInstance();
    return director != nullptr ? director->getContentScaleFactor() : 1.0f;
}

// The whole-number part of a coordinate text, kept inside the range of int.
int coordinateOf(const std::string& text)
{
    const double value = std::strtod(text.c_str(), nullptr);
    // The test is negated so that NaN, which fails both comparisons, also ends as 0. "12.9" gives
    // 12 and "-3.7" gives -3, but "1e12" gives 0 and not the nearest limit.
    if (!(value > -2147483648.0 && value < 2147483647.0))
        return 0;
    return static_cast<int>(value);
}

// The whole-number part of a sum, held to the range of int (and 0 for what is not a number).
int clampedInt(double value)
{
    // std::clamp would let NaN through, and converting NaN to int is undefined.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

// More tiles than this in one layer would only be an allocation: GIDs, atlas and index array.
constexpr double kMaxLayerTiles = double(1 << 24);

// A layer's size in tiles, or 0 x 0 when the file gives one that cannot be held.
Size layerSizeOf(const VariantMap& attributes)
{
    const float width = floatOf(attributes, "width");
    const float height = floatOf(attributes, "height");
    // A NaN side fails the >= tests. The product is taken in double, where it is exact near the
    // limit: 4096 x 4096 just passes, 4096 x 4097 is read as empty.
    if (width >= 0.0f && height >= 0.0f && double(width) * double(height) <= kMaxLayerTiles &&
        std::isfinite(width) && std::isfinite(height))
        return Size(width, height);
    log("TMXMapInfo: a layer of %s x %s tiles is read as empty", textOf(attributes, "width").c_str(),
        textOf(attributes, "height").c_str());
    return Size(0, 0);
}

// 255 x the opacity attribute, truncated and held to 0..255; absent or not a number gives 255.
std::uint8_t opacityOf(const VariantMap& attributes)
{
    const auto found = attributes.find("opacity");
    if (found == attributes.end())
        return 255;
    // An opacity of 0.5 gives 127.5, stored as 127; 2 gives 510, held to 255.
    const float value = 255.0f * found->second.asFloat();
    if (std::isnan(value))
        return 255;
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

std::uint32_t* zeroedTiles(std::int64_t count)
{
    // Null stands both for a count of 0 and for a failed allocation, so callers test the pointer.
    // The block comes from calloc because TMXLayerInfo releases it with std::free, and its zeros
    // remain in cells that the file does not list.
    return count > 0 ? static_cast<std::uint32_t*>(std::calloc(static_cast<std::size_t>(count), sizeof(std::uint32_t)))
                     : nullptr;
}

} // namespace

TMXMapInfo* TMXMapInfo::create(const std::string& tmxFile)
{
    auto* info = new (std::nothrow) TMXMapInfo();
    if (info != nullptr && info->initWithTMXFile(tmxFile))
    {
        info->autorelease();
        return info;
    }
    // A failed object was never autoreleased, so it is deleted directly; deleting null does
    // nothing.
    delete info;
    return nullptr;
}

bool TMXMapInfo::initWithTMXFile(const std::string& tmxFile)
{
    // Must come before parsing: it stores the resolved map path, from which pathNextToMap derives
    // the folder of relative sources.
    internalInit(tmxFile, "");
    return parseXMLFile(_TMXFileName);
}

void TMXMapInfo::internalInit(const std::string& tmxFileName, const std::string& resourcePath)
{
    // An empty argument leaves the stored path as it was.
    if (!tmxFileName.empty())
        _TMXFileName = FileUtils::getInstance()->fullPathForFilename(tmxFileName);
    if (!resourcePath.empty())
        _resources = resourcePath;
    _objectGroups.reserve(4);
    _currentString.clear();
    _storingCharacters = false;
    _layerAttribs = TMXLayerAttribNone;
    _parentElement = TMXPropertyNone;
    _currentFirstGID = -1;
}

bool TMXMapInfo::parseXMLFile(const std::string& xmlFilename)
{
    // Runs again inside itself when startTileset meets a tileset file, so each call has its own
    // parser. The chain of open files is compared by full path, and a file already in it is
    // refused, which ends a cycle. A path leaves the chain after its parse, so two tilesets in a
    // row may name the same file.
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(xmlFilename);
    if (std::find(_openFiles.begin(), _openFiles.end(), fullPath) != _openFiles.end())
        return false;
    SAXParser parser;
    if (!parser.init("UTF-8"))
        return false;
    parser.setDelegator(this);
    _openFiles.push_back(fullPath);
    const bool parsed = parser.parse(fullPath);
    _openFiles.pop_back();
    return parsed;
}

std::string TMXMapInfo::pathNextToMap(const std::string& source) const
{
    // The slash is kept: map "maps/a.tmx" with source "b.tsx" gives "maps/b.tsx".
    const std::size_t slash = _TMXFileName.rfind('/');
    if (slash != std::string::npos)
        return _TMXFileName.substr(0, slash + 1) + source;
    return _resources.empty() ? source : _resources + "/" + source;
}

std::string TMXMapInfo::pathNextToTileset(const std::string& source) const
{
    // Inside a tileset file its own folder counts: it may lie elsewhere than the map.
    if (_openFiles.size() > 1)
    {
        // The first entry is the map itself, so the last of several is the tileset file being
        // read. With "sets/b.tsx" open, the image "c.png" becomes "sets/c.png".
        const std::string& tilesetFile = _openFiles.back();
        const std::size_t slash = tilesetFile.rfind('/');
        if (slash != std::string::npos)
            return tilesetFile.substr(0, slash + 1) + source;
    }
    return pathNextToMap(source);
}

void TMXMapInfo::startElement(void*, const char* name, const char** atts)
{
    const std::string element = name;
    const VariantMap attributes = attributeMap(atts);

    if (element == "map")
    {
        // An unrecognised orientation leaves the current value, which starts as orthogonal.
        const std::string orientation = textOf(attributes, "orientation");
        if (orientation == "orthogonal")
            _orientation = TMXOrientationOrtho;
        else if (orientation == "isometric")
            _orientation = TMXOrientationIso;
        else if (orientation == "hexagonal")
            _orientation = TMXOrientationHex;
        _mapSize = Size(floatOf(attributes, "width"), floatOf(attributes, "height"));
        _tileSize = Size(floatOf(attributes, "tilewidth"), floatOf(attributes, "tileheight"));
        _parentElement = TMXPropertyMap;
    }
    else if (element == "tileset")
    {
        startTileset(attributes);
    }
    else if (element == "tile")
    {
        // A tile element has two meanings: inside a layer it is the next cell of the tile data,
        // elsewhere it describes a tile of the newest tileset.
        TMXLayerInfo* layer = _layers.back();
        if (_parentElement == TMXPropertyLayer && layer != nullptr)
        {
            // Tile elements beyond width x height are dropped, so the index stays inside the array
            // that startData allocated for that many cells.
            if (layer->_tiles != nullptr && _xmlTileIndex < layer->tileCount())
                layer->_tiles[_xmlTileIndex++] = gidOf(attributes);
        }
        else if (TMXTilesetInfo* tileset = _tilesets.back())
        {
            // GIDs are unsigned 32-bit: the sum wraps there instead of overflowing an int.
            const std::uint64_t gid = std::uint64_t(static_cast<std::uint32_t>(tileset->_firstGid)) +
                                      static_cast<std::uint32_t>(integerOf(attributes, "id"));
            // With a first GID of 101, id 5 gives 106. startProperty uses this key for the
            // properties that follow, and the entry starts as an empty map even if the GID had one
            // before.
            _parentGID = static_cast<std::int32_t>(static_cast<std::uint32_t>(gid));
            _tileProperties[_parentGID] = Variant(VariantMap());
            _parentElement = TMXPropertyTile;
        }
    }
    else if (element == "layer")
    {
        startLayer(attributes);
    }
    else if (element == "objectgroup")
    {
        TMXObjectGroup* group = TMXObjectGroup::create();
        group->_groupName = textOf(attributes, "name");
        // The group's offset is given in tiles and kept in pixels: x = 2 with tiles 32 wide gives
        // 64. This relies on the map element having set _tileSize first.
        group->_positionOffset = Vec2(floatOf(attributes, "x") * _tileSize.width,
                                      floatOf(attributes, "y") * _tileSize.height);
        _objectGroups.pushBack(group);
        _parentElement = TMXPropertyObjectGroup;
    }
    else if (element == "image")
    {
        // Resolved at once, while _openFiles still tells which file named the image.
        if (TMXTilesetInfo* tileset = _tilesets.back())
            tileset->_sourceImage = pathNextToTileset(textOf(attributes, "source"));
    }
    else if (element == "data")
    {
        startData(attributes);
    }
    else if (element == "object")
    {
        startObject(attributes);
    }
    else if (element == "property")
    {
        startProperty(attributes);
    }
    else if (element == "polygon")
    {
        startPoints("points", attributes);
    }
    else if (element == "polyline")
    {
        startPoints("polylinePoints", attributes);
    }
}

void TMXMapInfo::startTileset(const VariantMap& attributes)
{
    // A tileset with a source is only a reference. Its firstgid is set aside, and the nested parse
    // comes back here for the tileset element of that file, which takes the stored number instead
    // of its own attribute: a reference with firstgid 101 gives that tileset _firstGid 101.
    const std::string source = textOf(attributes, "source");
    if (!source.empty())
    {
        const std::string path = FileUtils::getInstance()->fullPathForFilename(pathNextToMap(source));
        // Both fields must be set before the parse, which handles the whole tileset file before it
        // returns.
        _currentFirstGID = std::max(integerOf(attributes, "firstgid"), 0);
        _recordFirstGID = false;
        parseXMLFile(path);
        return;
    }

    TMXTilesetInfo* tileset = TMXTilesetInfo::create();
    tileset->_name = textOf(attributes, "name");
    if (_recordFirstGID)
    {
        tileset->_firstGid = std::max(integerOf(attributes, "firstgid"), 0);
    }
    else
    {
        tileset->_firstGid = std::max(_currentFirstGID, 0);
        _currentFirstGID = 0;
    }
    tileset->_spacing = integerOf(attributes, "spacing");
    tileset->_margin = integerOf(attributes, "margin");
    tileset->_tileSize = Size(floatOf(attributes, "tilewidth"), floatOf(attributes, "tileheight"));
    _tilesets.pushBack(tileset);
}

void TMXMapInfo::startLayer(const VariantMap& attributes)
{
    TMXLayerInfo* layer = TMXLayerInfo::create();
    layer->_name = textOf(attributes, "name");
    layer->_layerSize = layerSizeOf(attributes);
    // A layer without this attribute is visible.
    const auto visible = attributes.find("visible");
    layer->_visible = visible == attributes.end() || visible->second.asBool();
    layer->_opacity = opacityOf(attributes);
    layer->_offset = Vec2(floatOf(attributes, "x"), floatOf(attributes, "y"));
    // From here on this is the newest layer, the one that data, tile and property elements fill.
    _layers.pushBack(layer);
    _parentElement = TMXPropertyLayer;
}

void TMXMapInfo::startData(const VariantMap& attributes)
{
    // Each layer says how its own data is written, so a map may mix encodings.
    _layerAttribs = 0;
    // An encoding that is neither empty nor base64 sets no flag: no text is gathered, and endData
    // leaves the layer's tiles alone.
    const std::string encoding = textOf(attributes, "encoding");
    const std::string compression = textOf(attributes, "compression");
    TMXLayerInfo* layer = _layers.back();
    if (encoding.empty())
    {
        _layerAttribs |= TMXLayerAttribNone;
        _xmlTileIndex = 0;
        // The whole array is made before the first tile element arrives, since those only write
        // into an existing one.
        if (layer != nullptr)
            layer->setTiles(zeroedTiles(layer->tileCount()));
    }
    else if (encoding == "base64")
    {
        _layerAttribs |= TMXLayerAttribBase64;
        _storingCharacters = true;
        _currentString.clear();
        if (compression == "gzip")
            _layerAttribs |= TMXLayerAttribGzip;
        else if (compression == "zlib")
            _layerAttribs |= TMXLayerAttribZlib;
    }
}

void TMXMapInfo::endData()
{
    // Plain tile elements were stored as they came, so only base64 data has work left here.
    if ((_layerAttribs & TMXLayerAttribBase64) == 0)
    {
        if ((_layerAttribs & TMXLayerAttribNone) != 0)
            _xmlTileIndex = 0;
        return;
    }

    _storingCharacters = false;
    std::string encoded;
    // The swap also empties _currentString for each early return below.
    encoded.swap(_currentString);
    TMXLayerInfo* layer = _layers.back();
    if (layer == nullptr)
        return;
    // The old array goes first, so that a failure in any later step leaves a layer without tiles
    // and not one with earlier data.
    layer->setTiles(nullptr);

    unsigned char* buffer = nullptr;
    std::int64_t length = base64Decode(reinterpret_cast<const unsigned char*>(encoded.data()),
                                       static_cast<unsigned int>(encoded.size()), &buffer);
    if (buffer == nullptr)
        return;
    if ((_layerAttribs & (TMXLayerAttribGzip | TMXLayerAttribZlib)) != 0)
    {
        unsigned char* inflated = nullptr;
        // Each GID takes 4 bytes, so a 10 x 10 layer hints 400; the hint is at least 1 even for an
        // empty layer.
        const std::int64_t hint = std::max<std::int64_t>(layer->tileCount() * 4, 1);
        length = ZipUtils::inflateMemoryWithHint(buffer, length, &inflated, hint);
        // The packed bytes are no longer needed. From here buffer holds the plain bytes in either
        // case, so one free at the end serves both.
        std::free(buffer);
        buffer = inflated;
        if (buffer == nullptr)
            return;
    }

    // Short data would be read past its end when the layer is built.
    const std::int64_t count = layer->tileCount();
    // A 10 x 10 layer needs 400 bytes: with 399 its tiles stay null, while bytes beyond 400 are
    // ignored.
    if (count > 0 && length >= count * 4)
    {
        std::uint32_t* tiles = zeroedTiles(count);
        for (std::int64_t i = 0; tiles != nullptr && i < count; ++i)
        {
            const unsigned char* b = buffer + i * 4;
            // GIDs are stored lowest byte first. Building them by shifts gives the same value on
            // any byte order and needs no alignment: 01 00 00 80 becomes 0x80000001.
            tiles[i] = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                       std::uint32_t(b[3]) << 24;
        }
        layer->setTiles(tiles);
    }
    std::free(buffer);
}

void TMXMapInfo::startObject(const VariantMap& attributes)
{
    TMXObjectGroup* group = _objectGroups.back();
    // Set even without a group, so that the object's properties are not credited to the previous
    // owner.
    _parentElement = TMXPropertyObject;
    if (group == nullptr)
        return;

    VariantMap object;
    // Copied as read, with a null Variant for a missing attribute; width and height are replaced
    // by scaled numbers below.
    for (const char* key : {"name", "type", "width", "height", "gid"})
        object[key] = attribute(attributes, key);

    const float scale = contentScaleFactor();
    const float x = floatOf(attributes, "x") + group->_positionOffset.x;
    const int height = integerOf(attributes, "height");
    // The file measures y downwards to the object's top edge; here it runs upwards to the bottom
    // edge. In a map 10 tiles of 32 high, an object at y = 64 with height 32 and no offset gets
    // 320 - 64 - 32 = 224, or 112 at scale 2.
    const float y = _mapSize.height * _tileSize.height - floatOf(attributes, "y") - group->_positionOffset.y -
                    static_cast<float>(height);
    object["x"] = Variant(x / scale);
    object["y"] = Variant(y / scale);
    object["width"] = Variant(static_cast<float>(integerOf(attributes, "width")) / scale);
    object["height"] = Variant(static_cast<float>(height) / scale);
    // Properties and points that follow look for their object at the end of this list.
    group->_objects.push_back(Variant(object));
}

void TMXMapInfo::startProperty(const VariantMap& attributes)
{
    const std::string name = textOf(attributes, "name");
    const Variant& value = attribute(attributes, "value");
    // For a map, layer or group the first value of a repeated name stays, as emplace does not
    // overwrite. For an object or a tile the last one wins, and an object property may replace a
    // built-in key such as "type". Without a current owner the property is dropped.
    switch (_parentElement)
    {
    case TMXPropertyMap:
        _properties.emplace(name, value);
        break;
    case TMXPropertyLayer:
        if (TMXLayerInfo* layer = _layers.back())
            layer->_properties.emplace(name, value);
        break;
    case TMXPropertyObjectGroup:
        if (TMXObjectGroup* group = _objectGroups.back())
            group->_properties.emplace(name, value);
        break;
    case TMXPropertyObject:
    {
        TMXObjectGroup* group = _objectGroups.back();
        if (group != nullptr && !group->_objects.empty() && group->_objects.back().getType() == Variant::Type::MAP)
            group->_objects.back().asVariantMap()[name] = value;
        break;
    }
    case TMXPropertyTile:
    {
        Variant& tile = _tileProperties[_parentGID];
        if (tile.getType() != Variant::Type::MAP)
            tile = Variant(VariantMap());
        tile.asVariantMap()[name] = value;
        break;
    }
    default:
        break;
    }
}

void TMXMapInfo::startPoints(const char* key, const VariantMap& attributes)
{
    // Points are whole pixels with the group offset added, but without the flip and scaling that
    // startObject applies. With an offset of (64, 0), "0,0 32,-16" gives (64, 0) and (96, -16).
    const std::string text = textOf(attributes, "points");
    TMXObjectGroup* group = _objectGroups.back();
    if (text.empty() || group == nullptr || group->_objects.empty() ||
        group->_objects.back().getType() != Variant::Type::MAP)
        return;

    VariantVector points;
    std::istringstream pairs(text);
    std::string pair;
    while (pairs >> pair)
    {
        const std::size_t comma = pair.find(',');
        // Without a comma the whole piece is x, and the empty y text reads as 0.
        const std::string xText = pair.substr(0, comma);
        const std::string yText = comma == std::string::npos ? std::string() : pair.substr(comma + 1);
        // Added in double, so two values near the int limit are clamped instead of overflowing.
        const int x = clampedInt(double(coordinateOf(xText)) + clampedInt(group->_positionOffset.x));
        const int y = clampedInt(double(coordinateOf(yText)) + clampedInt(group->_positionOffset.y));
        points.push_back(Variant(VariantMap{{"x", Variant(x)}, {"y", Variant(y)}}));
    }
    group->_objects.back().asVariantMap()[key] = Variant(points);
}

void TMXMapInfo::endElement(void*, const char* name)
{
    // Closing an object leaves no owner rather than returning to its group, so group properties
    // count only before the first object. Closing a tileset ends the use of a set-aside firstgid,
    // and the next tileset reads its own.
    const std::string element = name;
    if (element == "data")
        endData();
    else if (element == "map" || element == "layer" || element == "objectgroup" || element == "object")
        _parentElement = TMXPropertyNone;
    else if (element == "tileset")
        _recordFirstGID = true;
}

void TMXMapInfo::textHandler(void*, const char* s, int len)
{
    // The text of one element may arrive in several pieces without a terminating null, so each is
    // appended by length. Outside base64 data, text is ignored, including the whitespace between
    // elements.
    if (_storingCharacters && s != nullptr && len > 0)
        _currentString.append(s, static_cast<std::size_t>(len));
}

} // namespace engine
