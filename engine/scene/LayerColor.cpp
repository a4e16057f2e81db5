/*
 * Fills a rectangle with one flat colour through a custom render command. The factories and init
 * variants end in the three-argument initWithColor, which sets blending, colour, size and shader.
 * Colour and size are held as two four-corner arrays, refreshed by updateColor and setContentSize.
 * When drawing, the corners are transformed on the CPU into a third array, and onDraw, run from
 * the queued command, passes that array and the colours to OpenGL.
 */
#include "scene/LayerColor.h"

#include "base/Log.h"
#include "director/Director.h"
#include "math/Vec4.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/OpenGL.h"
#include "renderer/Renderer.h"

#include <new>

namespace engine {

LayerColor* LayerColor::create()
{
    auto* layer = new (std::nothrow) LayerColor();
    if (layer != nullptr && layer->init())
    {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    auto* layer = new (std::nothrow) LayerColor();
    if (layer != nullptr && layer->initWithColor(color, width, height))
    {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color)
{
    auto* layer = new (std::nothrow) LayerColor();
    if (layer == nullptr)
        return nullptr;
    layer->initWithColor(color);
    layer->autorelease();
    return layer;
}

LayerColor::LayerColor() : _blendFunc(BlendFunc::ALPHA_PREMULTIPLIED)
{
}

LayerColor::~LayerColor() = default;

std::string LayerColor::getDescription() const
{
    return formatToString("<LayerColor | Tag = %d>", _tag);
}

bool LayerColor::init()
{
    Director* director = Director::getInstance();
    const Size window = director != nullptr ? director->getWinSize() : Size::ZERO;
    return initWithColor(Color4B(0, 0, 0, 0), window.width, window.height);
}

bool LayerColor::initWithColor(const Color4B& color)
{
    Director* director = Director::getInstance();
    const Size window = director != nullptr ? director->getWinSize() : Size::ZERO;
    initWithColor(color, window.width, window.height);
    return true;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    if (!Layer::init())
        return false;
    // Replaces the constructor's premultiplied mode, because updateColor leaves red, green and
    // blue unmultiplied by alpha.
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // Both pairs are written directly, and before updateColor, which reads the displayed values.
    _displayedColor = _realColor = Color3B(color.r, color.g, color.b);
    _displayedOpacity = _realOpacity = color.a;
    // setContentSize writes just the components that depend on the size; the rest rely on being
    // zeroed here.
    for (Vec2& corner : _squareVertices)
        corner = Vec2::ZERO;
    // A virtual call: a subclass override runs here, so the fields it reads must be set before
    // this method is entered.
    updateColor();
    setContentSize(Size(width, height));
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
    return true;
}

void LayerColor::setContentSize(const Size& contentSize)
{
    // A 200 by 100 layer gets (0, 0), (200, 0), (0, 100), (200, 100), the order the triangle strip
    // in onDraw needs.
    _squareVertices[1].x = contentSize.width;
    _squareVertices[2].y = contentSize.height;
    _squareVertices[3] = Vec2(contentSize.width, contentSize.height);
    Layer::setContentSize(contentSize);
}

void LayerColor::changeHeight(float height)
{
    setContentSize(Size(_contentSize.width, height));
}

void LayerColor::changeWidth(float width)
{
    setContentSize(Size(width, _contentSize.height));
}

void LayerColor::changeWidthAndHeight(float width, float height)
{
    setContentSize(Size(width, height));
}

void LayerColor::updateColor()
{
    const Color4F color(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f,
                        _displayedColor.b / 255.0f, _displayedOpacity / 255.0f);
    for (Color4F& corner : _squareColors)
        corner = color;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, bool transformUpdated)
{
    _customCommand.init(_globalZOrder);
    // The command is a member and the lambda captures this, so the layer must stay alive until the
    // command has run. The matrix is copied into the lambda.
    _customCommand.func = [this, transform, transformUpdated]() { onDraw(transform, transformUpdated); };
    renderer->addCommand(&_customCommand);

    // onDraw reads these corners when the command runs, so the loop must have finished by then.
    for (int i = 0; i < 4; ++i)
    {
        Vec4 corner;
        _modelViewTransform.transformVector4(
            Vec4(_squareVertices[i].x, _squareVertices[i].y, _positionZ, 1.0f), &corner);
        // For an affine matrix w stays 1 and the division changes nothing.
        _noMVPVertices[i] = Vec3(corner.x / corner.w, corner.y / corner.w, corner.z / corner.w);
    }
}

void LayerColor::onDraw(const Mat4& transform, bool)
{
    // Without a program nothing is drawn or counted.
    GLProgram* program = getGLProgram();
    if (program == nullptr)
        return;
    program->use();
    program->setUniformsForBuiltins(transform);

    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_COLOR);
    // Client-side arrays: no array buffer may stay bound from the quad batch.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, _noMVPVertices);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, _squareColors);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    // Four corners make two triangles that share the edge between corners 1 and 2.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(4);
}

} // namespace engine
