#pragma once

#include "math/Rect.h"
#include "ui/TextureResType.h"
#include "ui/Widget.h"

#include <string>

namespace engine {
namespace ui {

// One image, plain or nine-slice, stretched to the widget's size unless the size follows it.
class ImageView : public Widget
{
public:
    static ImageView* create();
    static ImageView* create(const std::string& imageName, TextureResType type = TextureResType::LOCAL);

    ~ImageView() override;

    std::string getDescription() const override;
    bool init() override;
    // Refused while nine-slice is on and the size would be ignored.
    void setIgnoreSize(bool ignore) override;
    Node* getRenderer() override;
    const Size& getRendererSize() const override;

    // False only when the widget cannot be set up.
    virtual bool initWithImage(const std::string& imageName, TextureResType type = TextureResType::LOCAL);

    // An empty name is ignored.
    virtual void loadImage(const std::string& imageName, TextureResType type = TextureResType::LOCAL);
    virtual void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    virtual void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    const std::string& getImageName() const { return _textureFile; }
    TextureResType getImageType() const { return _imageTexType; }

protected:
    ImageView() = default;

    void onSizeChanged() override;
    void initRenderer() override;
    void applyColorToRenderer() override;
    void applyOpacityToRenderer() override;
    void applyColorAndOpacityToRenderer() override;
    void applyFlippedX() override;
    void applyFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void refreshRenderers() override;

    void fitImageToSize();

    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsets;
    Node* _imageRenderer = nullptr; // a Sprite, or a Scale9Sprite with nine-slice on; a protected child
    std::string _textureFile;
    TextureResType _imageTexType = TextureResType::LOCAL;
    Size _imageTextureSize;
    bool _imageRendererAdaptDirty = true;
};

} // namespace ui
} // namespace engine
