/*
 * Offers free functions that popups share for texts, badges, ribbons, particles, toggles and
 * stretched backdrops. The ribbon functions agree on one geometry: the ribbon's middle lies on the
 * middle of the background's header strip, and the heights come from the loaded sprite frame and
 * the background's top row. Functions that create nodes hand them back for the caller to place,
 * except for the ribbon ends and the particle burst, which are attached here.
 */
#include "Popups/PopupHelpers.h"

#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWParticle.h"
#include "Foundation/SamAnimNode.h"
#include "UI/GUIHelper.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopup.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/MRWToggle.h"
#include "UI/ParticleTemplateCache.h"

#include "data/FileUtils.h"
#include "director/Director.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace popuphelpers {

namespace {

// How far a ribbon end reaches inward over the frame when the caller gives no overlap of its own.
constexpr float kRibbonOverlap = 7.0f;
const char kRibbonFile[] = "Animations/ribbon_01.sam";
// Where "ribbon.png" draws its short tails: their notch reaches this share of the ribbon's width
// in from each end, and their middle lies this share of its height under its top.
constexpr float kRibbonNotch = 0.06f;
constexpr float kRibbonTailMiddle = 0.55f;
// The ribbon end's picture leaves this much of its animation empty on each side.
constexpr float kRibbonEndMargin = 16.0f;
const char kCelebrationParticle[] = "Particles/challenge_01_particle.plist";
// How far a best result's crown stands above its ribbon.
constexpr float kCrownAboveRibbon = 4.0f;

// Uses the frame's original size, which includes transparent borders trimmed off in the atlas. A
// frame that is not loaded counts as height 0.
float ribbonHeight()
{
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("ribbon.png");
    return frame != nullptr ? frame->getOriginalSize().height : 0.0f;
}

// Uniform in [-1, 1) from the seeded rand().
float randomSigned()
{
    return static_cast<float>(static_cast<double>(std::rand()) / 2147483648.0 * 2.0 - 1.0);
}

} // namespace

// Without a localisation manager the key itself is shown, so callers get some text even then.
std::string Text(const char* key)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    return texts != nullptr ? texts->GetString(key) : std::string(key);
}

engine::Label* Label(const std::string& text, int style, unsigned int maxWidth)
{
    if (const LocalisationManager* texts = LocalisationManager::GetInstance())
        if (engine::Label* label = texts->CreateLabel(text, style, engine::TextHAlignment::CENTER, maxWidth))
            return label;
    // Reached without a manager or when it makes no label. Style and maxWidth have no effect on
    // this plain label.
    return engine::Label::createWithSystemFont(text, "sans", 20.0f);
}

// Builds a bar with the number to the left of an icon, both aligned to the right end. The bar is
// 62 wide and grows for long numbers; a missing icon is left out, a missing bar gives null.
engine::Node* MovesBadge(const char* endCap, const char* middle, const char* icon, int value,
                         const engine::Color3B& textColour, bool tintIcon)
{
    constexpr float kWidth = 62.0f;
    constexpr float kInset = 6.0f;
    constexpr float kGap = 5.0f;
    KVScaleBar* bar = KVScaleBar::create(endCap, middle, kWidth);
    if (bar == nullptr)
        return nullptr;
    const float height = bar->getContentSize().height;
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(icon);
    float iconWidth = 0;
    if (picture != nullptr)
    {
        // Inside the bar's rounded ends.
        ScaleNodeToFit(picture, engine::Size(height - 10, height - 10));
        iconWidth = picture->getContentSize().width * picture->getScaleX();
        if (tintIcon)
            picture->setColor(textColour);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    engine::Label* label = Label(text, 5, 0);
    label->setColor(textColour);
    // Example: height 30, icon 20 and label 25 wide give 6 + 20 + 5 + 25 + 10 = 66, so the bar
    // grows from 62 to 66. The icon's middle is then at 50 and the label runs from 10 to 35.
    const float width = std::max(kWidth, kInset + iconWidth + kGap + label->getContentSize().width + height / 3);
    bar->SetBarWidth(width);
    if (picture != nullptr)
    {
        picture->setPosition(engine::Vec2(width - kInset - iconWidth / 2, height / 2));
        bar->addChild(picture, 1);
    }
    label->setAnchorPoint(engine::Vec2(1, 0.5f));
    label->setPosition(engine::Vec2(width - kInset - iconWidth - kGap, height / 2));
    bar->addChild(label, 1);
    return bar;
}

SamAnim::SamAnimNode* RibbonEnd(engine::Node* frame, bool left, float below)
{
    return RibbonEnd(frame, left, below, kRibbonOverlap, 1);
}

SamAnim::SamAnimNode* RibbonEnd(engine::Node* frame, bool left, float below, float overlap, int z, engine::Node* parent)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Checked first: a missing file is no reason for the loader's message box.
    if (frame == nullptr || files == nullptr || !files->isFileExist(kRibbonFile))
        return nullptr;
    SamAnim::SamAnimNode* end = SamAnim::SamAnimNode::Create(files->fullPathForFilename(kRibbonFile));
    if (end == nullptr)
        return nullptr;
    const engine::Size size = frame->getContentSize();
    // The inner top corner is the anchor. With a frame 400 wide and an overlap of 7, the left end
    // has its right edge at 7 and the right end its left edge at 393.
    end->setAnchorPoint(engine::Vec2(left ? 1.0f : 0.0f, 1.0f));
    end->setPosition(left ? overlap : size.width - overlap, size.height - below);
    end->SetFlipX(left);
    // Starts hidden; the caller decides when the end appears.
    end->setVisible(false);
    (parent != nullptr ? parent : frame)->addChild(end, z);
    return end;
}

// Moves an existing end behind a ribbon's short tail, replacing the anchor and position from
// RibbonEnd(). Both nodes need the same parent, since the bounding box is in that parent's
// coordinates; otherwise nothing happens.
void HangRibbonEnd(SamAnim::SamAnimNode* end, const engine::Node* ribbon, bool left)
{
    if (end == nullptr || ribbon == nullptr || end->getParent() != ribbon->getParent())
        return;
    const engine::Rect box = ribbon->getBoundingBox();
    const float width = end->getContentSize().width;
    // Deep enough to fill the notch of the ribbon's short tail; the rest of the inner edge,
    // and the animation's empty margin, stay under that tail.
    const float tuck = box.size.width * kRibbonNotch + kRibbonEndMargin;
    // Example: a ribbon from x = 50 to 350 has a tuck of 300 * 0.06 + 16 = 34. An end 100 wide is
    // centred at 34 on the left, so its right edge is at 84, and at 366 on the right, so its left
    // edge is at 316.
    const float x = left ? box.getMinX() + tuck - width / 2 : box.getMaxX() - tuck + width / 2;
    end->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    end->setPosition(x, box.getMaxY() - box.size.height * kRibbonTailMiddle);
    // One layer below the ribbon, so the tucked part is covered by it.
    end->setLocalZOrder(ribbon->getLocalZOrder() - 1);
}

// Gives how far lowTop plus half the ribbon exceeds half the strip, and never less than 0. For
// lowTop 10, a ribbon of 60 and a strip of 40 it is 10 + 30 - 20 = 20. An unknown height of either
// gives 0.
float RibbonRise(float lowTop)
{
    const float strip = KVGUIBackground::TopRowHeight(true);
    const float ribbon = ribbonHeight();
    if (strip <= 0 || ribbon <= 0)
        return 0;
    return std::max(0.0f, lowTop + ribbon / 2 - strip / 2);
}

// The upper edge of a ribbon centred on the strip: for height 452, a strip of 40 and a ribbon of
// 60 it is 452 - 20 + 30 = 462.
float RibbonTopOnHeader(float height)
{
    return height - KVGUIBackground::TopRowHeight(true) / 2 + ribbonHeight() / 2;
}

// Treats the background's position as its lower left corner and works in the coordinates of the
// background's parent, so the ribbon belongs under that same parent. On false the ribbon has not
// been moved.
bool PutRibbonOnHeader(engine::Sprite* ribbon, const KVGUIBackground* background)
{
    const KVScaleBar* strip = background != nullptr ? background->GetTopRow() : nullptr;
    if (ribbon == nullptr || strip == nullptr)
        return false;
    ribbon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    ribbon->setPosition(background->getPositionX() + background->getContentSize().width / 2,
                        background->getPositionY() + strip->getPositionY() + strip->getContentSize().height / 2);
    return true;
}

// Continuing with a ribbon top at 462, a crown 50 high and a lift of 10 give 462 + 4 + 25 - 10 =
// 481.
float CrownPlateY(float backgroundHeight, float crownLift, float crownHeight)
{
    return RibbonTopOnHeader(backgroundHeight) + kCrownAboveRibbon + crownHeight / 2 - crownLift;
}

void SpawnCelebrationParticle(KVPopup* popup, engine::Node* frame, float spread)
{
    SpawnCelebrationParticle(popup, frame, spread, kCelebrationParticle);
}

// Adds the burst next to the popup, one layer below it, so it shows from behind. Does nothing
// while the popup has no parent.
void SpawnCelebrationParticle(KVPopup* popup, engine::Node* frame, float spread, const char* particleFile)
{
    engine::Node* parent = popup != nullptr ? popup->getParent() : nullptr;
    if (parent == nullptr || frame == nullptr)
        return;
    MRWParticle* burst = CreateCachedParticle(GetParticleTemplateCache(), particleFile);
    if (burst == nullptr)
        return;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Size size = frame->getContentSize();
    const engine::Vec2 centre = frame->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    // The spread is a share of the window to either side: 0.1 in a window 1000 wide shifts the
    // burst by up to 100 left or right of the frame's centre.
    const float dx = randomSigned() * spread * window.width;
    const float dy = randomSigned() * spread * window.height;
    // The burst removes itself when it has finished, so no one needs to keep a pointer to it.
    burst->setAutoRemoveOnFinish(true);
    // The offset is added in world coordinates and then converted, because the frame and the
    // popup's parent may be scaled or placed differently.
    burst->setPosition(parent->convertToNodeSpace(centre + engine::Vec2(dx, dy)));
    parent->addChild(burst, popup->getLocalZOrder() - 1);
}

MRWToggle* PageToggle(const char* icon, const std::function<void()>& action)
{
    constexpr float kTile = 95.0f;
    // Larger than the tile by 10, so the border stands out by 5 on each side.
    constexpr float kBorder = 105.0f;
    // The toggle centres both images on the base, so each piece sits in a centred holder.
    engine::Node* base = engine::Node::create();
    base->setContentSize(engine::Size(kTile, kTile));
    base->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    if (KVScale9Node* tile = KVScale9Node::create("tile_01_01.png", "tile_01_02.png", "tile_01_03.png", engine::Size(kTile, kTile)))
        base->addChild(tile);
    if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(icon))
    {
        picture->setPosition(kTile / 2, kTile / 2);
        base->addChild(picture, 1);
    }
    engine::Node* state = engine::Node::create();
    state->setContentSize(engine::Size(kBorder, kBorder));
    state->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    if (KVScale9Node* border = KVScale9Node::create("tile_border_01.png", "tile_border_02.png", "", engine::Size(kBorder, kBorder)))
        state->addChild(border);
    // The action is copied into the callback, so it outlives the caller's reference. It is tested
    // first because calling an empty std::function throws.
    return MRWToggle::create(base, state, [action](engine::Ref*) {
        if (action)
            action();
    });
}

// Scales each axis on its own, so proportions are not kept: a 10 x 7 frame stretched to 386 x 217
// gets the scales 38.6 and 31. The anchor is the lower left corner, which is the point
// setPosition() then places.
engine::Sprite* StretchedSprite(const char* frame, const engine::Size& size)
{
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (sprite == nullptr)
        return nullptr;
    const engine::Size own = sprite->getContentSize();
    sprite->setAnchorPoint(engine::Vec2(0, 0));
    if (own.width > 0 && own.height > 0)
    {
        sprite->setScaleX(size.width / own.width);
        sprite->setScaleY(size.height / own.height);
    }
    return sprite;
}

} // namespace popuphelpers
