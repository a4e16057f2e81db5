#pragma once

#include "math/Vec2.h"
#include "renderer/CustomCommand.h"
#include "scene/DrawNode.h"
#include "scene/Node.h"

#include <cstdint>
#include <vector>

namespace engine {

class Sprite;

// Shows part of a sprite's image by a percentage: a pie slice swept clockwise from 12 o'clock
// around the midpoint (radial), or a rectangle growing from the midpoint (bar). The sprite is
// owned but is no child: the shape is built from its quad and drawn with one command.
class ProgressTimer : public Node
{
public:
    enum class Type : std::int32_t
    {
        RADIAL = 0,
        BAR = 1,
    };

    // `sprite` must not be null.
    static ProgressTimer* create(Sprite* sprite);

    ~ProgressTimer() override;

    bool initWithSprite(Sprite* sprite);

    // Clamped to 0..100; the shape is rebuilt at once.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    // The shape follows at the next percentage change.
    void setType(Type type);
    Type getType() const { return _type; }
    // Components clamped to 0..1; the shape follows at the next percentage change.
    void setMidpoint(const Vec2& point);
    const Vec2& getMidpoint() const { return _midpoint; }
    // Per axis, how far the bar's extent follows the percentage (1 fully, 0 always full).
    void setBarChangeRate(const Vec2& rate) { _barChangeRate = rate; }
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    // Radial: counter-clockwise. Bar: the parts of the sprite outside the bar.
    void setReverseDirection(bool reverse);
    bool isReverseDirection() const { return _reverseDirection; }
    // `sprite` must not be null; the node takes its content size.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite; }

    // The shape in the sprite's coordinates; empty until the first update.
    const std::vector<DrawVertex>& getVertexData() const { return _vertexData; }
    int getVertexCount() const { return static_cast<int>(_vertexData.size()); }

    void setAnchorPoint(const Vec2& anchorPoint) override;
    using Node::setAnchorPoint;
    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;
    using Node::draw;
    std::uint8_t getOpacity() const override;
    void setOpacity(std::uint8_t opacity) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void updateColor() override;

protected:
    ProgressTimer() = default;

private:
    void updateProgress();
    void updateRadial();
    void updateBar();
    Vec2 boundaryTexCoord(int index) const;
    Tex2F textureCoordFromAlphaPoint(Vec2 alpha) const;
    Vec2 vertexFromAlphaPoint(const Vec2& alpha) const;
    void setVertex(int index, const Vec2& alpha);
    void onDraw(const Mat4& transform);

    Type _type = Type::RADIAL;
    Vec2 _midpoint;
    Vec2 _barChangeRate;
    float _percentage = 0.0f;
    Sprite* _sprite = nullptr; // retained
    std::vector<DrawVertex> _vertexData;
    CustomCommand _customCommand;
    bool _reverseDirection = false;
};

} // namespace engine
