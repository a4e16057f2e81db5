/*
 * Shows a single image through one renderer node, which is swapped between a plain sprite and a
 * nine-slice one. Loading stores the name and type, fills the renderer, reapplies flips and tint,
 * and marks the fit as stale; refreshRenderers does the fitting later, so several changes cost one
 * fit. The nine-slice flag decides how the renderer pointer is cast, so flag and node have to
 * change together.
 */
#include "ui/ImageView.h"

#include "editor/ObjectFactory.h"
#include "extension/Scale9Sprite.h"
#include "scene/Sprite.h"
#include "ui/WidgetImage.h"

#include <new>

namespace engine {
namespace ui {

namespace {

constexpr std::int32_t RENDERER_Z = -1;
constexpr std::int32_t RENDERER_TAG = -1;

engine::Ref* createImageView()
{
    return ImageView::create();
}

const editor::ObjectFactory::TypeInfo imageViewRegistration("ImageView", createImageView);

} // namespace

ImageView* ImageView::create()
{
    return initAndAutorelease(new (std::nothrow) ImageView());
}

ImageView* ImageView::create(const std::string& imageName, TextureResType type)
{
    auto* view = new (std::nothrow) ImageView();
    // A view that fails set-up is deleted here because autorelease has not taken charge of it yet;
    // a null view from a failed allocation passes through delete harmlessly.
    if (view != nullptr && view->initWithImage(imageName, type))
    {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

ImageView::~ImageView() = default;

std::string ImageView::getDescription() const
{
    return "ImageView";
}

bool ImageView::init()
{
    const bool done = Widget::init();
    _imageTexType = TextureResType::LOCAL;
    return done;
}

bool ImageView::initWithImage(const std::string& imageName, TextureResType type)
{
    if (!Widget::init())
        return false;
    // The outcome of the load is not reported: with an empty name the renderer stays blank and the
    // result is still true.
    loadImage(imageName, type);
    return true;
}

void ImageView::initRenderer()
{
    _imageRenderer = Sprite::create();
    addProtectedChild(_imageRenderer, RENDERER_Z, RENDERER_TAG);
}

Node* ImageView::getRenderer()
{
    return _imageRenderer;
}

const Size& ImageView::getRendererSize() const
{
    return _imageTextureSize;
}

void ImageView::setIgnoreSize(bool ignore)
{
    if (_scale9Enabled && ignore)
        return;
    Widget::setIgnoreSize(ignore);
    // Recorded so that turning nine-slice off can bring the caller's choice back.
    _prevIgnoreSize = ignore;
}

void ImageView::loadImage(const std::string& imageName, TextureResType type)
{
    if (imageName.empty())
        return;
    _textureFile = imageName;
    _imageTexType = type;
    WidgetImage::load(_imageRenderer, _scale9Enabled, imageName, type);
    if (_scale9Enabled)
        static_cast<extension::Scale9Sprite*>(_imageRenderer)->setCapInsets(_capInsets);
    // Read before the deferred fit stretches the renderer to the widget.
    _imageTextureSize = _imageRenderer->getContentSize();
    applyFlippedX();
    applyFlippedY();
    colorAndOpacityTo(_imageRenderer);
    updateSizeFromRenderer(_imageTextureSize);
    _imageRendererAdaptDirty = true;
}

void ImageView::setScale9Enabled(bool enabled)
{
    if (enabled == _scale9Enabled)
        return;
    // Set before loadImage runs, since the load and both flips choose their cast by this flag.
    _scale9Enabled = enabled;
    removeProtectedChild(_imageRenderer, true);
    if (enabled)
        _imageRenderer = extension::Scale9Sprite::create();
    else
        _imageRenderer = Sprite::create();
    loadImage(_textureFile, _imageTexType);
    addProtectedChild(_imageRenderer, RENDERER_Z, RENDERER_TAG);
    if (enabled)
    {
        // Goes past this class's own setIgnoreSize, which would record false as the caller's
        // choice. With true before, _ignoreSize becomes false while _prevIgnoreSize keeps true for
        // switching back.
        const bool ignoreBefore = _ignoreSize;
        Widget::setIgnoreSize(false);
        _prevIgnoreSize = ignoreBefore;
    }
    else
    {
        setIgnoreSize(_prevIgnoreSize);
    }
    setCapInsets(_capInsets);
}

void ImageView::setCapInsets(const Rect& capInsets)
{
    _capInsets = capInsets;
    if (_scale9Enabled)
        static_cast<extension::Scale9Sprite*>(_imageRenderer)->setCapInsets(capInsets);
}

void ImageView::onSizeChanged()
{
    Widget::onSizeChanged();
    _imageRendererAdaptDirty = true;
}

void ImageView::refreshRenderers()
{
    if (!_imageRendererAdaptDirty)
        return;
    fitImageToSize();
    _imageRendererAdaptDirty = false;
}

void ImageView::fitImageToSize()
{
    if (_scale9Enabled)
    {
        if (!_ignoreSize)
            static_cast<extension::Scale9Sprite*>(_imageRenderer)->setPreferredSize(_size);
        _imageRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
        return;
    }
    WidgetImage::fitByScale(_imageRenderer, _ignoreSize, _size);
}

void ImageView::applyFlippedX()
{
    // Nine-slice fitting works by preferred size, which leaves the scale free to carry the mirror
    // sign. A plain sprite is fitted by scale, so it flips through its own flag instead.
    if (_scale9Enabled)
        _imageRenderer->setScaleX(_flippedX ? -1.0f : 1.0f);
    else
        static_cast<Sprite*>(_imageRenderer)->setFlippedX(_flippedX);
}

void ImageView::applyFlippedY()
{
    if (_scale9Enabled)
        _imageRenderer->setScaleY(_flippedY ? -1.0f : 1.0f);
    else
        static_cast<Sprite*>(_imageRenderer)->setFlippedY(_flippedY);
}

void ImageView::applyColorToRenderer()
{
    colorTo(_imageRenderer);
}

void ImageView::applyOpacityToRenderer()
{
    opacityTo(_imageRenderer);
}

void ImageView::applyColorAndOpacityToRenderer()
{
    colorAndOpacityTo(_imageRenderer);
}

Widget* ImageView::createCloneInstance()
{
    return ImageView::create();
}

void ImageView::copySpecialProperties(Widget* model)
{
    auto* view = dynamic_cast<ImageView*>(model);
    if (view == nullptr)
        return;
    // Switching this copy's nine-slice off reads the value, so the model's has to be in place
    // first.
    _prevIgnoreSize = view->_prevIgnoreSize;
    setScale9Enabled(view->_scale9Enabled);
    // Switching nine-slice on records this copy's own setting; the model's is the one to keep.
    _prevIgnoreSize = view->_prevIgnoreSize;
    loadImage(view->_textureFile, view->_imageTexType);
    setCapInsets(view->_capInsets);
}

} // namespace ui
} // namespace engine
