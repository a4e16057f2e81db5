#pragma once

#include "Foundation/SamAnimCore.h"

#include "math/Size.h"
#include "math/Vec2.h"
#include "scene/Node.h"
#include "text/Color4B.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class QuadCommand;
struct TexturedQuad;
}

namespace SamAnim {

struct SamAnimSprite;

// Where one sprite was drawn in a frame, in the node's pixels.
struct SamAnimTransformation
{
    engine::Vec2 bottomLeft;
    engine::Vec2 topLeft;
    engine::Vec2 topRight;
    engine::Vec2 bottomRight;
    engine::Size size; // top-right minus bottom-left
};

// Shows a key-frame animation file and plays its labelled sections. Two key colours of the
// animation (pure green and pure blue) are painted with colours of the caller's choice.
class SamAnimNode : public engine::Node
{
public:
    using SectionEndCallback = std::function<void()>;
    // The list is null when the sprite was not drawn in the frame.
    using SpriteTransformCallback =
        std::function<void(const std::string& spriteName, const std::vector<SamAnimTransformation>* drawn)>;

    // Null (after a message box) when the file cannot be loaded. The id and listener have no
    // effect; callers pass 0 and null.
    static SamAnimNode* Create(const std::string& path, int id = 0, void* listener = nullptr);

    ~SamAnimNode() override;

    // False when nothing is loaded, the label is empty or the file has no such label; the node
    // then draws nothing until a known section is played.
    bool PlaySection(const std::string& label, bool loop);
    // The callback replaces any earlier one and stays stored after it has run.
    bool PlaySectionWithCallback(const std::string& label, SectionEndCallback callback, bool loop);
    bool PlaySectionOnceAndRemove(const std::string& label);
    void Pause() { miPlayState = kPaused; }
    void Resume() { miPlayState = kPlaying; }
    bool HasSection(const std::string& label) const;
    int GetCurrentFrame() const { return static_cast<int>(mHandler.currentFrame); }
    const std::string& GetCurrentSectionName() const { return mHandler.labelName; }
    int GetPlayState() const { return miPlayState; }

    void SetFlipX(bool flip) { mbFlipX = flip; }
    bool IsFlipX() const { return mbFlipX; }
    // Colours as 0xBBGGRR, red in the low byte.
    void SetColor(std::uint32_t bgr);
    void SetBlueKeyColor(std::uint32_t bgr);
    bool UsesGreenKey() const { return mbUsesGreenKey; }
    bool UsesBlueKey() const { return mbUsesBlueKey; }

    void SetSpriteTransformCallback(const std::string& spriteName, SpriteTransformCallback callback);
    // Draws the first stored sprite whose name ends with `spriteName` with the picture of `newFile`.
    void ReplaceSprite(const std::string& spriteName, const std::string& newFile);
    // The next update does not move the animation (it follows a long frame).
    void SkipNextAdvance() { mbSkipNextAdvance = true; }

    void update(float dt) override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, bool transformUpdated) override;
    using Node::draw;

    const SamAnimHandler& GetHandler() const { return mHandler; }
    std::size_t GetPoolSize() const { return mQuads.size(); }

    engine::Color4B mGreenKeyColor; // painted where the animation is pure green
    engine::Color4B mBlueKeyColor;  // painted where the animation is pure blue

private:
    static constexpr int kNotLoaded = -1;
    static constexpr int kLoaded = 0;
    static constexpr int kPlaying = 1;
    static constexpr int kPaused = 2;

    SamAnimNode() = default;
    bool InitWithFile(const std::string& path);
    void GrowPools(std::size_t count);

    SamAnimHandler mHandler;
    std::int32_t miPlayState = kNotLoaded;
    bool mbLoop = false;
    bool mbRemoveWhenFinished = false;
    bool mbSkipNextAdvance = false;
    bool mbFlipX = false;
    bool mbUsesGreenKey = false;
    bool mbUsesBlueKey = false;
    SectionEndCallback mSectionEndCallback;
    std::unordered_map<std::string, SpriteTransformCallback> mSpriteTransformCallbacks;
    // Per sprite name, what this draw recorded; kept so that drawing reuses the storage.
    std::unordered_map<std::string, std::vector<SamAnimTransformation>> mDrawnTransformations;
    std::map<SamAnimSprite*, SamAnimSprite*> mReplacements; // replaced -> replacement (ours)
    std::vector<std::unique_ptr<engine::QuadCommand>> mCommands;
    std::vector<std::unique_ptr<engine::TexturedQuad>> mQuads;
    engine::GLProgramState* mpProgramState = nullptr; // the extra reference
    int miId = 0;
    void* mpListener = nullptr;
};

} // namespace SamAnim
