#pragma once

#include "renderer/BlendFunc.h"
#include "renderer/OpenGL.h"
#include "renderer/QuadCommand.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"
#include "text/Color3B.h"

#include <cstdint>

namespace engine {

class Texture2D;
class TextureAtlas;

// The base of nodes that draw a grid of equal cells of one texture: it owns a texture atlas
// whose quads subclasses fill, and queues them with one quad command.
class AtlasNode : public Node, public TextureProtocol
{
public:
    ~AtlasNode() override;

    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;
    using Node::draw;
    // With a premultiplied texture the real colour follows the opacity.
    void setOpacity(std::uint8_t opacity) override;
    // The colour as set, before opacity was folded in.
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifiesRGB; }

    // Nothing here: subclasses write the quads.
    virtual void updateAtlasValues() {}
    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // Tile sizes in pixels; true whatever the atlas reports.
    bool initWithTexture(Texture2D* texture, std::int32_t tileWidth, std::int32_t tileHeight,
                         std::int32_t itemsToRender);

    // Cells per texture row and column from the texture's size.
    void calculateMaxItems();
    void setIgnoreContentScaleFactor(bool ignore) { _ignoreContentScaleFactor = ignore; }

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    std::int64_t getQuadsToDraw() const { return _quadsToDraw; }
    void setQuadsToDraw(std::int64_t quadsToDraw) { _quadsToDraw = quadsToDraw; }
    std::int32_t getItemsPerRow() const { return _itemsPerRow; }
    std::int32_t getItemsPerColumn() const { return _itemsPerColumn; }

protected:
    AtlasNode() = default;

    void updateBlendFunc();

    std::int32_t _itemsPerRow = 0;
    std::int32_t _itemsPerColumn = 0;
    std::int32_t _itemWidth = 0;
    std::int32_t _itemHeight = 0;
    Color3B _colorUnmodified;
    TextureAtlas* _textureAtlas = nullptr; // owned
    bool _opacityModifiesRGB = false;
    BlendFunc _blendFunc{0, 0};
    std::int64_t _quadsToDraw = 0;
    GLint _uniformColor = 0;
    bool _ignoreContentScaleFactor = false;
    QuadCommand _quadCommand;
};

} // namespace engine
