/*
 * Slides a screen-wide bar in and out and cross-fades what it displays. New content is first
 * rendered into a single picture that can fade as a whole; interactive content then takes the
 * picture's place once the fade-in ends. Both setters and hide() go through fadeOutContent, which
 * retires the current picture and detaches the live node. The state runs hidden, showing, shown,
 * hiding and back, and show() and hide() ignore calls made in other states than the one they start
 * from.
 */
#include "UI/NotificationBar.h"

#include "UI/KVButton.h"

#include "actions/CallFunc.h"
#include "actions/EaseInOut.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeIn.h"
#include "actions/FadeOut.h"
#include "actions/FadeTo.h"
#include "actions/MoveBy.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "renderer/RenderTexture.h"
#include "renderer/Renderer.h"
#include "scene/LayerColor.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {

constexpr float kSlideDuration = 0.4f;
constexpr float kSlideRate = 4.0f;
constexpr float kFadeInDuration = 0.4f;
constexpr float kFadeOutDuration = 0.2f;
constexpr std::uint8_t kBackgroundOpacity = 128;
constexpr int kCloseButtonStyle = 4;

engine::Size visibleSize()
{
    return engine::Director::getInstance()->getVisibleSize();
}

} // namespace

NotificationBar* NotificationBar::create(bool atBottom)
{
    auto* bar = new NotificationBar();
    if (!bar->init(atBottom))
    {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool NotificationBar::init(bool atBottom)
{
    if (!Node::init())
        return false;
    mbAtBottom = atBottom;
    const engine::Size visible = visibleSize();
    setContentSize(engine::Size(visible.width, mfBarHeight));
    setVisible(false);

    mpBackground = engine::LayerColor::create(engine::Color4B(0, 0, 0, kBackgroundOpacity), visible.width, mfBarHeight);
    mpBackground->setAnchorPoint(engine::Vec2(0, 0));
    mpBackground->setPosition(engine::Vec2(0, 0));
    addChild(mpBackground);

    mpMenu = engine::Menu::create();
    mpMenu->setAnchorPoint(engine::Vec2(0, 0));
    mpMenu->setPosition(engine::Vec2(0, 0));
    addChild(mpMenu);

    mpCloseButton = KVButton::create(kCloseButtonStyle, "x_icon.png", "", [this](engine::Ref*) { OnCloseButton(); }, 0);
    if (mpCloseButton == nullptr)
        return false;
    mpCloseButton->setPosition(
        engine::Vec2(visible.width - mpCloseButton->getContentSize().width, mfBarHeight / 2));
    mpMenu->addChild(mpCloseButton);
    return true;
}

void NotificationBar::OnCloseButton()
{
    if (mCloseCallback)
        mCloseCallback();
}

void NotificationBar::SetContentVisible(bool visible)
{
    mpCloseButton->setVisible(visible);
}

// A picture already rendered keeps its size and is only centred again; the new height also sets
// the slide distance of later show() and hide() calls.
void NotificationBar::SetBarHeight(float height)
{
    if (height == mfBarHeight)
        return;
    mfBarHeight = height;
    const engine::Size visible = visibleSize();
    setContentSize(engine::Size(visible.width, height));
    mpBackground->setContentSize(engine::Size(visible.width, height));
    mpCloseButton->setPosition(engine::Vec2(visible.width - mpCloseButton->getContentSize().width, height / 2));
    if (mpContentSprite != nullptr)
        mpContentSprite->setPosition(ContentCentre());
}

engine::Vec2 NotificationBar::ContentCentre() const
{
    return engine::Vec2(visibleSize().width / 2, mfBarHeight / 2);
}

// Flattens the node and its children into one sprite, so that a single opacity fades them
// together. The node is drawn with its parent origin at the bar's centre, and the sprite comes
// back as a transparent child of the bar. Null if no render target could be made.
engine::Sprite* NotificationBar::CreatePicture(engine::Node* node)
{
    const engine::Vec2 centre = ContentCentre();
    const engine::Size visible = visibleSize();
    engine::RenderTexture* target =
        engine::RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(mfBarHeight));
    if (target == nullptr)
    {
        engine::log("NotificationBar::CreatePicture: no off-screen target of %d x %d", static_cast<int>(visible.width),
                    static_cast<int>(mfBarHeight));
        return nullptr;
    }
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    engine::Mat4 translation;
    engine::Mat4::createTranslation(centre.x, centre.y, 0, &translation);
    target->beginWithClear(0, 0, 0, 0);
    node->visit(renderer, translation, true);
    target->end();
    // The picture is needed now, not at the next frame.
    renderer->render();

    engine::Sprite* picture = target->getSprite();
    // The rendered colours are already multiplied by their alpha, so a fade has to scale them
    // along with the opacity.
    picture->setOpacityModifyRGB(true);
    // Holds the sprite between leaving the render texture and joining the bar; without it, the
    // removal could drop the last reference.
    picture->retain();
    picture->removeFromParentAndCleanup(false);
    picture->setPosition(centre);
    addChild(picture);
    picture->release();
    picture->setOpacity(0);
    return picture;
}

// Only the picture is shown; the node itself is never added to the bar. Null just clears the
// content.
void NotificationBar::setContent(engine::Node* node)
{
    fadeOutContent();
    if (node == nullptr)
        return;
    mpContentSprite = CreatePicture(node);
    if (mpContentSprite != nullptr)
        mpContentSprite->runAction(engine::EaseSineInOut::create(engine::FadeIn::create(kFadeInDuration)));
}

void NotificationBar::setInteractiveContent(engine::Node* node)
{
    fadeOutContent();
    mpInteractiveContent = node;
    if (node == nullptr)
        return;
    mpContentSprite = CreatePicture(node);
    if (mpContentSprite == nullptr)
        return;
    engine::Sprite* picture = mpContentSprite;
    // Runs when the fade-in is done and puts the live node where its picture was. The picture is
    // hidden, not removed, because fadeOutContent shows it again to fade in the node's stead.
    const auto swap = [this, picture] {
        if (mpInteractiveContent != nullptr)
        {
            mpInteractiveContent->setPosition(ContentCentre());
            if (mpInteractiveContent->getParent() == nullptr)
                addChild(mpInteractiveContent);
            else
                ENGINE_ASSERT(mpInteractiveContent->getParent() == this && "InteractiveContent already has a parent");
        }
        picture->setVisible(false);
    };
    picture->runAction(engine::Sequence::create(
        engine::EaseSineInOut::create(engine::FadeIn::create(kFadeInDuration)), engine::CallFunc::create(swap)));
}

void NotificationBar::fadeOutContent()
{
    if (mpContentSprite != nullptr)
    {
        engine::Sprite* picture = mpContentSprite;
        // Cleared at once so that new content can take the member while the old picture is still
        // fading; the final callback works on the local pointer.
        mpContentSprite = nullptr;
        picture->setVisible(true);
        // Also cancels a fade-in still under way together with its pending swap, which would
        // otherwise act on content already replaced.
        picture->stopAllActions();
        picture->runAction(engine::Sequence::create(
            engine::EaseSineInOut::create(engine::FadeOut::create(kFadeOutDuration)),
            engine::CallFunc::create([picture] { picture->removeFromParentAndCleanup(true); })));
    }
    if (mpInteractiveContent != nullptr)
    {
        // CreatePicture adds the node's own position to the centre. Left at (320, 40) in a 640 x
        // 80 bar, a node passed in again would be drawn around (640, 80).
        mpInteractiveContent->setPosition(engine::Vec2(0, 0));
        // The node is a child only once the swap has run. Removing it without cleanup keeps its
        // actions for a later use.
        if (mpInteractiveContent->getParent() == this)
            removeChild(mpInteractiveContent, false);
        mpInteractiveContent = nullptr;
    }
}

void NotificationBar::show()
{
    if (meState != kHidden)
        return;
    meState = kShowing;
    setVisible(true);
    // A bar at the bottom moves up by its height and one at the top moves down. The move is
    // relative, so the bar must be waiting just outside its edge.
    const float rise = mbAtBottom ? mfBarHeight : -mfBarHeight;
    runAction(engine::Sequence::create(
        engine::EaseInOut::create(engine::MoveBy::create(kSlideDuration, engine::Vec2(0, rise)), kSlideRate),
        engine::CallFunc::create([this] { meState = kShown; })));
    mpBackground->runAction(engine::EaseSineInOut::create(engine::FadeTo::create(kSlideDuration, kBackgroundOpacity)));
}

void NotificationBar::hide()
{
    if (meState != kShown)
        return;
    meState = kHiding;
    // The content fades in 0.2 s, half the slide's time, so it is gone before the bar has left.
    fadeOutContent();
    const float rise = mbAtBottom ? mfBarHeight : -mfBarHeight;
    runAction(engine::Sequence::create(
        engine::EaseInOut::create(engine::MoveBy::create(kSlideDuration, engine::Vec2(0, -rise)), kSlideRate),
        engine::CallFunc::create([this] {
            meState = kHidden;
            setVisible(false);
        })));
    mpBackground->runAction(engine::EaseSineInOut::create(engine::FadeTo::create(kSlideDuration, 0)));
}
