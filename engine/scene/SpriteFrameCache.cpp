/*
 * Turns sheet dictionaries into sprite frames and finds them again by name or alias. The loading
 * calls end in addSpriteFramesWithDictionary, which reads each record into a common pixel form and
 * stores a frame for it. Only the overloads that find the texture themselves remember the sheet,
 * in two containers: the loaded sheet names and the frame names of each sheet. These have to
 * change together, because removal by file trusts the recorded names and reads the file when there
 * are none. Lookups try frames, then aliases, then the missing-frame handler.
 */
#include "scene/SpriteFrameCache.h"

#include "data/FileUtils.h"
#include "director/Director.h"
#include "scene/GeometryFromString.h"
#include "scene/SpriteFrame.h"
#include "textures/TextureCache.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

namespace engine {

namespace {

// Created by the first getInstance call without a lock, which is why the cache belongs to one
// thread.
SpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

// Null when there is no director or no texture cache; callers check the result before they touch
// any frame.
Texture2D* loadTexture(const std::string& path)
{
    Director* director = Director::getInstance();
    TextureCache* cache = director != nullptr ? director->getTextureCache() : nullptr;
    return cache != nullptr ? cache->addImage(path) : nullptr;
}

// An absent key reads as 0, false or an empty text.
const Variant& value(const VariantMap& map, const char* key)
{
    auto it = map.find(key);
    return it != map.end() ? it->second : Variant::Null;
}

// Null both for an absent key and for a value that is not a map, so one test by the caller covers
// the two cases.
const VariantMap* mapAt(const VariantMap& map, const char* key)
{
    auto it = map.find(key);
    if (it == map.end() || it->second.getType() != Variant::Type::MAP)
        return nullptr;
    return &it->second.asVariantMap();
}

// A sheet without metadata, or without a format in it, counts as format 0.
int sheetFormat(const VariantMap& dictionary)
{
    const VariantMap* metadata = mapAt(dictionary, "metadata");
    return metadata != nullptr ? value(*metadata, "format").asInt() : 0;
}

// The common form of a frame record, in pixels, so that one creation call serves all four formats.
// Fields a format does not supply keep their defaults.
struct FrameRecord
{
    Rect rectInPixels;
    bool rotated = false;
    Vec2 offsetInPixels;
    Size untrimmedSizeInPixels;
    Rect sourceColorRect;
};

FrameRecord readFormat0(const VariantMap& frame)
{
    FrameRecord record;
    record.rectInPixels = Rect(value(frame, "x").asFloat(), value(frame, "y").asFloat(),
                               value(frame, "width").asFloat(), value(frame, "height").asFloat());
    record.offsetInPixels = Vec2(value(frame, "offsetX").asFloat(), value(frame, "offsetY").asFloat());
    // Negative sizes lose their sign: -64 becomes 64. Going through double keeps the smallest int
    // from overflowing when it is negated.
    record.untrimmedSizeInPixels =
        Size(static_cast<float>(std::abs(double(value(frame, "originalWidth").asInt()))),
             static_cast<float>(std::abs(double(value(frame, "originalHeight").asInt()))));
    return record;
}

FrameRecord readFormat1Or2(const VariantMap& frame, int format)
{
    FrameRecord record;
    record.rectInPixels = RectFromString(value(frame, "frame").asString());
    // Format 1 has no turned frames: a "rotated" key in such a sheet is ignored.
    record.rotated = format == 2 && value(frame, "rotated").asBool();
    record.offsetInPixels = PointFromString(value(frame, "offset").asString());
    record.untrimmedSizeInPixels = SizeFromString(value(frame, "sourceSize").asString());
    // The sheet counts from the top; frames count from the bottom.
    Rect source = RectFromString(value(frame, "sourceColorRect").asString());
    // In a picture 100 high, a part 30 high that starts 10 from the top gets the origin 100 - 10 -
    // 30 = 60 from the bottom. The untrimmed size must therefore be read first.
    source.origin.y = record.untrimmedSizeInPixels.height - source.origin.y - source.size.height;
    record.sourceColorRect = source;
    return record;
}

FrameRecord readFormat3(const VariantMap& frame)
{
    FrameRecord record;
    const Size spriteSize = SizeFromString(value(frame, "spriteSize").asString());
    const Rect textureRect = RectFromString(value(frame, "textureRect").asString());
    // Only the origin comes from "textureRect"; the size is that of "spriteSize".
    record.rectInPixels = Rect(textureRect.origin.x, textureRect.origin.y, spriteSize.width,
                               spriteSize.height);
    record.rotated = value(frame, "textureRotated").asBool();
    record.offsetInPixels = PointFromString(value(frame, "spriteOffset").asString());
    record.untrimmedSizeInPixels = SizeFromString(value(frame, "spriteSourceSize").asString());
    return record;
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    if (s_sharedSpriteFrameCache == nullptr)
    {
        s_sharedSpriteFrameCache = new SpriteFrameCache();
        s_sharedSpriteFrameCache->init();
    }
    return s_sharedSpriteFrameCache;
}

void SpriteFrameCache::destroyInstance()
{
    safeRelease(s_sharedSpriteFrameCache);
}

SpriteFrameCache::~SpriteFrameCache() = default;

bool SpriteFrameCache::init()
{
    _spriteFramesAliases.reserve(20);
    _loadedFileNames = std::make_unique<std::unordered_set<std::string>>();
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const VariantMap& dictionary,
                                                     Texture2D* texture)
{
    const VariantMap* frames = mapAt(dictionary, "frames");
    const int format = sheetFormat(dictionary);
    // The only checks that reject a whole sheet, made before anything is stored. Later problems
    // skip a single entry, and the result is still true.
    if (frames == nullptr || format < 0 || format > 3)
        return false;

    for (const auto& entry : *frames)
    {
        const std::string& name = entry.first;
        // A skipped entry registers no aliases either, since those are read further down.
        if (entry.second.getType() != Variant::Type::MAP ||
            _spriteFrames.find(name) != _spriteFrames.end())
            continue;
        const VariantMap& frameMap = entry.second.asVariantMap();

        FrameRecord record;
        if (format == 0)
            record = readFormat0(frameMap);
        else if (format == 3)
        {
            const Variant& aliases = value(frameMap, "aliases");
            if (aliases.getType() == Variant::Type::VECTOR)
            {
                // Unlike a frame, an alias that exists already is overwritten and points to the
                // newest name.
                for (const Variant& alias : aliases.asVariantVector())
                    _spriteFramesAliases[alias.asString()] = Variant(name);
            }
            record = readFormat3(frameMap);
        }
        else
            record = readFormat1Or2(frameMap, format);

        SpriteFrame* frame =
            SpriteFrame::createWithTexture(texture, record.rectInPixels, record.rotated,
                                           record.offsetInPixels, record.untrimmedSizeInPixels);
        if (frame == nullptr)
            continue;
        // Formats 0 and 3 carry no such rect, so their frames keep the default one.
        if (format == 1 || format == 2)
            frame->setSourceColorRect(record.sourceColorRect);
        _spriteFrames.insert(name, frame);
    }
    return true;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetName)
{
    // Tested before the file is read, to spare the parsing. The overload called below tests again
    // because it can also be called directly.
    if (_loadedFileNames->count(sheetName) != 0)
        return;

    FileUtils* files = FileUtils::getInstance();
    addSpriteFramesWithFile(sheetName, files->getVariantMapFromFile(files->fullPathForFilename(sheetName)));
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetName, const VariantMap& dictionary)
{
    if (_loadedFileNames->count(sheetName) != 0)
        return;

    FileUtils* files = FileUtils::getInstance();
    std::string texturePath;
    if (const VariantMap* metadata = mapAt(dictionary, "metadata"))
        texturePath = value(*metadata, "textureFileName").asString();
    if (!texturePath.empty())
        texturePath = files->fullPathForFilename(texturePath);
    else
    {
        // The fallback is an image named like the sheet: "ui/icons.plist" gives "ui/icons.png",
        // and a name without a dot just gets ".png" added.
        const std::size_t dot = sheetName.rfind('.');
        texturePath = (dot == std::string::npos ? sheetName : sheetName.substr(0, dot)) + ".png";
    }

    Texture2D* texture = loadTexture(texturePath);
    if (texture == nullptr)
        return;
    if (!addSpriteFramesWithDictionary(dictionary, texture))
        return;
    // Reached only when the texture and the frames were accepted, so a failed load can be tried
    // again under the same name.
    _loadedFileNames->insert(sheetName);
    std::vector<std::string>& names = _loadedFrameNames[sheetName];
    names.clear();
    if (const VariantMap* frames = mapAt(dictionary, "frames"))
        for (const auto& entry : *frames)
            names.push_back(entry.first);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetName,
                                               const std::string& textureFileName)
{
    Texture2D* texture = loadTexture(textureFileName);
    if (texture == nullptr)
        return;
    addSpriteFramesWithFile(sheetName, texture);
}

// The sheet is not remembered, so calling this again reads the file again; frames already cached
// are then left as they are.
void SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetName, Texture2D* texture)
{
    FileUtils* files = FileUtils::getInstance();
    addSpriteFramesWithDictionary(files->getVariantMapFromFile(files->fullPathForFilename(sheetName)),
                                  texture);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    SpriteFrame* frame = findSpriteFrame(name);
    if (frame != nullptr || !_missingFrameHandler)
        return frame;
    // Copied: the handler may replace itself while it loads.
    const MissingFrameHandler handler = _missingFrameHandler;
    // The second search goes straight to findSpriteFrame, so one lookup asks the handler at most
    // once, even if it claims success without supplying the name.
    return handler(name) ? findSpriteFrame(name) : nullptr;
}

void SpriteFrameCache::setMissingFrameHandler(MissingFrameHandler handler)
{
    _missingFrameHandler = std::move(handler);
}

// A frame's own name wins over an equal alias. Aliases are followed one step only: the target has
// to be a frame name, not another alias.
SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const
{
    auto found = _spriteFrames.find(name);
    if (found != _spriteFrames.end())
        return found->second;
    auto alias = _spriteFramesAliases.find(name);
    if (alias == _spriteFramesAliases.end())
        return nullptr;
    const std::string target = alias->second.asString();
    if (target.empty())
        return nullptr;
    found = _spriteFrames.find(target);
    return found != _spriteFrames.end() ? found->second : nullptr;
}

// Here an alias is tried first. Removing by alias erases the target frame and that one alias;
// further aliases of the frame stay and find nothing until a frame of that name is loaded again.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    if (name.empty())
        return;
    auto alias = _spriteFramesAliases.find(name);
    const std::string target = alias != _spriteFramesAliases.end() ? alias->second.asString()
                                                                   : std::string();
    if (!target.empty())
    {
        _spriteFrames.erase(target);
        _spriteFramesAliases.erase(alias);
    }
    else
        _spriteFrames.erase(name);
    // Both records go together. From then on, removing one of these sheets by file has to read its
    // dictionary again.
    _loadedFileNames->clear();
    _loadedFrameNames.clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheetName)
{
    const auto loaded = _loadedFrameNames.find(sheetName);
    if (loaded != _loadedFrameNames.end())
    {
        for (const std::string& name : loaded->second)
            _spriteFrames.erase(name);
        _loadedFrameNames.erase(loaded);
        _loadedFileNames->erase(sheetName);
        return;
    }
    // For sheets with no recorded names, such as those added with a texture given by the caller,
    // the names come from the file. If it yields nothing, the call changes nothing.
    FileUtils* files = FileUtils::getInstance();
    const VariantMap dictionary = files->getVariantMapFromFile(files->fullPathForFilename(sheetName));
    if (dictionary.empty())
        return;
    removeSpriteFramesFromDictionary(dictionary);
    _loadedFileNames->erase(sheetName);
}

void SpriteFrameCache::removeSpriteFramesFromDictionary(const VariantMap& dictionary)
{
    const VariantMap* frames = mapAt(dictionary, "frames");
    if (frames == nullptr)
        return;
    std::vector<std::string> names;
    for (const auto& entry : *frames)
    {
        if (_spriteFrames.find(entry.first) != _spriteFrames.end())
            names.push_back(entry.first);
    }
    for (const std::string& name : names)
        _spriteFrames.erase(name);
}

// Compares the name as it was given when loading; another spelling of the same path counts as not
// loaded.
bool SpriteFrameCache::isSheetLoaded(const std::string& sheetName) const
{
    return _loadedFileNames->count(sheetName) != 0;
}

} // namespace engine
