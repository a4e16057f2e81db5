#pragma once

#include "math/Vec2.h"
#include "math/Vec3.h"
#include "renderer/BlendFunc.h"
#include "renderer/CustomCommand.h"
#include "scene/BlendProtocol.h"
#include "scene/Layer.h"
#include "text/Color4B.h"
#include "text/Color4F.h"

namespace engine {

// A layer that fills its content rectangle with one colour, straight-alpha blended.
class LayerColor : public Layer, public BlendProtocol
{
public:
    // Transparent black over the window.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color, float width, float height);
    // Over the window; never null.
    static LayerColor* create(const Color4B& color);

    ~LayerColor() override;

    std::string getDescription() const override;
    void setContentSize(const Size& contentSize) override;
    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;
    using Node::draw;
    bool init() override;
    void updateColor() override;

    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }

    virtual bool initWithColor(const Color4B& color, float width, float height);
    // Over the window; true whatever happens.
    virtual bool initWithColor(const Color4B& color);

    void changeHeight(float height);
    void changeWidth(float width);
    void changeWidthAndHeight(float width, float height);

    // Corners in the order bottom-left, bottom-right, top-left, top-right.
    const Color4F* getSquareColors() const { return _squareColors; }
    const Vec2* getSquareVertices() const { return _squareVertices; }

protected:
    LayerColor();

    void onDraw(const Mat4& transform, bool transformUpdated);

    BlendFunc _blendFunc;
    Vec2 _squareVertices[4];
    Color4F _squareColors[4];
    CustomCommand _customCommand;
    Vec3 _noMVPVertices[4];
};

} // namespace engine
