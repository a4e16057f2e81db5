/*
 * Builds the whole bar once in init, after which two separate paths change it. ChangeShipMoves and
 * ChangeIslandMoves add to running totals and redraw the numbers, while board events reach
 * HandleEvent, which plays or hides the two sailors. Pictures and labels that could not be made
 * stay null, so the later methods test their pointer before using it. Event registration ends
 * init, and the destructor undoes it.
 */
#include "BoardScene/SeaMovesBar.h"

#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "UI/KVRepetitiveBar.h"

#include "actions/DelayTime.h"
#include "actions/EaseSineInOut.h"
#include "actions/MoveBy.h"
#include "actions/RepeatForever.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "data/FileUtils.h"
#include "scene/ClippingNode.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <string>

namespace {

const engine::Color3B kIslandColour(5, 88, 122);
const engine::Color3B kShipColour(96, 57, 19);
constexpr int kLabelStyle = 5;
constexpr const char* kWaveFrame = "harbor_bar_05.png";

// Null when the frame is not in the cache, so callers must test the result.
engine::Sprite* sprite(const std::string& name)
{
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame != nullptr ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
}

// The text starts at "0" to match the totals' initial value. The anchor is at the right edge, so a
// longer number grows to the left and its last digit stays in place.
engine::Label* numberLabel(const engine::Color3B& colour)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    engine::Label* label = texts != nullptr ? texts->CreateLabel("0", kLabelStyle, engine::TextHAlignment::RIGHT, 0)
                                            : nullptr;
    if (label != nullptr)
    {
        label->setColor(colour);
        label->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    }
    return label;
}

SamAnim::SamAnimNode* figure(const char* file)
{
    SamAnim::SamAnimNode* node =
        SamAnim::SamAnimNode::Create(engine::FileUtils::getInstance()->fullPathForFilename(file));
    if (node != nullptr)
    {
        node->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        node->setVisible(false);
    }
    return node;
}

// Stopping the running actions first keeps quick successive changes from fighting over the scale.
// ScaleTo aims at absolute values, so a pulse cut off halfway still ends at 1.0.
void pulse(engine::Node* node)
{
    if (node == nullptr)
        return;
    node->stopAllActions();
    node->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.3f), engine::ScaleTo::create(0.1f, 1.0f), nullptr));
}

} // namespace

// The result is autoreleased: the caller must add it to a parent or retain it. Null if init fails.
SeaMovesBar* SeaMovesBar::create(float width)
{
    auto* bar = new SeaMovesBar();
    if (!bar->init(width))
    {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

SeaMovesBar::~SeaMovesBar()
{
    // Registration handed out this object's pointer, so it has to be withdrawn before the object
    // is gone.
    unregisterFromAllEvents(this);
}

bool SeaMovesBar::init(float width)
{
    if (!engine::Node::init())
        return false;
    mfWidth = width;
    // Centres a layout made for 600 points.
    const float inset = (width - 600.0f) / 2.0f + 5.0f;

    engine::Sprite* sea = sprite("sea_puzzle_story_01.png");
    // These stand in for the picture's size when it is missing, since the clip, the shadows and
    // the vertical centring below all depend on them.
    float seaWidth = width;
    float seaHeight = 40.0f;
    if (sea != nullptr)
    {
        sea->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        sea->setPosition(width / 2.0f, 0.0f);
        const engine::Size& size = sea->getContentSize();
        // A picture narrower than the bar is drawn across all of it.
        if (size.width > 0.0f && size.width < width + 1.0f)
            sea->setScaleX((width + 1.0f) / size.width);
        // Read after the scaling above: a 500 point picture in a 700 point bar is stretched to
        // 701. The height is never scaled, so the plain content height is right.
        seaWidth = sea->getScaledContentSize().width;
        seaHeight = size.height;
    }

    // The layer is only the stencil: its shape limits what the clip's children may draw, and its
    // colour is not seen.
    mpSeaClip = engine::ClippingNode::create(
        engine::LayerColor::create(engine::Color4B(255, 0, 0, 128), width + 1.0f, seaHeight));
    mpSeaClip->setPosition(1.0f, 0.0f);
    if (sea != nullptr)
        mpSeaClip->addChild(sea);
    addChild(mpSeaClip);

    // The first pass places the left shadow, the second the mirrored right one. Both are stretched
    // to the height of the sea.
    for (bool flipped : {false, true})
    {
        engine::Sprite* shadow = sprite("sea_border_shadow_02.png");
        if (shadow == nullptr)
            break;
        const float shadowHeight = shadow->getContentSize().height;
        if (shadowHeight > 0.0f)
            shadow->setScaleY(seaHeight / shadowHeight);
        shadow->setFlippedX(flipped);
        shadow->setAnchorPoint(engine::Vec2(flipped ? 1.0f : 0.0f, 0.0f));
        shadow->setPosition(flipped ? seaWidth + 0.5f : width / 2.0f - seaWidth / 2.0f, 0.0f);
        addChild(shadow);
    }

    // Measured only to make the strip two pieces longer than the bar, because it slides sideways.
    // Without the frame the extra length is 0.
    engine::Sprite* piece = sprite(kWaveFrame);
    const float pieceWidth = piece != nullptr ? piece->getContentSize().width : 0.0f;
    if (KVRepetitiveBar* waves = KVRepetitiveBar::create(kWaveFrame, kWaveFrame, kWaveFrame, width + 2.0f * pieceWidth))
    {
        waves->setPosition(0.0f, -2.0f);
        // Above the sea picture, which has the default order 0, and below the sailors at
        // kFigureZOrder.
        mpSeaClip->addChild(waves, 2);
        auto drift = [](float x, float y, float d) {
            return engine::EaseSineInOut::create(engine::MoveBy::create(d, engine::Vec2(x, y)));
        };
        // The two moves cancel out, so the strip is back at its start every 5.2 seconds and does
        // not wander off however long it repeats.
        waves->runAction(engine::RepeatForever::create(
            engine::Sequence::create(drift(-40.0f, 0.0f, 2.6f), drift(40.0f, 0.0f, 2.6f), nullptr)));
        waves->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.65f),
            engine::RepeatForever::create(
                engine::Sequence::create(drift(0.0f, -4.0f, 1.3f), drift(0.0f, 4.0f, 1.3f), nullptr)),
            nullptr));
    }

    mpHelmsman = figure("Animations/steer_man.sam");
    mpLookOut = figure("Animations/scope_man.sam");
    for (SamAnim::SamAnimNode* sailor : {mpHelmsman, mpLookOut})
        if (sailor != nullptr)
        {
            // Both sailors share this spot, with their right edge on it. In a 700 point bar the
            // inset is 55, which puts that edge at 645.
            sailor->setPosition(width - inset, seaHeight / 2.0f);
            mpSeaClip->addChild(sailor, kFigureZOrder);
        }

    mpIsland = sprite("sea_puzzle_isle.png");
    if (mpIsland != nullptr)
    {
        const engine::Size& size = mpIsland->getContentSize();
        mpIsland->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        mpIsland->setPosition(inset, seaHeight / 2.0f);
        addChild(mpIsland, kFigureZOrder);
        mpIslandLabel = numberLabel(kIslandColour);
        if (mpIslandLabel != nullptr)
        {
            // In the island's own coordinates, as the label is its child: the number ends 30
            // points before the picture's right edge.
            mpIslandLabel->setPosition(size.width - 30.0f, size.height / 2.0f);
            mpIsland->addChild(mpIslandLabel);
        }
    }
    mpWheel = sprite("sea_puzzle_steerwheel.png");
    if (mpWheel != nullptr)
    {
        const engine::Size& size = mpWheel->getContentSize();
        // The wheel follows the island: with an inset of 5 and an island 120 wide it starts at
        // 130. Without an island it moves up to the inset.
        const float islandRight = mpIsland != nullptr ? inset + mpIsland->getContentSize().width : inset;
        mpWheel->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        mpWheel->setPosition(islandRight + 5.0f, seaHeight / 2.0f);
        addChild(mpWheel, kFigureZOrder);
        mpShipLabel = numberLabel(kShipColour);
        if (mpShipLabel != nullptr)
        {
            mpShipLabel->setPosition(size.width - 30.0f, size.height / 2.0f);
            mpWheel->addChild(mpShipLabel);
        }
    }

    setContentSize(engine::Size(width, seaHeight));
    RegisterEvents();
    return true;
}

void SeaMovesBar::RegisterEvents()
{
    for (int type : {kMRWEventSeaBoardShipMovementChainStarted, kMRWEventSeaBoardMapShuffleChainStarted,
                     kMRWEventSeaBoardTouchEnded, kMRWEventShipMovementFailed})
        registerForEvent(this, type);
}

bool SeaMovesBar::HandleEvent(const MRWEvent& event)
{
    switch (event.GetType())
    {
    case kMRWEventSeaBoardShipMovementChainStarted: ShowMoveAnimation(0); break;
    case kMRWEventSeaBoardMapShuffleChainStarted: ShowMoveAnimation(1); break;
    // Lifting the finger dismisses only the look-out. The helmsman stays until the movement fails
    // or HideSailorAnimation is called from outside.
    case kMRWEventSeaBoardTouchEnded: HideScopeAnimation(); break;
    case kMRWEventShipMovementFailed: HideSailorAnimation(); break;
    default: break;
    }
    return false;
}

void SeaMovesBar::ChangeShipMoves(int delta)
{
    // The total is kept even without a label, so the getter stays right. It starts at 0, so the
    // first delta sets the opening number: +12 shows 12, then -1 shows 11. Nothing clamps it.
    miShipMovesShown += delta;
    if (mpShipLabel == nullptr)
        return;
    mpShipLabel->setString(std::to_string(miShipMovesShown));
    pulse(mpShipLabel);
}

void SeaMovesBar::ChangeIslandMoves(int delta)
{
    miIslandMovesShown += delta;
    if (mpIslandLabel == nullptr)
        return;
    mpIslandLabel->setString(std::to_string(miIslandMovesShown));
    pulse(mpIslandLabel);
}

void SeaMovesBar::ShowMoveAnimation(int type)
{
    if (type == 0)
        ShowFigure(mpHelmsman);
    else if (type == 1)
        ShowFigure(mpLookOut);
}

void SeaMovesBar::ShowFigure(SamAnim::SamAnimNode* figure)
{
    if (figure == nullptr)
        return;
    figure->setVisible(true);
    // The sections are chained: the end of "in" starts "idle", which goes on until another section
    // is played.
    figure->PlaySectionWithCallback(
        "in", [figure] { figure->PlaySectionWithCallback("idle", nullptr, true); }, false);
}

void SeaMovesBar::HideFigure(SamAnim::SamAnimNode* figure)
{
    // A touch can end without the look-out having appeared, so a hidden figure must not play
    // "out".
    if (figure == nullptr || !figure->isVisible())
        return;
    // The figure is hidden only when "out" has finished, as hiding it at once would swallow the
    // exit.
    figure->PlaySectionWithCallback(
        "out", [figure] { figure->setVisible(false); }, false);
}

void SeaMovesBar::HideScopeAnimation()
{
    HideFigure(mpLookOut);
}

void SeaMovesBar::HideSailorAnimation()
{
    HideFigure(mpHelmsman);
}
