#pragma once

#include "math/Rect.h"
#include "ui/TextureResType.h"
#include "ui/Widget.h"

#include <string>

namespace engine {
namespace ui {

// A horizontal bar filled to a percentage from its left or right end. A plain image is cut to
// the fill; a nine-slice image is stretched to it.
class LoadingBar : public Widget
{
public:
    enum class Direction : std::int32_t
    {
        LEFT = 0,
        RIGHT = 1,
    };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& textureName, float percent = 100.0f);

    ~LoadingBar() override;

    std::string getDescription() const override;
    // Refused while nine-slice is on and the size would be ignored.
    void setIgnoreSize(bool ignore) override;
    Node* getRenderer() override;
    const Size& getRendererSize() const override;

    // An empty name is ignored.
    virtual void loadTexture(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
    // Outside 0 to 100, or before an image gives the bar a length, nothing changes.
    virtual void setPercent(float percent);
    float getPercent() const { return _percent; }
    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    virtual void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    virtual void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    float getTotalLength() const { return _totalLength; }

protected:
    LoadingBar() = default;

    void onSizeChanged() override;
    void initRenderer() override;
    void applyColorToRenderer() override;
    void applyOpacityToRenderer() override;
    void applyColorAndOpacityToRenderer() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void refreshRenderers() override;

    void barRendererScaleChangedWithSize();
    void placeBar();
    // Anchors a plain bar at its filled end and mirrors it when it fills from the right.
    void orientBar();

    Direction _direction = Direction::LEFT;
    float _percent = 100.0f;
    float _totalLength = 0.0f;
    Node* _barRenderer = nullptr; // a Sprite, or a Scale9Sprite with nine-slice on; a protected child
    TextureResType _renderBarTexType = TextureResType::LOCAL;
    Size _barRendererTextureSize;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsets;
    std::string _textureFile;
    bool _barRendererAdaptDirty = true;
};

} // namespace ui
} // namespace engine
