/*
 * Loads sprite animations from a binary file and plays them back. LoadSamAnimMainDef parses a file
 * into a definition, which is cached by path and holds images, one object list per frame and
 * labels naming frame ranges. A handler keeps the path as its key and a fractional frame cursor,
 * which SelectLabel places and AdvanceFrame moves. To draw, BeginIterateAnimObjDrawInfo is called
 * once, then IterateAnimObjDrawInfo until it returns false, each call giving one object blended
 * towards the next frame. Handlers look their definition up again at each use, so one that has
 * been unloaded is found missing rather than reached through an old pointer.
 */
#include "Foundation/SamAnimCore.h"

#include "Foundation/BufferReader.h"
#include "Foundation/SamAnimSprite.h"
#include "Foundation/SamAnimSpriteStore.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "data/Data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace SamAnim {

namespace {

constexpr std::uint32_t kMagic = 0x2E53414D; // "MAS."

// Made on first use by GetMainDefCache and deleted by UnloadAllMainDefs; null means that nothing
// is cached.
MainDefCache* spMainDefCache = nullptr;

// The draw-info iteration is process-wide: a node runs it to its end within one draw.
bool sIterationBegun = false;
// The object at which the next IterateAnimObjDrawInfo call goes on.
std::size_t sIterationIndex = 0;

// Cuts at the last separator of either kind, so "a/b\c" gives "a/b"; a bare file name gives an
// empty string.
std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t backslash = path.rfind('\\');
    std::size_t separator = slash;
    if (backslash != std::string::npos && (slash == std::string::npos || backslash > slash))
        separator = backslash;
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

void ReadImage(BufferReader& reader, const std::string& directory, SamAnimImage& image)
{
    image.name = reader.ReadString();
    image.width = reader.ReadShort();
    image.height = reader.ReadShort();
    // The divisor is 65536 times 20, the two scales used elsewhere in this parser, so a raw 655360
    // gives 0.5. Each value is read in a statement of its own, which keeps the reads in file
    // order.
    const float a = reader.ReadLong() / 1310720.0f;
    const float b = reader.ReadLong() / 1310720.0f;
    const float c = reader.ReadLong() / 1310720.0f;
    const float d = reader.ReadLong() / 1310720.0f;
    image.transform.m00 = a;
    // The two off-diagonal terms change sign here and in ReadMove alike; the matrices are
    // multiplied together when drawing, so both places must keep the same convention.
    image.transform.m01 = -b;
    image.transform.m10 = -c;
    image.transform.m11 = d;
    image.transform.m02 = reader.ReadShort() / 20.0f;
    image.transform.m12 = reader.ReadShort() / 20.0f;
    // Without the test an empty directory would put a slash before the name and make the path
    // absolute.
    const std::string spritePath = directory.empty() ? image.name : directory + "/" + image.name;
    image.sprite = SamAnimSpriteStore::GetInstance()->LoadSprite(spritePath);
}

void ReadMove(BufferReader& reader, std::map<int, SamAnimObject>& stage)
{
    const int low = reader.ReadByte();
    const int moveFlags = reader.ReadByte();
    // The lowest two flag bits extend the id: a low byte of 5 with flags 0x09 means object 261,
    // with the offsets stored as longs.
    auto found = stage.find(low + 256 * (moveFlags & 3));
    // A valid file never moves an object that is not placed; its record is then left unread.
    if (found == stage.end())
        return;
    SamAnimObject& object = found->second;
    // A move replaces the whole matrix instead of adding to the old one, so a record with neither
    // 0x10 nor 0x40 also drops an earlier rotation or scale. The colour stays as it was unless
    // 0x20 is set.
    object.matrix = SamAnimMatrix();
    if (moveFlags & 0x10)
    {
        const float a = reader.ReadLong() / 65536.0f;
        const float b = reader.ReadLong() / 65536.0f;
        const float c = reader.ReadLong() / 65536.0f;
        const float d = reader.ReadLong() / 65536.0f;
        object.matrix.m00 = a;
        object.matrix.m01 = -b;
        object.matrix.m10 = -c;
        object.matrix.m11 = d;
    }
    else if (moveFlags & 0x40)
    {
        const float angle = reader.ReadShort() / 1000.0f;
        // The raw value counts thousandths of a radian, so 1571 is about a quarter turn.
        object.matrix.m00 = std::cos(angle);
        object.matrix.m01 = std::sin(angle);
        object.matrix.m10 = -std::sin(angle);
        object.matrix.m11 = std::cos(angle);
    }
    // The flag only chooses the width of the two offsets. Both forms count twentieths, so a raw
    // 250 is 12.5.
    if (moveFlags & 0x08)
    {
        object.matrix.m02 = reader.ReadLong() / 20.0f;
        object.matrix.m12 = reader.ReadLong() / 20.0f;
    }
    else
    {
        object.matrix.m02 = reader.ReadShort() / 20.0f;
        object.matrix.m12 = reader.ReadShort() / 20.0f;
    }
    if (moveFlags & 0x20)
    {
        object.color.r = reader.ReadByte();
        object.color.g = reader.ReadByte();
        object.color.b = reader.ReadByte();
        object.color.a = reader.ReadByte();
    }
}

// False when the frames would hold more objects than a file of its size can mean: each changed
// frame keeps a copy of the whole stage. Past the end of the file the reader gives zeros, which
// change nothing, so such frames cost no copy.
bool ReadFrames(BufferReader& reader, int frameCount, std::size_t fileSize, const std::string& path,
                SamAnimMainDef& def)
{
    // A file of 1000 bytes may store up to 68096 objects over all its frames.
    const std::size_t budget = 64 * fileSize + 4096;
    std::size_t stored = 0;
    // Ordered by object id, so each list copied from it is sorted by id, as the binary search in
    // FindObject needs. Draw order follows the same ids.
    std::map<int, SamAnimObject> stage;
    std::vector<std::pair<std::string, int>> starts;
    def.frames.clear();
    def.frames.reserve(static_cast<std::size_t>(frameCount));
    // Frames that change nothing share this pointer with the frame before them; until the first
    // change it is an empty list.
    std::shared_ptr<const std::vector<SamAnimObject>> current = std::make_shared<const std::vector<SamAnimObject>>();
    for (int frame = 0; frame < frameCount; ++frame)
    {
        const int flags = reader.ReadByte();
        // The sections have to be read in this order, as nothing in the file gives their position.
        // It also lets one frame remove an id, place it anew and move it.
        if (flags & 0x01)
        {
            const int count = reader.ReadByte();
            for (int i = 0; i < count; ++i)
                stage.erase(reader.ReadShort());
        }
        if (flags & 0x02)
        {
            const int count = reader.ReadByte();
            for (int i = 0; i < count; ++i)
            {
                const int low = reader.ReadByte();
                const int high = reader.ReadByte();
                const int image = reader.ReadByte();
                const int id = low + 256 * (high & 7);
                // emplace leaves an object that is already placed under this id where it is: it
                // keeps its matrix but takes the new image and the default colour.
                auto inserted = stage.emplace(id, SamAnimObject());
                SamAnimObject& object = inserted.first->second;
                object.objectId = id;
                object.imageIndex = image;
                object.color = SamAnimColor();
            }
        }
        if (flags & 0x04)
        {
            const int count = reader.ReadByte();
            for (int i = 0; i < count; ++i)
                ReadMove(reader, stage);
        }
        if (flags & 0x08)
            starts.emplace_back(reader.ReadString(), frame);

        // Only removing, placing and moving touch the stage. A frame whose flags are just 0x08
        // starts a label and reuses the previous list.
        if ((flags & 0x07) != 0)
        {
            // Counted before the copy is made, so the list that breaks the budget is not
            // allocated.
            stored += stage.size();
            if (stored > budget)
            {
                engine::log("SamAnim: %s would hold %zu objects in its frames for %zu bytes of file; refused",
                            path.c_str(), stored, fileSize);
                return false;
            }
            auto objects = std::make_shared<std::vector<SamAnimObject>>();
            objects->reserve(stage.size());
            for (const auto& entry : stage)
                objects->push_back(entry.second);
            current = std::move(objects);
        }
        def.frames.emplace_back(current);
    }

    std::stable_sort(starts.begin(), starts.end(),
                     [](const auto& left, const auto& right) { return left.second < right.second; });
    def.labels.clear();
    for (std::size_t i = 0; i < starts.size(); ++i)
    {
        SamAnimLabel label;
        label.name = starts[i].first;
        label.firstFrame = starts[i].second;
        // A label ends one frame before the next one starts, and the last runs to the end of the
        // file: starts 0 and 12 in 30 frames give 0 to 11 and 12 to 29.
        label.lastFrame = i + 1 < starts.size() ? starts[i + 1].second - 1 : frameCount - 1;
        def.labels.push_back(label);
    }
    return true;
}

const SamAnimLabel* FindLabel(const SamAnimMainDef& def, const std::string& name)
{
    // Sorted by first frame, so of two equal names the earlier one is met first.
    for (const SamAnimLabel& label : def.labels)
        if (label.name == name)
            return &label;
    return nullptr;
}

// Looks up without loading, so a key whose definition was unloaded gives null. The pointer holds
// only until that entry is erased.
const SamAnimMainDef* FindMainDef(const std::string& key)
{
    if (spMainDefCache == nullptr)
        return nullptr;
    auto found = spMainDefCache->find(key);
    return found == spMainDefCache->end() ? nullptr : &found->second;
}

const SamAnimObject* FindObject(const std::vector<SamAnimObject>& frame, int objectId)
{
    // lower_bound stops at the first id not below the wanted one, which may be a different object
    // or the end, hence the second test.
    auto found = std::lower_bound(frame.begin(), frame.end(), objectId,
                                  [](const SamAnimObject& object, int id) { return object.objectId < id; });
    return found != frame.end() && found->objectId == objectId ? &*found : nullptr;
}

int MixChannel(int from, int to, float t)
{
    // The added 0.5 turns the truncating cast into rounding for values from zero up: halfway
    // between 0 and 255 gives 128.
    return static_cast<int>((1.0f - t) * static_cast<float>(from) + t * static_cast<float>(to) + 0.5f);
}

} // namespace

// Product of two affine matrices whose third row, 0 0 1, is implied. The right one acts first: its
// offset passes through the left one's four terms, and then the left offset is added.
SamAnimMatrix SamAnimMatrix::operator*(const SamAnimMatrix& r) const
{
    SamAnimMatrix out;
    out.m00 = m00 * r.m00 + m01 * r.m10;
    out.m01 = m00 * r.m01 + m01 * r.m11;
    out.m02 = m00 * r.m02 + m01 * r.m12 + m02;
    out.m10 = m10 * r.m00 + m11 * r.m10;
    out.m11 = m10 * r.m01 + m11 * r.m11;
    out.m12 = m10 * r.m02 + m11 * r.m12 + m12;
    return out;
}

MainDefCache& GetMainDefCache()
{
    if (spMainDefCache == nullptr)
        spMainDefCache = new MainDefCache();
    return *spMainDefCache;
}

bool LoadSamAnimMainDef(MainDefCache& cache, const std::string& path)
{
    const std::string directory = DirectoryOf(path);
    const engine::Data data = ReadFileData(path);
    if (data.isNull())
        return false;

    BufferReader reader;
    reader.InitRead(data.getBytes(), static_cast<std::size_t>(data.getSize()));
    const std::uint32_t magic = static_cast<std::uint32_t>(reader.ReadLong());
    const int version = reader.ReadLong();
    if (magic != kMagic || version != 1)
    {
        engine::log("SamAnim: %s is refused: %s", path.c_str(), magic != kMagic ? "Bad file format." : "Wrong version.");
        return false;
    }

    // The entry exists from here on, while the file is still being parsed. Each refusal below
    // erases it, because FindOrLoadMainDef would otherwise take a half-read definition for a
    // loaded one.
    SamAnimMainDef& def = cache[path];
    // Loading a path that is already cached starts again from an empty definition.
    def = SamAnimMainDef();
    def.frameRate = reader.ReadByte();
    // Bounds are stored in twentieths and cut to whole units: a raw 2010 is 100.5 and becomes 100.
    def.bounds.x = static_cast<int>(reader.ReadLong() / 20.0);
    def.bounds.y = static_cast<int>(reader.ReadLong() / 20.0);
    def.bounds.width = static_cast<int>(reader.ReadLong() / 20.0);
    def.bounds.height = static_cast<int>(reader.ReadLong() / 20.0);

    // A negative count reads as no images.
    const int imageCount = std::max<int>(0, reader.ReadShort());
    // Every image takes bytes of the file: a count beyond them is no animation.
    if (static_cast<std::size_t>(imageCount) > static_cast<std::size_t>(data.getSize()))
    {
        engine::log("SamAnim: %s is refused: %d images in %lld bytes", path.c_str(), imageCount,
                    static_cast<long long>(data.getSize()));
        cache.erase(path);
        return false;
    }
    def.images.resize(static_cast<std::size_t>(imageCount));
    for (SamAnimImage& image : def.images)
        ReadImage(reader, directory, image);

    const int frameCount = reader.ReadShort();
    // With at least one frame, endFrame cannot fall below startFrame; a single frame gives 0 for
    // both.
    if (frameCount < 1)
    {
        engine::log("SamAnim: %s is refused: We don't have valid frames.", path.c_str());
        cache.erase(path);
        return false;
    }
    def.startFrame = 0;
    def.endFrame = frameCount - 1;
    if (!ReadFrames(reader, frameCount, static_cast<std::size_t>(data.getSize()), path, def))
    {
        cache.erase(path);
        return false;
    }
    return true;
}

// A failed load leaves no entry, so asking for the same path again reads the file again. The
// returned pointer lives as long as the cache entry.
const SamAnimMainDef* FindOrLoadMainDef(MainDefCache& cache, const std::string& path)
{
    auto found = cache.find(path);
    if (found != cache.end())
        return &found->second;
    if (!LoadSamAnimMainDef(cache, path))
        return nullptr;
    found = cache.find(path);
    return found == cache.end() ? nullptr : &found->second;
}

SamAnimHandler LoadHandler(const std::string& path)
{
    SamAnimHandler handler;
    const SamAnimMainDef* def = FindOrLoadMainDef(GetMainDefCache(), path);
    if (def == nullptr)
        return handler;
    // The path is kept instead of the definition's pointer, which would dangle after an unload.
    // The frame range in which AdvanceFrame works is set by SelectLabel, not here.
    handler.key = path;
    handler.frameRate = static_cast<float>(def->frameRate);
    handler.width = static_cast<float>(def->bounds.width);
    handler.height = static_cast<float>(def->bounds.height);
    handler.currentFrame = static_cast<float>(def->startFrame);
    handler.valid = true;
    return handler;
}

// Puts the cursor on the label's first frame. An unknown name, or a definition no longer cached,
// invalidates the handler: AdvanceFrame then ignores it and IterateAnimObjDrawInfo asserts, until
// a later call finds its label. HasLabel asks the same question without touching the handler.
bool SelectLabel(SamAnimHandler& handler, const std::string& name)
{
    const SamAnimMainDef* def = FindMainDef(handler.key);
    const SamAnimLabel* label = def != nullptr ? FindLabel(*def, name) : nullptr;
    if (label == nullptr)
    {
        handler.valid = false;
        return false;
    }
    handler.labelName = label->name;
    handler.firstFrame = label->firstFrame;
    handler.lastFrame = label->lastFrame;
    handler.currentFrame = static_cast<float>(label->firstFrame);
    handler.valid = true;
    return true;
}

bool HasLabel(const SamAnimHandler& handler, const std::string& name)
{
    const SamAnimMainDef* def = FindMainDef(handler.key);
    return def != nullptr && FindLabel(*def, name) != nullptr;
}

void AdvanceFrame(SamAnimHandler& handler, float elapsedSeconds, bool& ended)
{
    ended = false;
    if (!handler.valid)
        return;
    const float previous = handler.currentFrame;
    const float next = previous + handler.frameRate * elapsedSeconds;
    handler.currentFrame = next;
    // Inside the same whole frame only the fraction grows. At 24 frames per second, 0.02 s adds
    // 0.48, so 3.1 becomes 3.58 and returns here, while 3.7 becomes 4.18 and goes on to the end
    // test.
    if (static_cast<int>(next) == static_cast<int>(previous))
        return;
    // The end is reported on reaching the last frame, not after showing it. The overshoot is
    // dropped: with a last frame of 10, a cursor of 11.3 goes back to 10.
    if (static_cast<int>(next) >= handler.lastFrame)
    {
        handler.currentFrame = static_cast<float>(handler.lastFrame);
        ended = true;
    }
}

// Starts one pass over the objects of a frame. The call that finds no more objects clears the
// flag, so each pass needs its own begin, and two passes cannot be interleaved because they would
// share the index.
void BeginIterateAnimObjDrawInfo()
{
    sIterationIndex = 0;
    sIterationBegun = true;
}

bool IterateAnimObjDrawInfo(const SamAnimHandler& handler, SamAnimObjDrawInfo& info)
{
    ENGINE_ASSERT(sIterationBegun && "Forgot to call BeginIterateAnimObjDrawInfo?");
    ENGINE_ASSERT(handler.valid && "The Animation handler is not valid.");
    const SamAnimMainDef* def = FindMainDef(handler.key);
    ENGINE_ASSERT(def != nullptr && "I can't find the Animation definition.");

    const int f = static_cast<int>(handler.currentFrame);
    // A malformed label can put the cursor outside the frames; nothing is shown there.
    if (f < 0 || f >= static_cast<int>(def->frames.size()))
    {
        sIterationBegun = false;
        return false;
    }
    const std::vector<SamAnimObject>& objects = def->frames[static_cast<std::size_t>(f)].objects();
    // Objects naming an image the file does not have are skipped.
    while (sIterationIndex < objects.size() &&
           objects[sIterationIndex].imageIndex >= static_cast<int>(def->images.size()))
        ++sIterationIndex;
    if (sIterationIndex >= objects.size())
    {
        sIterationBegun = false;
        return false;
    }

    const SamAnimObject& object = objects[sIterationIndex];
    const SamAnimImage& image = def->images[static_cast<std::size_t>(object.imageIndex)];
    info.sprite = image.sprite;

    SamAnimMatrix matrix = object.matrix;
    SamAnimColor color = object.color;
    // The last frame of the file has no successor to blend with, so its objects are shown as
    // stored.
    if (f != def->endFrame && f + 1 < static_cast<int>(def->frames.size()))
    {
        const SamAnimObject* next = FindObject(def->frames[static_cast<std::size_t>(f + 1)].objects(), object.objectId);
        // An id can be placed again with another image, and blending towards that would slide one
        // picture into the place of another. Such an object, like one missing from the next frame,
        // keeps its stored state until the cursor leaves this frame.
        if (next != nullptr && next->imageIndex == object.imageIndex)
        {
            // The fraction of the cursor is the weight of the next frame: at 4.25 the result is
            // three quarters of frame 4 and one quarter of frame 5. The matrix terms are mixed one
            // by one, so halfway between two rotations the picture is slightly smaller than at
            // either.
            const float t = handler.currentFrame - static_cast<float>(f);
            const float s = 1.0f - t;
            matrix.m00 = s * object.matrix.m00 + t * next->matrix.m00;
            matrix.m01 = s * object.matrix.m01 + t * next->matrix.m01;
            matrix.m02 = s * object.matrix.m02 + t * next->matrix.m02;
            matrix.m10 = s * object.matrix.m10 + t * next->matrix.m10;
            matrix.m11 = s * object.matrix.m11 + t * next->matrix.m11;
            matrix.m12 = s * object.matrix.m12 + t * next->matrix.m12;
            color.r = MixChannel(object.color.r, next->color.r, t);
            color.g = MixChannel(object.color.g, next->color.g, t);
            color.b = MixChannel(object.color.b, next->color.b, t);
            color.a = MixChannel(object.color.a, next->color.a, t);
        }
    }

    SamAnimMatrix centre;
    centre.m02 = static_cast<float>(image.width) / 2.0f;
    centre.m12 = static_cast<float>(image.height) / 2.0f;
    // Acts from right to left: the shift by half the size, then the image's own transform, then
    // the object's matrix. The offset of the result is therefore where the centre of the image
    // lands; for a 40 by 20 image that nothing else moves it is (20, 10).
    info.matrix = matrix * image.transform * centre;
    info.color = color;
    ++sIterationIndex;
    return true;
}

// Returns how many definitions were dropped. One image on the texture is enough to drop a whole
// definition, including its images on other textures; handlers with its key no longer find it.
std::size_t UnloadMainDefsDrawingFrom(const engine::Texture2D* texture)
{
    if (spMainDefCache == nullptr || texture == nullptr)
        return 0;
    SamAnimSpriteStore* store = SamAnimSpriteStore::GetInstance();
    std::size_t unloaded = 0;
    for (auto entry = spMainDefCache->begin(); entry != spMainDefCache->end();)
    {
        std::vector<SamAnimImage>& images = entry->second.images;
        const bool draws = std::any_of(images.begin(), images.end(), [texture](const SamAnimImage& image) {
            return image.sprite != nullptr && image.sprite->mpTexture == texture;
        });
        if (!draws)
        {
            ++entry;
            continue;
        }
        // Every sprite goes back to the store before the entry is erased, since the pointers are
        // kept in the entry's own images.
        for (SamAnimImage& image : images)
            store->ReleaseSprite(image.sprite);
        // erase gives the following entry, so this branch must not advance the iterator as well.
        entry = spMainDefCache->erase(entry);
        ++unloaded;
    }
    return unloaded;
}

void UnloadAllMainDefs()
{
    delete spMainDefCache;
    // Set to null so that lookups find nothing and the next GetMainDefCache call makes a new map.
    // References taken from the old one end here.
    spMainDefCache = nullptr;
}

} // namespace SamAnim
