/*
 * Builds a sprite tab that moves its icon when selected and reports taps to its owner with its
 * index. A tap does not select the tab by itself; the selection changes only when SetSelected is
 * called or the field is written. Touches arrive through a listener made by SetTouchEnabled(true)
 * and removed by SetTouchEnabled(false) or by the destructor.
 */
#include "UI/PopupTab.h"

#include "Foundation/AudioManager.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/Touch.h"
#include "scene/SpriteFrameCache.h"

namespace {

constexpr int kClickSound = 1;
constexpr float kIconX = 0.36f;
constexpr float kSelectedIconX = 0.40f;

engine::EventDispatcher* dispatcher()
{
    engine::Director* director = engine::Director::getInstance();
    return director != nullptr ? director->getEventDispatcher() : nullptr;
}

} // namespace

PopupTab* PopupTab::create(const std::string& frameName)
{
    auto* tab = new PopupTab();
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // The cache is asked first, so a name without a frame never reaches the sprite's init.
    if (cache != nullptr && cache->getSpriteFrameByName(frameName) != nullptr && tab->initWithSpriteFrameName(frameName))
    {
        tab->autorelease();
        return tab;
    }
    delete tab;
    return nullptr;
}

PopupTab::~PopupTab()
{
    // The listener's lambdas hold this tab's raw pointer, so it must not outlive the tab.
    if (mpTouchListener != nullptr)
        if (engine::EventDispatcher* events = dispatcher())
            events->removeListener(mpTouchListener);
}

void PopupTab::SetIcon(const std::string& frameName)
{
    if (mpIcon != nullptr)
    {
        mpIcon->removeFromParentAndCleanup(true);
        mpIcon = nullptr;
    }
    mpIcon = engine::Sprite::createWithSpriteFrameName(frameName);
    if (mpIcon == nullptr)
        return;
    const engine::Size& size = getContentSize();
    // On a tab 100 wide the icon's centre is at 36, or at 40 when selected. An icon set after the
    // selection therefore starts in the right place.
    mpIcon->setPosition(engine::Vec2((mbSelected ? kSelectedIconX : kIconX) * size.width, 0.5f * size.height));
    addChild(mpIcon);
}

void PopupTab::SetSelected(bool selected)
{
    if (selected == mbSelected)
        return;
    mbSelected = selected;
    if (mpIcon != nullptr)
        mpIcon->setPositionX((selected ? kSelectedIconX : kIconX) * getContentSize().width);
}

void PopupTab::SetTouchEnabled(bool enabled)
{
    if (enabled == mbTouchEnabled)
        return;
    mbTouchEnabled = enabled;
    engine::EventDispatcher* events = dispatcher();
    if (events == nullptr)
        return;
    if (enabled)
    {
        mpTouchListener = engine::EventListenerTouchOneByOne::create();
        // The bounding box is in the parent's space, so the touch is converted to that space
        // before the test.
        mpTouchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
            engine::Node* parent = getParent();
            const engine::Vec2 location =
                parent != nullptr ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
            return getBoundingBox().containsPoint(location);
        };
        mpTouchListener->onTouchEnded = [this](engine::Touch*, engine::Event*) {
            // Without a callback the tap does nothing at all, not even the click sound.
            if (!mOnTabClicked)
                return;
            if (AudioManager* audio = AudioManager::GetInstance())
                audio->PlaySound(kClickSound, false, 0.0f, 1.0f);
            mOnTabClicked(miIndex);
        };
        events->addListenerForNode(mpTouchListener, this);
    }
    else if (mpTouchListener != nullptr)
    {
        events->removeListener(mpTouchListener);
        mpTouchListener = nullptr;
    }
}
