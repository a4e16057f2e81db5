/*
 * Shows a number or a fixed text on a background that stretches to the width of its label. Changes
 * of value or fitted width go through Redraw, which creates the pieces still missing, updates the
 * label and then lays everything out. INT_MIN in miValue marks that no number has been set yet.
 * The animations run on the inner container, so the counter's own scale and position remain free
 * for its owner.
 */
#include "UI/KVCounter.h"

#include "Foundation/LocalisationManager.h"
#include "UI/GUIHelper.h"

#include "actions/CallFunc.h"
#include "actions/EaseCubicActionIn.h"
#include "actions/EaseSineInOut.h"
#include "actions/EaseSineOut.h"
#include "actions/FadeTo.h"
#include "actions/MoveBy.h"
#include "actions/RemoveSelf.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "base/Log.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <new>

using engine::Size;
using engine::Vec2;

namespace {

// One cap image serves both ends; the right one is mirrored.
struct BackgroundImages
{
    const char* cap;
    const char* middle;
};

// Indexed by CounterBackground, so the order must follow that enum, and a new entry also needs the
// upper bound in Redraw raised.
constexpr BackgroundImages kBackgrounds[] = {
    {"counter_bg_01.png", "counter_bg_02.png"},
    {"counter_bg_09.png", "counter_bg_10.png"},
    {"counter_bg_11.png", "counter_bg_12.png"},
    {"tile_counter_01.png", "tile_counter_02.png"},
};

const engine::Color3B kTextColor(243, 231, 217);

} // namespace

KVCounter* KVCounter::create(int value, int background, int fontStyle)
{
    auto* counter = new (std::nothrow) KVCounter();
    if (counter == nullptr || !counter->init(value, std::string(), false, background, fontStyle))
    {
        delete counter;
        return nullptr;
    }
    counter->autorelease();
    return counter;
}

KVCounter* KVCounter::createWithText(const std::string& text, int background, int fontStyle)
{
    auto* counter = new (std::nothrow) KVCounter();
    // The value is ignored in text mode; INT_MIN keeps the counter marked as having no number.
    if (counter == nullptr || !counter->init(INT_MIN, text, true, background, fontStyle))
    {
        delete counter;
        return nullptr;
    }
    counter->autorelease();
    return counter;
}

// In number mode INT_MIN equals the initial miValue, so nothing is drawn and the container stays
// null until a different value is set. Text mode always draws, even for an empty text.
bool KVCounter::init(int value, const std::string& text, bool textMode, int background, int fontStyle)
{
    if (!Node::init())
        return false;
    miFontStyle = fontStyle;
    mbTextMode = textMode;
    if (textMode)
    {
        msText = text;
        Redraw(background);
    }
    else if (value != miValue)
    {
        miValue = value;
        Redraw(background);
    }
    // Lets a fade of the counter reach its pieces, which the floating difference in
    // SetValueAnimated depends on. The container passes the opacity on in the same way.
    setCascadeOpacityEnabled(true);
    return true;
}

// In text mode the number is stored, but Redraw goes on showing the text.
void KVCounter::SetValue(int value, int background)
{
    if (value == miValue)
        return;
    miValue = value;
    Redraw(background);
}

void KVCounter::SetValueAnimated(int value, int animation, int background)
{
    const int old = miValue;
    if (value == old)
        return;
    miValue = value;
    // Draws the new value at once and guarantees that the container exists before an action is run
    // on it.
    Redraw(background);
    if (animation == 1)
    {
        mpContainer->setScale(1.4f);
        Redraw(background);
        mpContainer->runAction(engine::EaseSineInOut::create(engine::ScaleTo::create(0.2f, 1.0f)));
        return;
    }
    if (animation != 0)
        return;
    // Nothing was shown before: there is no difference to float, and the subtraction from the
    // marker value would overflow.
    if (old != INT_MIN)
    {
        // Going from 7 to 12 floats a 5, and going back floats -5. The difference is a counter of
        // its own, placed above this one; it rises by twice its height while fading out, then
        // removes itself.
        if (KVCounter* difference = KVCounter::create(value - old, kBackgroundPlain, 2))
        {
            const Size& size = mpContainer->getContentSize();
            difference->setAnchorPoint(Vec2(0.5f, 0.5f));
            difference->setPosition(size.width / 2, 2 * size.height);
            addChild(difference, -1);
            const float height = difference->getContentSize().height;
            difference->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::MoveBy::create(0.8f, Vec2(0, 2 * height)),
                                      engine::EaseCubicActionIn::create(engine::FadeTo::create(0.8f, 0)), nullptr),
                engine::RemoveSelf::create(true), nullptr));
        }
    }
    // The container swells to 1.6 and settles back to 1. Redraw reads miValue when the callback
    // runs, so a value set in the meantime is the one shown.
    mpContainer->runAction(engine::Sequence::create(
        engine::EaseSineOut::create(engine::ScaleTo::create(0.1f, 1.6f)),
        engine::CallFunc::create([this, background] { Redraw(background); }),
        engine::EaseSineInOut::create(engine::ScaleTo::create(0.6f, 1.0f)), nullptr));
}

void KVCounter::FitLabelToWidth(float width)
{
    if (mpLabel == nullptr)
        return;
    // Passing a height 5 above the label's own leaves the width as the limit that matters. The
    // label keeps its scale through Redraw, and Layout measures the scaled size.
    ScaleNodeToFit(mpLabel, Size(width, mpLabel->getContentSize().height + 5));
    msText = mpLabel->getString();
    Redraw(meBackground);
}

void KVCounter::Redraw(int background)
{
    if (background < kBackgroundPlain || background > kBackgroundTile)
    {
        engine::log("KVCounter::Redraw: no background %d, using 0", background);
        background = kBackgroundPlain;
    }
    // Has to be set after the range check and before BuildPieces, which uses it as an index into
    // kBackgrounds.
    meBackground = background;
    BuildPieces();
    // In number mode msText is derived from miValue on every redraw; in text mode it is the source
    // and stays as it is.
    if (!mbTextMode)
        msText = std::to_string(miValue);
    if (mpLabel != nullptr)
        mpLabel->setString(msText);
    else if (const LocalisationManager* localisation = LocalisationManager::GetInstance())
    {
        mpLabel = localisation->CreateLabel(msText, miFontStyle, engine::TextHAlignment::LEFT, 0);
        if (mpLabel != nullptr)
        {
            mpLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
            mpLabel->setColor(kTextColor);
            // Depth 0 keeps the label in front of the caps and the middle, which are at -1.
            mpContainer->addChild(mpLabel, 0);
        }
    }
    Layout();
}

void KVCounter::BuildPieces()
{
    // Made once and kept, so actions running on the container survive a redraw.
    if (mpContainer == nullptr)
    {
        mpContainer = Node::create();
        mpContainer->setCascadeOpacityEnabled(true);
        mpContainer->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(mpContainer, 0);
    }
    const BackgroundImages& images = kBackgrounds[meBackground];
    if (mpLeftCap == nullptr)
    {
        mpLeftCap = engine::Sprite::createWithSpriteFrameName(images.cap);
        mpContainer->addChild(mpLeftCap, -1);
    }
    if (mpMiddle == nullptr)
    {
        mpMiddle = engine::Sprite::createWithSpriteFrameName(images.middle);
        mpContainer->addChild(mpMiddle, -1);
    }
    if (mpRightCap == nullptr)
    {
        mpRightCap = engine::Sprite::createWithSpriteFrameName(images.cap);
        mpRightCap->setFlippedX(true);
        mpContainer->addChild(mpRightCap, -1);
    }
}

void KVCounter::Layout()
{
    const Size left = mpLeftCap->getContentSize();
    const Size middle = mpMiddle->getContentSize();
    const Size right = mpRightCap->getContentSize();
    const float labelWidth = mpLabel != nullptr ? mpLabel->getScaledContentSize().width : 0.0f;
    // The label gets 10 units of room, but the width never falls below the two caps together,
    // which keeps the middle's scale from going negative.
    const float width = std::max(labelWidth + 10, left.width + right.width);
    // With caps 20 wide, a middle of 10 and a label of 60, the width is 70 and the scale (70 - 40)
    // / 10 = 3. The centres then lie at 10, 35 and 60, so the pieces meet without a gap. A label
    // of 20 gives width 40 and scale 0, and the caps touch.
    const float middleScale = middle.width > 0 ? (width - left.width - right.width) / middle.width : 0.0f;
    mpMiddle->setScaleX(middleScale);
    mpLeftCap->setPosition(left.width / 2, left.height / 2);
    mpMiddle->setPosition(mpLeftCap->getPositionX() + left.width / 2 + middle.width / 2 * middleScale,
                          mpLeftCap->getPositionY());
    mpRightCap->setPosition(mpMiddle->getPositionX() + middle.width / 2 * middleScale + right.width / 2,
                            mpLeftCap->getPositionY());
    const Size size(width, left.height);
    // The counter and its container share one size, and the container is centred in it, so the
    // animations scale about the visible middle.
    setContentSize(size);
    mpContainer->setContentSize(size);
    mpContainer->setPosition(size.width / 2, size.height / 2);
    if (mpLabel != nullptr)
        mpLabel->setPosition(size.width / 2, size.height / 2);
}
