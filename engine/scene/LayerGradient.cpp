/*
 * Turns the flat layer into a gradient by giving each corner its own mix of the start and end
 * colours, which OpenGL interpolates across the rectangle. Drawing is inherited; the work is in
 * updateColor, which rewrites the corner colours. The setters store one parameter and call it at
 * once.
 */
#include "scene/LayerGradient.h"

#include "base/Log.h"
#include "director/Director.h"

#include <cmath>
#include <new>

namespace engine {

LayerGradient* LayerGradient::create()
{
    auto* layer = new (std::nothrow) LayerGradient();
    if (layer != nullptr && layer->init())
    {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end)
{
    return create(start, end, Vec2(0.0f, -1.0f));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector)
{
    auto* layer = new (std::nothrow) LayerGradient();
    if (layer == nullptr)
        return nullptr;
    layer->initWithColor(start, end, vector);
    layer->autorelease();
    return layer;
}

LayerGradient::~LayerGradient() = default;

std::string LayerGradient::getDescription() const
{
    return formatToString("<LayerGradient | Tag = %d>", _tag);
}

bool LayerGradient::init()
{
    initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255));
    return true;
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end)
{
    initWithColor(start, end, Vec2(0.0f, -1.0f));
    return true;
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector)
{
    // The gradient fields come first because the base initWithColor at the end calls the virtual
    // updateColor, which reads them.
    _endColor = Color3B(end.r, end.g, end.b);
    _endOpacity = end.a;
    _startOpacity = start.a;
    _alongVector = vector;
    _compressedInterpolation = true;
    Director* director = Director::getInstance();
    const Size window = director != nullptr ? director->getWinSize() : Size::ZERO;
    // The node's own opacity starts at 255 and the start alpha stays in _startOpacity; passing it
    // here too would apply it twice.
    LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255), window.width, window.height);
    return true;
}

void LayerGradient::updateColor()
{
    // Fills the corners with the solid colour, which is what remains when the vector is zero.
    LayerColor::updateColor();

    const float h = std::sqrt(_alongVector.x * _alongVector.x + _alongVector.y * _alongVector.y);
    if (h == 0.0f)
        return;

    const float c = 1.4142135f;
    Vec2 u(_alongVector.x / h, _alongVector.y / h);
    // Scales u until |x| + |y| equals c, so the mix reaches 0 and 1 at opposite corners. (0, -1)
    // becomes (0, -1.414), while a 45-degree diagonal is unchanged.
    if (_compressedInterpolation)
    {
        const float stretch = c / (std::fabs(u.x) + std::fabs(u.y));
        u = Vec2(u.x * stretch, u.y * stretch);
    }

    // The node's opacity scales both ends: at 128, a start opacity of 200 gives an alpha of about
    // 0.39.
    const float opacity = _displayedOpacity / 255.0f;
    const Color4F start(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f,
                        _displayedColor.b / 255.0f, _startOpacity * opacity / 255.0f);
    const Color4F end(_endColor.r / 255.0f, _endColor.g / 255.0f, _endColor.b / 255.0f,
                      _endOpacity * opacity / 255.0f);

    // Share of the start colour per corner. For (0, -1) the bottom pair gets 0 and the top pair 1;
    // without the stretch they get about 0.15 and 0.85.
    const float twoC = 2.828427f;
    const float t[4] = {(c + u.x + u.y) / twoC, (c - u.x + u.y) / twoC, (c + u.x - u.y) / twoC,
                        (c - u.x - u.y) / twoC};
    for (int i = 0; i < 4; ++i)
    {
        _squareColors[i] = Color4F(end.r + (start.r - end.r) * t[i], end.g + (start.g - end.g) * t[i],
                                   end.b + (start.b - end.b) * t[i], end.a + (start.a - end.a) * t[i]);
    }
}

void LayerGradient::setEndColor(const Color3B& color)
{
    _endColor = color;
    updateColor();
}

void LayerGradient::setStartOpacity(std::uint8_t opacity)
{
    _startOpacity = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(std::uint8_t opacity)
{
    _endOpacity = opacity;
    updateColor();
}

// Only the direction counts, as updateColor normalises it: (0, -5) looks the same as (0, -1).
void LayerGradient::setVector(const Vec2& vector)
{
    _alongVector = vector;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compressed)
{
    _compressedInterpolation = compressed;
    updateColor();
}

} // namespace engine
