#pragma once

#include "base/Ref.h"
#include "base/Vector.h"
#include "data/SAXDelegator.h"
#include "data/Variant.h"
#include "math/Size.h"
#include "scene/TMXLayerInfo.h"
#include "scene/TMXObjectGroup.h"
#include "scene/TMXTilesetInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum
{
    TMXOrientationOrtho = 0,
    TMXOrientationHex = 1,
    TMXOrientationIso = 2,
};

// The element whose properties a "property" element sets.
enum
{
    TMXPropertyNone = 0,
    TMXPropertyMap = 1,
    TMXPropertyLayer = 2,
    TMXPropertyObjectGroup = 3,
    TMXPropertyObject = 4,
    TMXPropertyTile = 5,
};

// How the tile data of the current layer is written.
enum
{
    TMXLayerAttribNone = 1 << 0,
    TMXLayerAttribBase64 = 1 << 1,
    TMXLayerAttribGzip = 1 << 2,
    TMXLayerAttribZlib = 1 << 3,
};

// Reads a tile map file (and the tileset files it names) into layers, tilesets, object groups
// and properties. Lives while the map is built from it.
class TMXMapInfo : public Ref, public SAXDelegator
{
public:
    // Null when the file cannot be parsed.
    static TMXMapInfo* create(const std::string& tmxFile);

    bool initWithTMXFile(const std::string& tmxFile);
    // False when the file is missing or is not well-formed XML.
    bool parseXMLFile(const std::string& xmlFilename);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

    std::int32_t getOrientation() const { return _orientation; }
    const Size& getMapSize() const { return _mapSize; }
    const Size& getTileSize() const { return _tileSize; }
    Vector<TMXLayerInfo*>& getLayers() { return _layers; }
    Vector<TMXTilesetInfo*>& getTilesets() { return _tilesets; }
    Vector<TMXObjectGroup*>& getObjectGroups() { return _objectGroups; }
    std::int32_t getParentElement() const { return _parentElement; }
    std::int32_t getLayerAttribs() const { return _layerAttribs; }
    const VariantMap& getProperties() const { return _properties; }
    const VariantIntMap& getTileProperties() const { return _tileProperties; }
    const std::string& getTMXFileName() const { return _TMXFileName; }

protected:
    TMXMapInfo() = default;

    void internalInit(const std::string& tmxFileName, const std::string& resourcePath);
    // The directory part of the map's name including its "/", or the resource path with one.
    std::string pathNextToMap(const std::string& source) const;
    // For an image: next to the tileset file being read, or next to the map for an inline tileset.
    std::string pathNextToTileset(const std::string& source) const;
    void startTileset(const VariantMap& attributes);
    void startLayer(const VariantMap& attributes);
    void startData(const VariantMap& attributes);
    void startObject(const VariantMap& attributes);
    void startProperty(const VariantMap& attributes);
    void startPoints(const char* key, const VariantMap& attributes);
    void endData();

    std::int32_t _orientation = TMXOrientationOrtho;
    Size _mapSize;  // tiles
    Size _tileSize; // pixels
    Vector<TMXLayerInfo*> _layers;
    Vector<TMXTilesetInfo*> _tilesets;
    Vector<TMXObjectGroup*> _objectGroups;
    std::int32_t _parentElement = TMXPropertyNone;
    std::int32_t _parentGID = 0;
    std::int32_t _layerAttribs = TMXLayerAttribNone;
    bool _storingCharacters = false;
    VariantMap _properties;
    std::int32_t _xmlTileIndex = 0;
    std::string _TMXFileName;
    std::string _resources;
    std::string _currentString;
    VariantIntMap _tileProperties;
    std::int32_t _currentFirstGID = -1;
    bool _recordFirstGID = true;
    // Files being parsed, outermost first: a tileset file that names itself again is skipped.
    std::vector<std::string> _openFiles;
};

} // namespace engine
