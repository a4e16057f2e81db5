#pragma once

#include "scene/LayerColor.h"
#include "text/Color3B.h"

#include <cstdint>

namespace engine {

// A layer filled with a two-colour gradient along a direction. The start colour is the node's
// own colour; with the default vector (0, -1) the top edge shows it and the bottom edge the end
// colour. A zero vector leaves the layer one solid colour.
class LayerGradient : public LayerColor
{
public:
    // Opaque black to opaque black.
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);

    ~LayerGradient() override;

    std::string getDescription() const override;
    bool init() override;
    void updateColor() override;

    using LayerColor::initWithColor;
    bool initWithColor(const Color4B& start, const Color4B& end);
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);

    void setStartColor(const Color3B& color) { setColor(color); }
    const Color3B& getStartColor() const { return getColor(); }
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return _endColor; }
    void setStartOpacity(std::uint8_t opacity);
    std::uint8_t getStartOpacity() const { return _startOpacity; }
    void setEndOpacity(std::uint8_t opacity);
    std::uint8_t getEndOpacity() const { return _endOpacity; }
    void setVector(const Vec2& vector);
    const Vec2& getVector() const { return _alongVector; }
    // Stretches the gradient so that both colours reach the corners.
    void setCompressedInterpolation(bool compressed);
    bool isCompressedInterpolation() const { return _compressedInterpolation; }

protected:
    LayerGradient() = default;

    Color3B _startColor;
    Color3B _endColor;
    std::uint8_t _startOpacity = 255;
    std::uint8_t _endOpacity = 255;
    Vec2 _alongVector = Vec2(0.0f, -1.0f);
    bool _compressedInterpolation = true;
};

} // namespace engine
