/*
 * Builds and updates one row: a frame with two progress bars and a text over them, an icon at its
 * right and a number at the icon's corner. init creates the children once, SetSize lays them out
 * for a row size, and the other setters change only what is shown. A new quantity is stored at
 * once but drawn by a tagged action, so several changes before it runs cost one redraw.
 */
#include "BoardScene/InfoNodeResourceCounter.h"

#include "BoardScene/SidePanelParts.h"
#include "UI/KVCounter.h"

#include "actions/CallFunc.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int kLabelStyle = 6;
const engine::Color3B kWhite(255, 255, 255);
const engine::Color4B kLabelOutline(44, 70, 30, 255);
constexpr std::uint8_t kPreviewOpacity = 100;

} // namespace

VillageInventoryInfoNode::ResourceCounter* VillageInventoryInfoNode::ResourceCounter::create(const std::string& iconName)
{
    auto* counter = new ResourceCounter();
    if (!counter->init(iconName))
    {
        delete counter;
        return nullptr;
    }
    counter->autorelease();
    return counter;
}

bool VillageInventoryInfoNode::ResourceCounter::init(const std::string& iconName)
{
    if (!engine::Node::init())
        return false;
    msIconName = iconName;
    mpLabel = sidepanel::MakeLabel("", kLabelStyle, kWhite);
    // White alone is lost on the bar's light green once it fills: a dark rim keeps it read.
    mpLabel->enableOutline(kLabelOutline, 2);
    mpLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpFrame = sidepanel::MakeSprite("progress_bar_01.png");
    mpIcon = sidepanel::MakeSprite(iconName);
    mpPreviewBar = sidepanel::MakeBar("progress_bar_02.png");
    mpPreviewBar->getSprite()->setOpacity(kPreviewOpacity);
    mpProgressBar = sidepanel::MakeBar("progress_bar_02.png");
    // Both bars use the same picture, and the preview lies beneath, so only its part beyond the
    // real progress is seen, faintly.
    mpFrame->addChild(mpPreviewBar, 0);
    mpFrame->addChild(mpProgressBar, 1);
    mpFrame->addChild(mpLabel, 2);
    addChild(mpFrame, 2);
    addChild(mpIcon, 0);
    mpQuantityCounter = KVCounter::create(0, KVCounter::kBackgroundPlain, 2);
    if (mpQuantityCounter != nullptr)
    {
        mpQuantityCounter->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
        addChild(mpQuantityCounter, 3);
    }
    return true;
}

// Nine tenths of the row's height, but at most 0.8: an icon 100 high gets 0.54 in a row of 60, and
// 0.8 rather than 0.9 in a row of 100. An icon without height would divide by zero and gets 0.8.
float VillageInventoryInfoNode::ResourceCounter::GetFittedIconScale() const
{
    const float iconHeight = mpIcon->getContentSize().height;
    if (iconHeight <= 0.0f)
        return 0.8f;
    return std::min(0.9f * mRowSize.height / iconHeight, 0.8f);
}

void VillageInventoryInfoNode::ResourceCounter::SetSize(const engine::Size& size)
{
    if (size.equals(mRowSize))
        return;
    // Stored before the layout below, because GetFittedIconScale reads the row's height from here.
    mRowSize = size;
    setContentSize(size);
    const engine::Size frame = mpFrame->getContentSize();
    // Only the height shrinks. The label is the frame's child and is squeezed with it, so the same
    // factor on its x scale keeps the letters in proportion.
    const float scale = frame.height > 0.0f ? std::min(size.height / frame.height, 1.0f) : 1.0f;
    mpFrame->setScaleY(scale);
    mpLabel->setScaleX(scale);
    mpFrame->setPosition(frame.width / 2.0f + 28.0f, size.height / 2.0f);
    const engine::Vec2 centre(frame.width / 2.0f, frame.height / 2.0f);
    mpPreviewBar->setPosition(centre);
    mpProgressBar->setPosition(centre);
    mpLabel->setPosition(centre);
    const float iconScale = GetFittedIconScale();
    mpIcon->setScale(iconScale);
    const engine::Size icon = mpIcon->getContentSize();
    mpIcon->setPosition(mpFrame->getPosition() + engine::Vec2(frame.width / 2.0f + icon.width / 2.0f, 0.0f));
    if (mpQuantityCounter != nullptr)
        mpQuantityCounter->setPosition(mpIcon->getPosition() +
                                       engine::Vec2(icon.width / 2.0f * iconScale, -icon.height / 2.0f * iconScale));
}

void VillageInventoryInfoNode::ResourceCounter::SetText(int value, int per)
{
    char text[32];
    std::snprintf(text, sizeof text, "%i/%i", value, per);
    // Each new text is drawn anew: an unchanged one is left alone.
    if (mpLabel->getString() != text)
        mpLabel->setString(text);
}

void VillageInventoryInfoNode::ResourceCounter::SetProgress(float percent)
{
    mpProgressBar->setPercentage(std::clamp(percent, 0.0f, 100.0f));
}

void VillageInventoryInfoNode::ResourceCounter::SetPreview(float percent)
{
    mpPreviewBar->setPercentage(std::clamp(percent, 0.0f, 100.0f));
}

void VillageInventoryInfoNode::ResourceCounter::SetQuantity(int quantity)
{
    miQuantity = quantity;
    // A waiting redraw reads miQuantity when it runs, so it picks up the value just stored and
    // needs no second action.
    if (mpQuantityCounter == nullptr || getActionByTag(kQuantityActionTag) != nullptr)
        return;
    // Drawing a number is dear and a chain changes it piece by piece: it is drawn once a frame.
    engine::Action* redraw = engine::CallFunc::create([this]() {
        if (mpQuantityCounter->GetValue() != miQuantity)
            mpQuantityCounter->SetValue(miQuantity, KVCounter::kBackgroundPlain);
    });
    redraw->setTag(kQuantityActionTag);
    runAction(redraw);
}
