/*
 * Switches a menu item between up to three child nodes by toggling their visibility. The image
 * setters go through replaceImage, which swaps the child, and then updateImagesVisibility picks
 * the picture from the enabled state. Presses take a separate path: selected() and unselected()
 * set the visibility directly and do nothing beyond the base call while there is no normal image.
 */
#include "scene/MenuItemSprite.h"

#include <new>

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite,
                                       Node* disabledSprite, const MenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemSprite();
    if (item == nullptr)
        return nullptr;
    item->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, callback);
    item->autorelease();
    return item;
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite,
                                       Node* disabledSprite)
{
    return create(normalSprite, selectedSprite, disabledSprite, MenuCallback());
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite,
                                       const MenuCallback& callback)
{
    return create(normalSprite, selectedSprite, nullptr, callback);
}

bool MenuItemSprite::initWithNormalSprite(Node* normalSprite, Node* selectedSprite,
                                          Node* disabledSprite, const MenuCallback& callback)
{
    initWithCallback(callback);
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    if (_normalImage != nullptr)
        setContentSize(_normalImage->getContentSize());
    // Turned on after the images are attached: enabling pushes the item's colour and opacity to
    // the children already there, and addChild does the same for images set later.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemSprite::replaceImage(Node*& current, Node* image, std::int32_t tag)
{
    if (image != nullptr)
    {
        // addChild asserts that the node has no parent, so one node cannot serve as two of the
        // images.
        addChild(image, 0, tag);
        const Vec2& anchor = image->getAnchorPoint();
        const Size& size = image->getContentSize();
        // An image of 100 x 40 anchored at (0.5, 0.5) goes to (50, 20). This is worked out once,
        // so a later change of the image's size or anchor does not move it.
        image->setPosition(Vec2(anchor.x * size.width, anchor.y * size.height));
    }
    if (current != nullptr)
        removeChild(current, true);
    current = image;
}

void MenuItemSprite::setNormalImage(Node* image)
{
    if (image == _normalImage)
        return;
    replaceImage(_normalImage, image, NORMAL_TAG);
    setContentSize(image != nullptr ? image->getContentSize() : Size());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image)
{
    if (image == _selectedImage)
        return;
    replaceImage(_selectedImage, image, SELECTED_TAG);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image)
{
    if (image == _disabledImage)
        return;
    replaceImage(_disabledImage, image, DISABLED_TAG);
    updateImagesVisibility();
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    if (_normalImage == nullptr)
        return;
    if (_disabledImage != nullptr)
        _disabledImage->setVisible(false);
    if (_selectedImage != nullptr)
    {
        _normalImage->setVisible(false);
        _selectedImage->setVisible(true);
    }
    else
    {
        _normalImage->setVisible(true);
    }
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    if (_normalImage == nullptr)
        return;
    _normalImage->setVisible(true);
    if (_selectedImage != nullptr)
        _selectedImage->setVisible(false);
    if (_disabledImage != nullptr)
        _disabledImage->setVisible(false);
}

void MenuItemSprite::setEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    // The base call comes first because updateImagesVisibility chooses by _enabled.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility()
{
    // A disabled item without a disabled image keeps showing the normal one. The selected image is
    // hidden in both states, so setting an image during a press also ends the pressed look.
    const bool showDisabled = !_enabled && _disabledImage != nullptr;
    if (_normalImage != nullptr)
        _normalImage->setVisible(!showDisabled);
    if (_selectedImage != nullptr)
        _selectedImage->setVisible(false);
    if (_disabledImage != nullptr)
        _disabledImage->setVisible(showDisabled);
}

} // namespace engine
