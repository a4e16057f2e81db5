/*
 * Builds a menu item that holds two images in a container and shows them according to one flag.
 * The create functions differ in how the images are laid out and in whether the second is an
 * overlay or an on image, which decides the branch SetToggled takes. An init must have run before
 * SetToggled or the press handlers, since they use the base and the container unchecked.
 */
#include "UI/MRWToggle.h"

#include "base/Macros.h"

#include <new>

using engine::Node;
using engine::Size;
using engine::Vec2;

template <typename Init>
MRWToggle* MRWToggle::build(Init init)
{
    auto* toggle = new (std::nothrow) MRWToggle();
    // A failed allocation and a failed init share this exit, because deleting null does nothing.
    if (toggle == nullptr || !init(toggle))
    {
        delete toggle;
        return nullptr;
    }
    toggle->autorelease();
    return toggle;
}

MRWToggle* MRWToggle::create(Node* base, Node* overlay, const engine::MenuCallback& callback)
{
    return build([&](MRWToggle* toggle) { return toggle->initWithBaseAndOverlay(base, overlay, callback); });
}

MRWToggle* MRWToggle::createWithNodes(Node* base, Node* overlay, const engine::MenuCallback& callback)
{
    return build([&](MRWToggle* toggle) { return toggle->initWithNodes(base, overlay, callback); });
}

MRWToggle* MRWToggle::createWithOffAndOn(Node* off, Node* on, const engine::MenuCallback& callback)
{
    return build([&](MRWToggle* toggle) { return toggle->initWithOffAndOn(off, on, callback); });
}

bool MRWToggle::initWithBaseAndOverlay(Node* base, Node* overlay, const engine::MenuCallback& callback)
{
    ENGINE_ASSERT(base != nullptr && overlay != nullptr && "a toggle needs both of its images");
    if (!initWithCallback(callback))
        return false;
    mpContainer = Node::create();
    addChild(mpContainer);
    const Size& size = base->getContentSize();
    mpBase = base;
    mpBase->setPosition(size.width / 2, size.height / 2);
    mpContainer->addChild(mpBase);
    mpOverlay = overlay;
    mpOverlay->setPosition(size.width / 2, size.height / 2);
    mpContainer->addChild(mpOverlay);
    setContentSize(size);
    mpContainer->setContentSize(size);
    // The centred anchor makes the press scaling in selected shrink the images towards the middle,
    // not towards a corner.
    mpContainer->setAnchorPoint(Vec2(0.5f, 0.5f));
    mpContainer->setPosition(size.width / 2, size.height / 2);
    SetToggled(false);
    return true;
}

bool MRWToggle::initWithNodes(Node* base, Node* overlay, const engine::MenuCallback& callback)
{
    return initWithCornerNodes(base, overlay, true, callback);
}

bool MRWToggle::initWithOffAndOn(Node* off, Node* on, const engine::MenuCallback& callback)
{
    return initWithCornerNodes(off, on, false, callback);
}

bool MRWToggle::initWithCornerNodes(Node* base, Node* second, bool secondIsOverlay,
                                    const engine::MenuCallback& callback)
{
    ENGINE_ASSERT(base != nullptr && second != nullptr && "a toggle needs both of its images");
    if (!initWithCallback(callback))
        return false;
    mpContainer = Node::create();
    addChild(mpContainer);
    mpBase = base;
    mpContainer->addChild(mpBase);
    (secondIsOverlay ? mpOverlay : mpOnImage) = second;
    mpContainer->addChild(second);
    const Vec2& anchor = base->getAnchorPoint();
    const Size& baseSize = base->getContentSize();
    // Only the part of the base right of and above its anchor counts, since the anchor sits at (0,
    // 0): a 100 by 40 base anchored at (0.25, 0) gives 75 by 40.
    const Size size((1 - anchor.x) * baseSize.width, (1 - anchor.y) * baseSize.height);
    setContentSize(size);
    mpContainer->setContentSize(size);
    mpContainer->setAnchorPoint(Vec2(0.5f, 0.5f));
    mpContainer->setPosition(size.width / 2, size.height / 2);
    SetToggled(false);
    return true;
}

void MRWToggle::SetToggled(bool toggled)
{
    // Does not call the callback, so code can set the state without triggering the tap's effect.
    mbToggled = toggled;
    if (mpOverlay != nullptr)
    {
        mpBase->setVisible(true);
        mpOverlay->setVisible(toggled);
        return;
    }
    mpBase->setVisible(!toggled);
    if (mpOnImage != nullptr)
        mpOnImage->setVisible(toggled);
}

void MRWToggle::activate()
{
    // The flip must come before the base call, or the callback would read the old state.
    SetToggled(!mbToggled);
    MenuItem::activate();
}

void MRWToggle::selected()
{
    MenuItem::selected();
    // Scaling the container leaves the toggle's own scale and content size alone.
    mpContainer->setScale(0.9f);
}

void MRWToggle::unselected()
{
    MenuItem::unselected();
    mpContainer->setScale(1.0f);
}
