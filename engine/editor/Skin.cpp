/*
 * Draws a sprite that follows a bone of an armature and not its parent node. setSkinData caches
 * the skin's own transform, updateArmatureTransform combines it with the bone's, and
 * updateTransform turns the result into the quad's corners. draw then queues that quad. The matrix
 * is refreshed only when updateArmatureTransform runs, so it must run after the bone moves and
 * before updateTransform.
 */
#include "editor/Skin.h"

#include "director/Director.h"
#include "editor/Armature.h"
#include "editor/Bone.h"
#include "math/AffineTransform.h"
#include "renderer/Renderer.h"
#include "renderer/TextureAtlas.h"
#include "scene/SpriteFrameCache.h"
#include "textures/Texture2D.h"

#include <new>

namespace editor {

namespace {

constexpr float RADIANS_TO_DEGREES = 57.29578f;

} // namespace

Skin* Skin::create()
{
    auto* skin = new (std::nothrow) Skin();
    if (skin != nullptr && skin->init())
    {
        skin->autorelease();
        return skin;
    }
    // Reached when allocation or init failed; the object was not autoreleased yet, so it is
    // deleted directly, and deleting null does nothing.
    delete skin;
    return nullptr;
}

Skin* Skin::createWithSpriteFrameName(const std::string& name)
{
    auto* skin = new (std::nothrow) Skin();
    if (skin != nullptr && skin->initWithSpriteFrameName(name))
    {
        skin->autorelease();
        return skin;
    }
    delete skin;
    return nullptr;
}

// A name missing from the frame cache makes this return false, yet the name is recorded either
// way.
bool Skin::initWithSpriteFrameName(const std::string& name)
{
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    const bool result = frame != nullptr && initWithSpriteFrame(frame);
    _displayName = name;
    return result;
}

bool Skin::initWithFile(const std::string& filename)
{
    const bool result = Sprite::initWithFile(filename);
    _displayName = filename;
    return result;
}

void Skin::setSkinData(const BaseData& data)
{
    _skinData.copy(&data);
    setScaleX(data.scaleX);
    setScaleY(data.scaleY);
    // Radians to degrees; the y skew turns the other way in nodes.
    setRotationSkewX(data.skewX * RADIANS_TO_DEGREES);
    setRotationSkewY(data.skewY * -RADIANS_TO_DEGREES);
    setPosition(data.x, data.y);
    // Must follow the setters above, since it captures the matrix they produce; the combined
    // matrix is then rebuilt from this copy.
    _skinTransform = getNodeToParentTransform();
    updateArmatureTransform();
}

// Stores the bone only; the combined matrix still reflects the previous one until
// updateArmatureTransform runs.
void Skin::setBone(Bone* bone)
{
    _bone = bone;
}

void Skin::updateArmatureTransform()
{
    // Without a bone the last matrix stays in place.
    if (_bone == nullptr)
        return;
    _nodeToParentMatrix = engine::transformConcat(_bone->getNodeToArmatureTransform(), _skinTransform);
}

void Skin::updateTransform()
{
    if (_visible)
    {
        const float* m = _nodeToParentMatrix.m;
        const float x1 = _offsetPosition.x;
        const float y1 = _offsetPosition.y;
        const float x2 = x1 + _rect.size.width;
        const float y2 = y1 + _rect.size.height;
        auto corner = [&](float x, float y) {
            // The matrix is column-major: m[0], m[1] hold the x axis, m[4], m[5] the y axis and
            // m[12], m[13] the translation. With no rotation, scale 2 and translation (10, 5), the
            // point (3, 4) lands at (16, 13). Depth comes from the node, not the matrix.
            return engine::Vec3(m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13], _positionZ);
        };
        _quad.bl.position = corner(x1, y1);
        _quad.br.position = corner(x2, y1);
        _quad.tl.position = corner(x1, y2);
        _quad.tr.position = corner(x2, y2);
    }
    else
    {
        // All corners on one point give the quad no area, so a hidden skin shows nothing though
        // its quad is still written to the atlas.
        _quad.bl.position = _quad.br.position = _quad.tl.position = _quad.tr.position =
            engine::Vec3(0.0f, 0.0f, 0.0f);
    }

    if (_textureAtlas != nullptr)
        _textureAtlas->updateQuad(_quad, _textureAtlas->getTotalQuads());
}

// Ignores the transform passed in and takes the top of the model-view stack, because the quad's
// corners already include the skin and bone transforms.
void Skin::draw(engine::Renderer* renderer, const engine::Mat4& /*transform*/, bool /*transformUpdated*/)
{
    const engine::Mat4 modelView =
        engine::Director::getInstance()->getMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _quadCommand.init(_globalZOrder, _texture != nullptr ? _texture->getName() : 0,
                      getGLProgramState(), _blendFunc, &_quad, 1, modelView);
    // The renderer receives the address of the command, which in turn was given the address of
    // `_quad`; both are members, so they outlast this call.
    renderer->addCommand(&_quadCommand);
}

// Goes through the armature and not the parent chain; without a bone or an armature the combined
// matrix alone counts.
engine::Mat4 Skin::getNodeToWorldTransform() const
{
    const engine::Mat4 armatureToWorld =
        _bone != nullptr && _bone->getArmature() != nullptr
            ? _bone->getArmature()->getNodeToWorldTransform()
            : engine::Mat4::IDENTITY;
    return engine::transformConcat(armatureToWorld, _nodeToParentMatrix);
}

} // namespace editor
