#include "ui/LoadingBar.h"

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

engine::Ref* createLoadingBar()
{
    return LoadingBar::create();
}

const editor::ObjectFactory::TypeInfo loadingBarRegistration("LoadingBar", createLoadingBar);

} // namespace

LoadingBar* LoadingBar::create()
{
    return initAndAutorelease(new (std::nothrow) LoadingBar());
}

LoadingBar* LoadingBar::create(const std::string& textureName, float percent)
{
    LoadingBar* bar = create();
    if (bar != nullptr)
    {
        bar->loadTexture(textureName);
        bar->setPercent(percent);
    }
    return bar;
}

LoadingBar::~LoadingBar() = default;

std::string LoadingBar::getDescription() const
{
    return "LoadingBar";
}

void LoadingBar::initRenderer()
{
    _barRenderer = Sprite::create();
    addProtectedChild(_barRenderer, RENDERER_Z, RENDERER_TAG);
    _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
}

Node* LoadingBar::getRenderer()
{
    return _barRenderer;
}

const Size& LoadingBar::getRendererSize() const
{
    return _barRendererTextureSize;
}

void LoadingBar::setIgnoreSize(bool ignore)
{
    if (_scale9Enabled && ignore)
        return;
    Widget::setIgnoreSize(ignore);
    _prevIgnoreSize = ignore;
}

void LoadingBar::orientBar()
{
    switch (_direction)
    {
    case Direction::LEFT:
        _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
        if (!_scale9Enabled)
            static_cast<Sprite*>(_barRenderer)->setFlippedX(false);
        break;
    case Direction::RIGHT:
        _barRenderer->setAnchorPoint(Vec2(1.0f, 0.5f));
        if (!_scale9Enabled)
            static_cast<Sprite*>(_barRenderer)->setFlippedX(true);
        break;
    }
}

void LoadingBar::loadTexture(const std::string& fileName, TextureResType type)
{
    if (fileName.empty())
        return;
    _renderBarTexType = type;
    _textureFile = fileName;
    WidgetImage::load(_barRenderer, _scale9Enabled, fileName, type);
    if (_scale9Enabled)
        static_cast<extension::Scale9Sprite*>(_barRenderer)->setCapInsets(_capInsets);
    colorAndOpacityTo(_barRenderer);
    _barRendererTextureSize = _barRenderer->getContentSize();
    orientBar();
    barRendererScaleChangedWithSize();
    updateSizeFromRenderer(_barRendererTextureSize);
    _barRendererAdaptDirty = true;
}

void LoadingBar::setScale9Enabled(bool enabled)
{
    if (enabled == _scale9Enabled)
        return;
    _scale9Enabled = enabled;
    removeProtectedChild(_barRenderer, true);
    if (enabled)
        _barRenderer = extension::Scale9Sprite::create();
    else
        _barRenderer = Sprite::create();
    loadTexture(_textureFile, _renderBarTexType);
    addProtectedChild(_barRenderer, RENDERER_Z, RENDERER_TAG);
    if (enabled)
    {
        const bool ignoreBefore = _ignoreSize;
        Widget::setIgnoreSize(false);
        _prevIgnoreSize = ignoreBefore;
    }
    else
    {
        setIgnoreSize(_prevIgnoreSize);
    }
    setCapInsets(_capInsets);
    setPercent(_percent);
}

void LoadingBar::setCapInsets(const Rect& capInsets)
{
    _capInsets = capInsets;
    if (_scale9Enabled)
        static_cast<extension::Scale9Sprite*>(_barRenderer)->setCapInsets(capInsets);
}

void LoadingBar::setDirection(Direction direction)
{
    if (direction == _direction)
        return;
    _direction = direction;
    orientBar();
    // Placed where a fit would put it: the renderer lives in the bar's own space, whose origin
    // is the bottom-left corner.
    placeBar();
}

void LoadingBar::setPercent(float percent)
{
    if (percent < 0.0f || percent > 100.0f)
        return;
    if (_totalLength <= 0.0f)
        return;
    _percent = percent;
    const float fraction = percent / 100.0f;
    if (_scale9Enabled)
    {
        static_cast<extension::Scale9Sprite*>(_barRenderer)
            ->setPreferredSize(Size(fraction * _totalLength, _size.height));
        return;
    }
    auto* sprite = static_cast<Sprite*>(_barRenderer);
    Rect rect = sprite->getTextureRect();
    rect.size.width = _barRendererTextureSize.width * fraction;
    sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
}

void LoadingBar::onSizeChanged()
{
    Widget::onSizeChanged();
    _barRendererAdaptDirty = true;
}

void LoadingBar::refreshRenderers()
{
    if (!_barRendererAdaptDirty)
        return;
    barRendererScaleChangedWithSize();
    _barRendererAdaptDirty = false;
}

void LoadingBar::barRendererScaleChangedWithSize()
{
    if (_ignoreSize)
    {
        if (!_scale9Enabled)
        {
            _totalLength = _barRendererTextureSize.width;
            _barRenderer->setScale(1.0f);
        }
    }
    else
    {
        _totalLength = _size.width;
        if (_scale9Enabled)
        {
            static_cast<extension::Scale9Sprite*>(_barRenderer)
                ->setPreferredSize(Size(_percent / 100.0f * _totalLength, _size.height));
        }
        else
        {
            const Size& texture = _barRendererTextureSize;
            if (texture.width <= 0.0f || texture.height <= 0.0f)
            {
                _barRenderer->setScale(1.0f);
                return;
            }
            _barRenderer->setScaleX(_size.width / texture.width);
            _barRenderer->setScaleY(_size.height / texture.height);
        }
    }
    placeBar();
}

void LoadingBar::placeBar()
{
    switch (_direction)
    {
    case Direction::LEFT:
        _barRenderer->setPosition(0.0f, _contentSize.height / 2.0f);
        break;
    case Direction::RIGHT:
        _barRenderer->setPosition(_totalLength, _contentSize.height / 2.0f);
        break;
    }
}

void LoadingBar::applyColorToRenderer()
{
    colorTo(_barRenderer);
}

void LoadingBar::applyOpacityToRenderer()
{
    opacityTo(_barRenderer);
}

void LoadingBar::applyColorAndOpacityToRenderer()
{
    colorAndOpacityTo(_barRenderer);
}

Widget* LoadingBar::createCloneInstance()
{
    return LoadingBar::create();
}

void LoadingBar::copySpecialProperties(Widget* model)
{
    auto* bar = dynamic_cast<LoadingBar*>(model);
    if (bar == nullptr)
        return;
    _prevIgnoreSize = bar->_prevIgnoreSize;
    setScale9Enabled(bar->_scale9Enabled);
    // Switching nine-slice on records this copy's own setting; the model's is the one to keep.
    _prevIgnoreSize = bar->_prevIgnoreSize;
    loadTexture(bar->_textureFile, bar->_renderBarTexType);
    setCapInsets(bar->_capInsets);
    setPercent(bar->_percent);
    setDirection(bar->_direction);
}

} // namespace ui
} // namespace engine
