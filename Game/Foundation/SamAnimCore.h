#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class Texture2D;
}

namespace SamAnim {

struct SamAnimSprite;

// A 2-D affine matrix; the third row is always 0, 0, 1.
struct SamAnimMatrix
{
    float m00 = 1.0f, m01 = 0.0f, m02 = 0.0f;
    float m10 = 0.0f, m11 = 1.0f, m12 = 0.0f;

    SamAnimMatrix operator*(const SamAnimMatrix& right) const;
};

struct SamAnimColor
{
    int r = 255, g = 255, b = 255, a = 255;
};

struct SamAnimImage
{
    SamAnimSprite* sprite = nullptr; // owned by the sprite store; null when no frame was loaded
    std::string name;
    int width = 0;
    int height = 0;
    SamAnimMatrix transform;
};

struct SamAnimObject
{
    int objectId = 0;
    int imageIndex = 0;
    SamAnimMatrix matrix;
    SamAnimColor color;
};

struct SamAnimLabel
{
    std::string name;
    int firstFrame = 0;
    int lastFrame = 0;
};

struct SamAnimBounds
{
    int x = 0, y = 0, width = 0, height = 0;
};

// The whole stage of one frame in ascending object id order, so any frame can be shown
// directly. Frames that change nothing share the stage of the frame before.
class SamAnimFrame
{
public:
    SamAnimFrame() : mObjects(std::make_shared<const std::vector<SamAnimObject>>()) {}
    explicit SamAnimFrame(std::shared_ptr<const std::vector<SamAnimObject>> objects) : mObjects(std::move(objects)) {}

    const std::vector<SamAnimObject>& objects() const { return *mObjects; }
    std::size_t size() const { return mObjects->size(); }
    const SamAnimObject& operator[](std::size_t index) const { return (*mObjects)[index]; }

private:
    std::shared_ptr<const std::vector<SamAnimObject>> mObjects;
};

struct SamAnimMainDef
{
    std::vector<SamAnimFrame> frames;
    int startFrame = 0;
    int endFrame = 0;
    int frameRate = 0;
    std::vector<SamAnimLabel> labels; // by first frame
    SamAnimBounds bounds;
    std::vector<SamAnimImage> images;
};

// One user's cursor over a cached definition; it holds only the key, so it must not outlive
// UnloadAllMainDefs.
struct SamAnimHandler
{
    std::string key;
    std::string labelName;
    int firstFrame = 0;
    int lastFrame = 0;
    float currentFrame = 0.0f;
    float frameRate = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool valid = false;
};

struct SamAnimObjDrawInfo
{
    SamAnimSprite* sprite = nullptr;
    SamAnimMatrix matrix;
    SamAnimColor color;
};

// Keyed by the path text, so two paths can never share an entry.
using MainDefCache = std::unordered_map<std::string, SamAnimMainDef>;

// The process-wide cache, made on first use.
MainDefCache& GetMainDefCache();

// Parses one file into the cache; false when it cannot be read or is empty. A bad magic,
// version or frame count stops the program.
bool LoadSamAnimMainDef(MainDefCache& cache, const std::string& path);
const SamAnimMainDef* FindOrLoadMainDef(MainDefCache& cache, const std::string& path);

SamAnimHandler LoadHandler(const std::string& path);
bool SelectLabel(SamAnimHandler& handler, const std::string& name);
bool HasLabel(const SamAnimHandler& handler, const std::string& name);
// Moves the current frame on by the frame rate; `ended` tells whether the label's last frame
// was reached.
void AdvanceFrame(SamAnimHandler& handler, float elapsedSeconds, bool& ended);

// The objects of the handler's current frame, interpolated toward the next frame. Only one
// iteration runs at a time in the process.
void BeginIterateAnimObjDrawInfo();
bool IterateAnimObjDrawInfo(const SamAnimHandler& handler, SamAnimObjDrawInfo& info);

// Forgets the cached definitions that draw from `texture`, and their sprites, so that the
// texture can leave memory; a later use loads the definition again. No node may be drawing one.
std::size_t UnloadMainDefsDrawingFrom(const engine::Texture2D* texture);
void UnloadAllMainDefs();

} // namespace SamAnim
