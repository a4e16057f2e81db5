/*
 * Draws a row with a source piece, a progress bar and a target piece with a count. The nodes are
 * created once in init but not placed there, so SetSize has to run before the row looks right.
 * After that the setters for text, progress, preview and count can be called in whatever order
 * suits, since each touches its own child. The caller supplies finished percentages; nothing here
 * ties the text to the bars.
 */
#include "BoardScene/InfoNodeNextPuzzleCounter.h"

#include "BoardScene/SidePanelParts.h"
#include "UI/KVCounter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int kLabelStyle = 6;
// The pack's bar is pale blue: white would not read on it.
const engine::Color3B kLabelColour(99, 63, 39);
// Out of 255, so the preview is drawn at about 39 percent.
constexpr std::uint8_t kPreviewOpacity = 100;
constexpr float kPieceScale = 0.76f;
constexpr float kBarScale = 0.82f;

} // namespace

VillageInventoryInfoNode::NextPuzzleCounter* VillageInventoryInfoNode::NextPuzzleCounter::create(
    const std::string& fromImage, const std::string& toImage)
{
    auto* counter = new NextPuzzleCounter();
    if (!counter->init(fromImage, toImage))
    {
        delete counter;
        return nullptr;
    }
    counter->autorelease();
    return counter;
}

bool VillageInventoryInfoNode::NextPuzzleCounter::init(const std::string& fromImage, const std::string& toImage)
{
    if (!engine::Node::init())
        return false;
    msFromImage = fromImage;
    msToImage = toImage;
    mpFromSprite = sidepanel::MakeSprite(fromImage);
    mpFromSprite->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    addChild(mpFromSprite, 0);
    mpToSprite = sidepanel::MakeSprite(toImage);
    mpToSprite->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    addChild(mpToSprite, 0);
    // The counter may be missing: the row then works without it, which is why SetSize and SetMade
    // test for null.
    mpMadeCounter = KVCounter::create(0, KVCounter::kBackgroundPlain, 2);
    if (mpMadeCounter != nullptr)
    {
        mpMadeCounter->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
        mpMadeCounter->setVisible(false);
        addChild(mpMadeCounter, 1);
    }
    mpFrame = sidepanel::MakeSprite("progress_bar_05.png");
    mpPreviewBar = sidepanel::MakeBar("progress_bar_07.png");
    mpPreviewBar->getSprite()->setOpacity(kPreviewOpacity);
    mpProgressBar = sidepanel::MakeBar("progress_bar_07.png");
    mpLabel = sidepanel::MakeLabel("", kLabelStyle, kLabelColour);
    mpLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Both bars use the same picture and are centred on the same spot. The preview lies under the
    // solid bar, so it shows just where it reaches further: with progress 40 and preview 60, the
    // faint part runs from 40 to 60.
    mpFrame->addChild(mpPreviewBar, 0);
    mpFrame->addChild(mpProgressBar, 1);
    mpFrame->addChild(mpLabel, 2);
    addChild(mpFrame, 1);
    return true;
}

void VillageInventoryInfoNode::NextPuzzleCounter::SetSize(const engine::Size& size)
{
    // The layout depends on the row's size alone, so an unchanged size needs no work.
    if (size.equals(mRowSize))
        return;
    mRowSize = size;
    setContentSize(size);
    mpFromSprite->setScale(kPieceScale);
    mpFromSprite->setPosition(42.0f, mpFromSprite->getContentSize().height / 2.0f + 9.0f);
    mpToSprite->setScale(kPieceScale);
    mpToSprite->setPosition(size.width - 24.0f, mpToSprite->getContentSize().height / 2.0f + 9.0f);
    if (mpMadeCounter != nullptr)
        // The target is anchored on its right edge: its bottom-right corner is its x.
        mpMadeCounter->setPosition(mpToSprite->getPositionX(),
                                   mpToSprite->getPositionY() -
                                       mpToSprite->getContentSize().height / 2.0f * kPieceScale);
    mpFrame->setScale(kBarScale);
    mpLabel->setScale(kBarScale);
    // The middle between the source's left edge and the target's right edge, as the two are
    // anchored there. A row 300 wide gives 42 and 276, so the frame is centred at 159.
    mpFrame->setPosition((mpFromSprite->getPositionX() + mpToSprite->getPositionX()) / 2.0f, size.height / 2.0f);
    // The bars and the label are children of the frame, so their positions use its unscaled size.
    // The label's own scale multiplies with the frame's: 0.82 times 0.82 is about 0.67.
    const engine::Size frame = mpFrame->getContentSize();
    const engine::Vec2 centre(frame.width / 2.0f, frame.height / 2.0f);
    mpPreviewBar->setPosition(centre);
    mpProgressBar->setPosition(centre);
    mpLabel->setPosition(centre);
}

void VillageInventoryInfoNode::NextPuzzleCounter::SetText(int value, int per)
{
    char text[32];
    std::snprintf(text, sizeof text, "%i/%i", value, per);
    // Each new text is drawn anew: an unchanged one is left alone.
    if (mpLabel->getString() != text)
        mpLabel->setString(text);
}

void VillageInventoryInfoNode::NextPuzzleCounter::SetProgress(float percent)
{
    mpProgressBar->setPercentage(std::clamp(percent, 0.0f, 100.0f));
}

// Independent of SetProgress: a preview below the progress is accepted and simply stays hidden
// behind the solid bar.
void VillageInventoryInfoNode::NextPuzzleCounter::SetPreview(float percent)
{
    mpPreviewBar->setPercentage(std::clamp(percent, 0.0f, 100.0f));
}

void VillageInventoryInfoNode::NextPuzzleCounter::SetMade(int made)
{
    if (mpMadeCounter == nullptr)
        return;
    // The value is set only when it differs, but visibility is updated on each call, so a count
    // that falls back to 0 hides the counter.
    if (mpMadeCounter->GetValue() != made)
        mpMadeCounter->SetValue(made, KVCounter::kBackgroundPlain);
    mpMadeCounter->setVisible(made > 0);
}
