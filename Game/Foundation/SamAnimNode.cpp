/*
 * Plays the labelled sections of a cached animation definition and turns the current frame into
 * one textured quad per object. Loading fills a handler, which is a cursor over the shared
 * definition; playing a section moves that cursor to a label, update advances it, and draw walks
 * the interpolated objects and queues a render command for each. Nothing is drawn until a first
 * section has been played. Sprites belong to the sprite store, so replacements loaded here must be
 * handed back to it. The object iteration is shared by the whole process, so one walk must finish
 * before another starts.
 */
#include "Foundation/SamAnimNode.h"

#include "Foundation/SamAnimSprite.h"
#include "Foundation/SamAnimSpriteStore.h"

#include "data/FileUtils.h"
#include "director/Director.h"
#include "platform/MessageBox.h"
#include "renderer/BlendFunc.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/QuadCommand.h"
#include "renderer/Renderer.h"
#include "renderer/TexturedQuad.h"
#include "textures/Texture2D.h"

#include <cstdio>

namespace SamAnim {

namespace {

constexpr std::size_t kInitialPoolSize = 16;

// Factor between the engine's points and texture pixels; 1 when there is no director.
float ContentScaleFactor()
{
    engine::Director* director = engine::Director::getInstance();
    return director != nullptr ? director->getContentScaleFactor() : 1.0f;
}

// Unpacks red from the low byte: 0x3366FF gives red 255, green 102, blue 51. Alpha is fixed at
// 255, so the top byte is ignored.
engine::Color4B FromBgr(std::uint32_t bgr)
{
    return engine::Color4B(static_cast<std::uint8_t>(bgr & 0xFF), static_cast<std::uint8_t>((bgr >> 8) & 0xFF),
                           static_cast<std::uint8_t>((bgr >> 16) & 0xFF), 255);
}

void TransformVertex(engine::TexturedVertex& vertex, const SamAnimMatrix& m)
{
    // Both inputs are saved first, because position.x is overwritten before the new y is computed
    // from the old x.
    const float x = vertex.position.x;
    const float y = vertex.position.y;
    vertex.position.x = m.m00 * x + m.m01 * y + m.m02;
    vertex.position.y = m.m10 * x + m.m11 * y + m.m12;
}

// True when the stored name's last characters equal the wanted name's; a stored name shorter
// than the wanted one is compared whole.
bool NameEndsWith(const std::string& stored, const std::string& wanted)
{
    // For "hero_arm.png" and "arm.png" n is 7, so the last seven characters are compared and
    // match. When either name is empty, n is 0 and the result is true.
    const std::size_t n = std::min(stored.size(), wanted.size());
    return stored.compare(stored.size() - n, n, wanted, wanted.size() - n, n) == 0;
}

} // namespace

SamAnimNode* SamAnimNode::Create(const std::string& path, int id, void* listener)
{
    auto* node = new SamAnimNode();
    node->miId = id;
    node->mpListener = listener;
    // A node that fails to load was never handed to the autorelease pool, so it is deleted
    // directly.
    if (!node->InitWithFile(path))
    {
        delete node;
        return nullptr;
    }
    // The caller must retain the node or add it to a parent, or the pool frees it.
    node->autorelease();
    return node;
}

// Gives back what this node alone holds: its replacement sprites and its reference to the program
// state. The sprites they replaced stay in the store for other users.
SamAnimNode::~SamAnimNode()
{
    if (!mReplacements.empty())
    {
        SamAnimSpriteStore* store = SamAnimSpriteStore::GetInstance();
        for (auto& entry : mReplacements)
            store->ReleaseSprite(entry.second);
    }
    if (mpProgramState != nullptr)
        mpProgramState->release();
}

bool SamAnimNode::InitWithFile(const std::string& path)
{
    if (!Node::init())
        return false;
    mHandler = LoadHandler(path);
    if (!mHandler.valid)
    {
        char message[512];
        std::snprintf(message, sizeof message, "Can't load the SamAnim %s.", path.c_str());
        engine::showMessageBox(message, "Error");
        return false;
    }
    // The handler's size is in pixels while the content size is in points: a width of 200 at scale
    // 2 becomes 100. The draw method multiplies by the same scale to get the pixels back.
    const float scale = ContentScaleFactor();
    setContentSize(engine::Size(mHandler.width / scale, mHandler.height / scale));
    miPlayState = kLoaded;
    mbFlipX = false;
    mbLoop = false;
    mbRemoveWhenFinished = false;
    GrowPools(kInitialPoolSize);

    mpProgramState = engine::GLProgramState::getOrCreateWithGLProgramName(
        engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (mpProgramState != nullptr)
    {
        mpProgramState->retain();
        setGLProgramState(mpProgramState);
    }
    scheduleUpdate();
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));

    SamAnimObjDrawInfo info;
    // Looks for the two key colours among the objects of the handler's current frame, so that
    // callers can ask whether setting a key colour has a visible use there.
    BeginIterateAnimObjDrawInfo();
    while (IterateAnimObjDrawInfo(mHandler, info))
    {
        if (info.color.r == 0 && info.color.g == 255 && info.color.b == 0)
            mbUsesGreenKey = true;
        else if (info.color.r == 0 && info.color.g == 0 && info.color.b == 255)
            mbUsesBlueKey = true;
    }
    return true;
}

// Grows both pools together, so an index that is valid in one is valid in the other. The elements
// are held by pointer because commands already queued keep the addresses of their quads, and those
// must not move when the vectors reallocate.
void SamAnimNode::GrowPools(std::size_t count)
{
    while (mQuads.size() < count)
    {
        mQuads.push_back(std::make_unique<engine::TexturedQuad>());
        mCommands.push_back(std::make_unique<engine::QuadCommand>());
    }
}

bool SamAnimNode::PlaySection(const std::string& label, bool loop)
{
    if (miPlayState == kNotLoaded || label.empty())
        return false;
    if (!SelectLabel(mHandler, label))
        return false;
    miPlayState = kPlaying;
    mbLoop = loop;
    // Rewinds even when the same label is already playing, which is how update restarts a loop.
    mHandler.currentFrame = static_cast<float>(mHandler.firstFrame);
    return true;
}

bool SamAnimNode::PlaySectionWithCallback(const std::string& label, SectionEndCallback callback, bool loop)
{
    mSectionEndCallback = std::move(callback);
    return PlaySection(label, loop);
}

bool SamAnimNode::PlaySectionOnceAndRemove(const std::string& label)
{
    mbRemoveWhenFinished = true;
    return PlaySection(label, false);
}

bool SamAnimNode::HasSection(const std::string& label) const
{
    return HasLabel(mHandler, label);
}

void SamAnimNode::SetColor(std::uint32_t bgr)
{
    mGreenKeyColor = FromBgr(bgr);
}

void SamAnimNode::SetBlueKeyColor(std::uint32_t bgr)
{
    mBlueKeyColor = FromBgr(bgr);
}

void SamAnimNode::SetSpriteTransformCallback(const std::string& spriteName, SpriteTransformCallback callback)
{
    // The name must equal a sprite's whole stored file name, without directories, since draw looks
    // it up exactly.
    mSpriteTransformCallbacks[spriteName] = std::move(callback);
    // Creates the empty record list; draw records positions only for names already present in this
    // map.
    mDrawnTransformations[spriteName];
}

void SamAnimNode::ReplaceSprite(const std::string& spriteName, const std::string& newFile)
{
    SamAnimSpriteStore* store = SamAnimSpriteStore::GetInstance();
    SamAnimSprite* matched = nullptr;
    // The walk covers the whole store, in handle order, and stops at the first match.
    store->BeginSpriteWalk();
    for (SamAnimSprite* sprite = nullptr; store->NextSprite(sprite);)
    {
        if (NameEndsWith(sprite->msFileName, spriteName))
        {
            matched = sprite;
            break;
        }
    }
    if (matched == nullptr)
        return;
    // Loaded before the old replacement is released, so a failed load leaves the present picture
    // in place. The store uses only the last path component, so a frame of that name must already
    // be cached.
    SamAnimSprite* replacement = store->LoadSprite(engine::FileUtils::getInstance()->fullPathForFilename(newFile));
    if (replacement == nullptr)
        return;
    auto existing = mReplacements.find(matched);
    if (existing != mReplacements.end())
    {
        store->ReleaseSprite(existing->second);
        existing->second = replacement;
    }
    else
    {
        mReplacements.emplace(matched, replacement);
    }
}

void SamAnimNode::update(float dt)
{
    // Consumed on each update, even while paused, so a skip request never lingers until a later
    // resume.
    const bool skip = mbSkipNextAdvance;
    mbSkipNextAdvance = false;
    if (miPlayState != kPlaying)
        return;
    bool ended = false;
    AdvanceFrame(mHandler, skip ? 0.0f : dt, ended);
    if (!ended)
        return;
    // The new state is set before the callback runs, so a section that the callback starts is not
    // overwritten afterwards.
    if (mbLoop)
        PlaySection(mHandler.labelName, true);
    else
        miPlayState = kPaused;
    // Held by the scene graph only: the callback or the removal may release the node.
    retain();
    if (mSectionEndCallback)
    {
        // A copy, so the callback may replace itself.
        SectionEndCallback callback = mSectionEndCallback;
        callback();
    }
    if (mbRemoveWhenFinished)
        removeFromParentAndCleanup(true);
    // May destroy the node, so no member may be touched after this.
    release();
}

void SamAnimNode::draw(engine::Renderer* renderer, const engine::Mat4& transform, bool transformUpdated)
{
    if (miPlayState == kNotLoaded || miPlayState == kLoaded || !mHandler.valid)
        return;
    // Quads are built in pixels, so the size in points is scaled back up.
    const float scale = ContentScaleFactor();
    const float height = _contentSize.height * scale;
    const float width = _contentSize.width * scale;
    const bool reportTransforms = !mSpriteTransformCallbacks.empty();
    if (reportTransforms)
        for (auto& entry : mDrawnTransformations)
            entry.second.clear();

    const int opacity = getDisplayedOpacity();
    std::size_t used = 0;
    SamAnimObjDrawInfo info;
    BeginIterateAnimObjDrawInfo();
    while (IterateAnimObjDrawInfo(mHandler, info))
    {
        SamAnimSprite* sprite = info.sprite;
        if (sprite != nullptr && !mReplacements.empty())
        {
            // Replacements are keyed by the handle of the original sprite, so every object drawing
            // that sprite changes at once.
            auto replaced = mReplacements.find(sprite);
            if (replaced != mReplacements.end())
                sprite = replaced->second;
        }
        // Skipped objects take no pool entry; only drawn ones advance the count.
        if (sprite == nullptr || sprite->mpTexture == nullptr)
            continue;
        // Doubling, from 16 to 32 for example, relies on the pool never being empty, which loading
        // ensures.
        if (used == mQuads.size())
            GrowPools(mQuads.size() * 2);
        engine::TexturedQuad& quad = *mQuads[used];
        engine::QuadCommand& command = *mCommands[used];
        ++used;

        SamAnimMatrix matrix = info.matrix;
        // Measures the vertical offset from the opposite edge of the stage: at height 100, an
        // offset of 30 becomes 70.
        matrix.m12 = height - matrix.m12;
        // Works on a copy, because the sprite's own corners are shared by all objects that draw
        // it.
        quad = sprite->mCorners;
        TransformVertex(quad.tl, matrix);
        TransformVertex(quad.bl, matrix);
        TransformVertex(quad.tr, matrix);
        TransformVertex(quad.br, matrix);

        // Object alpha and node opacity multiply: 128 with opacity 128 gives 128 * 128 / 255 = 64.
        const engine::Color4B c(static_cast<std::uint8_t>(info.color.r), static_cast<std::uint8_t>(info.color.g),
                                static_cast<std::uint8_t>(info.color.b),
                                static_cast<std::uint8_t>(info.color.a * opacity / 255));
        engine::Color4B vertexColor;
        if (c.r == 0 && c.g == 255 && c.b == 0)
            vertexColor = mGreenKeyColor;
        else if (c.r == 0 && c.g == 0 && c.b == 255)
            vertexColor = mBlueKeyColor;
        else if (c.a == 255)
            vertexColor = c;
        else
            vertexColor = engine::Color4B(255, 255, 255, c.a); // a partly transparent part loses its tint
        quad.tl.color = quad.bl.color = quad.tr.color = quad.br.color = vertexColor;

        // Mirrors about the stage's vertical centre line: at width 200, x 30 becomes 170.
        if (mbFlipX)
        {
            quad.tl.position.x = width - quad.tl.position.x;
            quad.bl.position.x = width - quad.bl.position.x;
            quad.tr.position.x = width - quad.tr.position.x;
            quad.br.position.x = width - quad.br.position.x;
        }

        // The command refers to the pooled quad, so neither may be reused before the renderer has
        // processed this frame.
        command.init(_globalZOrder, sprite->mpTexture->getName(), mpProgramState,
                     engine::BlendFunc::ALPHA_NON_PREMULTIPLIED, &quad, 1, transform);
        renderer->addCommand(&command);

        if (reportTransforms)
        {
            auto drawn = mDrawnTransformations.find(sprite->msFileName);
            if (drawn != mDrawnTransformations.end())
            {
                // Taken after flipping, so in a mirrored node the left corners can lie to the
                // right and the width be negative.
                SamAnimTransformation where;
                where.bottomLeft = engine::Vec2(quad.bl.position.x, quad.bl.position.y);
                where.topLeft = engine::Vec2(quad.tl.position.x, quad.tl.position.y);
                where.topRight = engine::Vec2(quad.tr.position.x, quad.tr.position.y);
                where.bottomRight = engine::Vec2(quad.br.position.x, quad.br.position.y);
                where.size = engine::Size(where.topRight.x - where.bottomLeft.x, where.topRight.y - where.bottomLeft.y);
                drawn->second.push_back(where);
            }
        }
    }

    if (reportTransforms)
    {
        // Runs once all objects are queued. The callbacks must not add or remove entries in this
        // map while it is being walked, and the list they receive holds only until the next draw
        // clears it.
        for (auto& entry : mSpriteTransformCallbacks)
        {
            const std::vector<SamAnimTransformation>& drawn = mDrawnTransformations[entry.first];
            if (entry.second)
                entry.second(entry.first, drawn.empty() ? nullptr : &drawn);
        }
    }
}

} // namespace SamAnim
