/*
 * Turns a percentage into a short list of textured vertices cut out of a retained sprite's quad,
 * and draws that list from client memory. Shapes are computed in a unit square, (0,0) being the
 * quad's bottom left and (1,1) its top right, and setVertex maps each point onto the quad. Only a
 * percentage change rebuilds the shape; changing type, direction or sprite just empties the list,
 * and an empty list draws nothing. The entry count has to suit type and direction, since onDraw
 * picks its primitives from those.
 */
#include "scene/ProgressTimer.h"

#include "base/Macros.h"
#include "director/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/Sprite.h"
#include "textures/Texture2D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <new>

namespace engine {

namespace {

constexpr float PI = 3.14159265358979f;
// Corners clockwise from the top right, read as bit pairs.
constexpr unsigned CORNER_BITS = 0x4b;

Vec2 lerp(const Vec2& p, const Vec2& q, float t)
{
    return p * (1.0f - t) + q * t;
}

float clamp01(float value)
{
    return std::min(std::max(value, 0.0f), 1.0f);
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    ENGINE_ASSERT(sprite != nullptr && "a progress timer shows a sprite");
    auto* timer = new (std::nothrow) ProgressTimer();
    if (timer == nullptr)
        return nullptr;
    timer->initWithSprite(sprite);
    timer->autorelease();
    return timer;
}

ProgressTimer::~ProgressTimer()
{
    safeRelease(_sprite);
}

bool ProgressTimer::initWithSprite(Sprite* sprite)
{
    // On a fresh node this returns early, the percentage being 0 already, so nothing is drawn
    // until a different percentage arrives.
    setPercentage(0.0f);
    _vertexData.clear();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _type = Type::RADIAL;
    _reverseDirection = false;
    setMidpoint(Vec2(0.5f, 0.5f));
    _barChangeRate = Vec2(1.0f, 1.0f);
    setSprite(sprite);
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

// The raw argument is compared with the stored, clamped value: 150 sent to a timer at 100 is
// clamped and rebuilds the same shape. Sending the stored percentage again rebuilds nothing, even
// after setType has emptied the list.
void ProgressTimer::setPercentage(float percentage)
{
    if (percentage == _percentage)
        return;
    _percentage = std::min(std::max(percentage, 0.0f), 100.0f);
    updateProgress();
}

void ProgressTimer::setType(Type type)
{
    if (type == _type)
        return;
    _vertexData.clear();
    _type = type;
}

void ProgressTimer::setMidpoint(const Vec2& point)
{
    _midpoint = Vec2(clamp01(point.x), clamp01(point.y));
}

void ProgressTimer::setReverseDirection(bool reverse)
{
    if (reverse == _reverseDirection)
        return;
    // The bar's entry count depends on the direction.
    _vertexData.clear();
    _reverseDirection = reverse;
}

void ProgressTimer::setSprite(Sprite* sprite)
{
    ENGINE_ASSERT(sprite != nullptr && "a progress timer shows a sprite");
    if (sprite == _sprite)
        return;
    // Retained before the old one is released, in case the old sprite held the last reference to
    // it.
    sprite->retain();
    safeRelease(_sprite);
    _sprite = sprite;
    setContentSize(_sprite->getContentSize());
    _vertexData.clear();
}

void ProgressTimer::setAnchorPoint(const Vec2& anchorPoint)
{
    Node::setAnchorPoint(anchorPoint);
}

std::uint8_t ProgressTimer::getOpacity() const
{
    return _sprite->getOpacity();
}

void ProgressTimer::setOpacity(std::uint8_t opacity)
{
    // The sprite changes first, because updateColor copies the colour out of its quad.
    _sprite->setOpacity(opacity);
    updateColor();
}

const Color3B& ProgressTimer::getColor() const
{
    return _sprite->getColor();
}

void ProgressTimer::setColor(const Color3B& color)
{
    _sprite->setColor(color);
    updateColor();
}

// One corner serves for all vertices, as Sprite::updateColor gives its four corners the same
// colour.
void ProgressTimer::updateColor()
{
    if (_sprite == nullptr || _vertexData.empty())
        return;
    const Color4B color = _sprite->getQuad().tl.color;
    for (DrawVertex& vertex : _vertexData)
        vertex.color = color;
}

// Interpolates between the bottom left and top right corners. They are corners, not a smaller and
// a larger value: a flipped sprite reverses a pair, and the result follows.
Tex2F ProgressTimer::textureCoordFromAlphaPoint(Vec2 alpha) const
{
    if (_sprite == nullptr)
        return Tex2F();
    const TexturedQuad& quad = _sprite->getQuad();
    const Vec2 min(quad.bl.texCoord.u, quad.bl.texCoord.v);
    const Vec2 max(quad.tr.texCoord.u, quad.tr.texCoord.v);
    // In a rotated frame u runs along the sprite's height and v along its width. The bottom right,
    // (1,0), becomes (0,1): u from the bottom left, v from the top right.
    if (_sprite->isTextureRectRotated())
        std::swap(alpha.x, alpha.y);
    return Tex2F{min.x * (1.0f - alpha.x) + max.x * alpha.x,
                 min.y * (1.0f - alpha.y) + max.y * alpha.y};
}

Vec2 ProgressTimer::vertexFromAlphaPoint(const Vec2& alpha) const
{
    if (_sprite == nullptr)
        return Vec2();
    const TexturedQuad& quad = _sprite->getQuad();
    const Vec2 min(quad.bl.position.x, quad.bl.position.y);
    const Vec2 max(quad.tr.position.x, quad.tr.position.y);
    return Vec2(min.x * (1.0f - alpha.x) + max.x * alpha.x,
                min.y * (1.0f - alpha.y) + max.y * alpha.y);
}

// The index must lie inside _vertexData and is not checked. The colour is not written here, so new
// entries also need updateColor.
void ProgressTimer::setVertex(int index, const Vec2& alpha)
{
    DrawVertex& vertex = _vertexData[static_cast<std::size_t>(index)];
    vertex.texCoord = textureCoordFromAlphaPoint(alpha);
    const Vec2 position = vertexFromAlphaPoint(alpha);
    vertex.x = position.x;
    vertex.y = position.y;
}

// Corner i sits in bits 2i+1 (x) and 2i (y), which gives (1,1), (1,0), (0,0), (0,1). Reversed, the
// pairs are read from the top down: (0,1), (0,0), (1,0), (1,1), counter-clockwise from the top
// left.
Vec2 ProgressTimer::boundaryTexCoord(int index) const
{
    if (index < 0 || index > 3)
        return Vec2();
    const auto bit = [](unsigned position) {
        return static_cast<float>((CORNER_BITS >> position) & 1u);
    };
    const auto i = static_cast<unsigned>(index);
    if (_reverseDirection)
        return Vec2(bit(7 - 2 * i), bit(6 - 2 * i));
    return Vec2(bit(2 * i + 1), bit(2 * i));
}

void ProgressTimer::updateProgress()
{
    switch (_type)
    {
    case Type::RADIAL:
        updateRadial();
        break;
    case Type::BAR:
        updateBar();
        break;
    }
}

void ProgressTimer::updateRadial()
{
    if (_sprite == nullptr)
        return;

    const float alpha = _percentage / 100.0f;
    // The rotation is counter-clockwise, hence 1 - alpha for a clockwise sweep: 25% turns the top
    // point by 270 degrees, to 3 o'clock.
    const float angle = 2.0f * PI * (_reverseDirection ? alpha : 1.0f - alpha);
    const Vec2 top(_midpoint.x, 1.0f);
    const Vec2 percentagePoint = top.rotateByAngle(_midpoint, angle);

    Vec2 hit = top;
    int corners = 0;
    if (alpha == 1.0f)
    {
        corners = 4;
    }
    else if (alpha != 0.0f)
    {
        // Finds the nearest edge ahead of the midpoint; its index is also the number of corners
        // already swept. At 25% around the centre that is edge 1, the right side, met at (1, 0.5),
        // with corner 0 behind it.
        float minT = FLT_MAX;
        for (int i = 0; i <= 4; ++i)
        {
            Vec2 edgeA = boundaryTexCoord(i % 4);
            Vec2 edgeB = boundaryTexCoord((i + 3) % 4);
            // The top edge is split at 12 o'clock: its right part comes first, its left last.
            if (i == 0)
                edgeB = lerp(edgeA, edgeB, 1.0f - _midpoint.x);
            else if (i == 4)
                edgeA = lerp(edgeA, edgeB, 1.0f - _midpoint.x);

            float s = 0.0f;
            float t = 0.0f;
            if (!Vec2::isLineIntersect(edgeA, edgeB, _midpoint, percentagePoint, &s, &t))
                continue;
            // Both halves of the top edge lie on one line, so only s tells which of them is
            // crossed.
            if ((i == 0 || i == 4) && !(s >= 0.0f && s <= 1.0f))
                continue;
            if (t >= 0.0f && t < minT)
            {
                minT = t;
                corners = i;
            }
        }
        hit = _midpoint + (percentagePoint - _midpoint) * minT;
    }

    // Midpoint, top point and hit come on top of the corners: 25% around the centre makes 4
    // entries, a full circle 7.
    const std::size_t count = static_cast<std::size_t>(corners) + 3;
    const bool rebuild = count != _vertexData.size();
    if (rebuild)
        _vertexData.assign(count, DrawVertex());
    updateColor();
    if (rebuild)
    {
        setVertex(0, _midpoint);
        setVertex(1, top);
        for (int i = 0; i < corners; ++i)
            setVertex(i + 2, boundaryTexCoord(i));
    }
    setVertex(static_cast<int>(count) - 1, hit);
}

void ProgressTimer::updateBar()
{
    if (_sprite == nullptr)
        return;

    const float alpha = _percentage / 100.0f;
    // Half the bar's extent per axis. At 50% it is 0.25 for rate 1 and 0.5, the full side, for
    // rate 0. Around a midpoint of 0 the first spans -0.25 to 0.25 and is shifted to 0 to 0.5.
    const Vec2 offset = Vec2((1.0f - _barChangeRate.x) + alpha * _barChangeRate.x,
                             (1.0f - _barChangeRate.y) + alpha * _barChangeRate.y) *
                        0.5f;
    Vec2 min = _midpoint - offset;
    Vec2 max = _midpoint + offset;
    // Past an edge the bar is shifted back inside rather than cut.
    if (min.x < 0.0f)
    {
        max.x -= min.x;
        min.x = 0.0f;
    }
    if (max.x > 1.0f)
    {
        min.x -= max.x - 1.0f;
        max.x = 1.0f;
    }
    if (min.y < 0.0f)
    {
        max.y -= min.y;
        min.y = 0.0f;
    }
    if (max.y > 1.0f)
    {
        min.y -= max.y - 1.0f;
        max.y = 1.0f;
    }

    if (!_reverseDirection)
    {
        // Testing for empty is enough: a change of type or direction clears the list, so a filled
        // one already has this branch's size.
        if (_vertexData.empty())
            _vertexData.assign(4, DrawVertex());
        setVertex(0, Vec2(min.x, max.y));
        setVertex(1, Vec2(min.x, min.y));
        setVertex(2, Vec2(max.x, max.y));
        setVertex(3, Vec2(max.x, min.y));
    }
    else
    {
        if (_vertexData.empty())
        {
            _vertexData.assign(8, DrawVertex());
            setVertex(0, Vec2(0.0f, 1.0f));
            setVertex(1, Vec2(0.0f, 0.0f));
            setVertex(6, Vec2(1.0f, 1.0f));
            setVertex(7, Vec2(1.0f, 0.0f));
        }
        setVertex(2, Vec2(min.x, max.y));
        setVertex(3, Vec2(min.x, min.y));
        setVertex(4, Vec2(max.x, max.y));
        setVertex(5, Vec2(max.x, min.y));
    }
    updateColor();
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, bool)
{
    if (_vertexData.empty() || _sprite == nullptr)
        return;
    // The lambda copies transform, since the reference may be gone when the command runs. The
    // command is a member passed by address, so the node has to live until then.
    _customCommand.init(_globalZOrder);
    _customCommand.func = [this, transform]() { onDraw(transform); };
    renderer->addCommand(&_customCommand);
}

void ProgressTimer::onDraw(const Mat4& transform)
{
    GLProgram* program = getGLProgram();
    program->use();
    program->setUniformsForBuiltins(transform);

    const BlendFunc& blend = _sprite->getBlendFunc();
    GL::blendFunc(blend.src, blend.dst);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    GL::bindTexture2D(_sprite->getTexture() != nullptr ? _sprite->getTexture()->getName() : 0);

    // The vertices live in client memory, not in the renderer's buffers.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // With no buffer bound, GL takes these pointers as memory addresses and reads them at the draw
    // call, so the vector must not change in between.
    const auto* base = reinterpret_cast<const char*>(_vertexData.data());
    constexpr GLsizei stride = sizeof(DrawVertex);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(DrawVertex, x));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(DrawVertex, texCoord));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(DrawVertex, color));

    const auto count = static_cast<GLsizei>(_vertexData.size());
    int drawCalls = 0;
    if (_type == Type::RADIAL)
    {
        glDrawArrays(GL_TRIANGLE_FAN, 0, count);
        drawCalls = 1;
    }
    else if (_type == Type::BAR)
    {
        if (!_reverseDirection)
        {
            glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
            drawCalls = 1;
        }
        else
        {
            // Two strips, entries 0 to 3 and 4 to 7; a single strip would also fill the bar
            // between them.
            glDrawArrays(GL_TRIANGLE_STRIP, 0, count / 2);
            glDrawArrays(GL_TRIANGLE_STRIP, 4, count / 2);
            drawCalls = 2;
        }
    }
    if (drawCalls == 0)
        return;
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(drawCalls);
    renderer->addDrawnVertices(count);
}

} // namespace engine
