/*
 * Draws a harbour bar with an island number on the left and a ship that sails right along the quay
 * as load is added. Both loads are running totals: the Add methods take the change, not the new
 * value. An animated ship load starts a sail action and sets a counting rate, and update then
 * moves the shown number towards the total frame by frame. Missing pictures or labels are left
 * out, but without the quay init fails.
 */
#include "UI/SeaLoadBar.h"

#include "Foundation/LocalisationManager.h"
#include "UI/KVRepetitiveBar.h"

#include "actions/DelayTime.h"
#include "actions/EaseQuadraticActionInOut.h"
#include "actions/EaseSineInOut.h"
#include "actions/MoveBy.h"
#include "actions/MoveTo.h"
#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "scene/ClippingNode.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Shared with the sea popups' other numbers.
const engine::Color3B kIslandColour(103, 77, 40);
const engine::Color3B kShipColour(4, 59, 80);
constexpr int kLabelStyle = 5;
constexpr const char* kWaveFrame = "harbor_bar_05.png";

// Returns null when the frame is not in the cache, so each caller tests the result before using
// it.
engine::Sprite* sprite(const std::string& name)
{
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame != nullptr ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
}

engine::Label* numberLabel(const engine::Color3B& colour)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    engine::Label* label = texts != nullptr ? texts->CreateLabel("0", kLabelStyle, engine::TextHAlignment::RIGHT, 0)
                                            : nullptr;
    if (label != nullptr)
    {
        label->setColor(colour);
        // Anchored at the right edge, so a number gaining digits grows to the left, away from the
        // icon beside it.
        label->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    }
    return label;
}

engine::ActionInterval* sine(engine::ActionInterval* action)
{
    return engine::EaseSineInOut::create(action);
}

} // namespace

SeaLoadBar* SeaLoadBar::create(int maximum, float width)
{
    auto* bar = new SeaLoadBar();
    if (!bar->init(width, maximum))
    {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

SeaLoadBar::~SeaLoadBar()
{
    unscheduleUpdate();
}

bool SeaLoadBar::init(float width, int maximum)
{
    if (!engine::Node::init())
        return false;
    miMaximum = maximum;
    engine::Sprite* island = sprite("palm_map_bg.png");
    const engine::Size islandSize = island != nullptr ? island->getContentSize() : engine::Size();
    // The quay gets the width left over beside the island; a missing island counts as 0 wide. Its
    // height becomes the height of the whole bar.
    mpQuay = KVRepetitiveBar::create("harbor_bar_01.png", "harbor_bar_02.png", "harbor_bar_03.png",
                                     width - islandSize.width);
    if (mpQuay == nullptr)
        return false;
    const engine::Size quay = mpQuay->getContentSize();
    setContentSize(engine::Size(width, quay.height));
    if (island != nullptr)
    {
        island->setPosition(islandSize.width / 2.0f, quay.height / 2.0f);
        addChild(island);
    }
    mpQuay->setPosition(islandSize.width, 0.0f);
    addChild(mpQuay);

    if (engine::Sprite* palm = sprite("palm_icon.png"))
    {
        const float palmWidth = palm->getContentSize().width;
        // The sum puts the palm 2 points inside the island's right edge. With an island 80 wide
        // and a palm 20 wide, its centre is at x 68 and the number ends at x 56.
        palm->setPosition(engine::Vec2(islandSize.width / 2.0f, quay.height / 2.0f) +
                          engine::Vec2(islandSize.width / 2.0f - palmWidth / 2.0f - 2.0f, 0.0f));
        addChild(palm, 1);
        if ((mpIslandLabel = numberLabel(kIslandColour)))
        {
            mpIslandLabel->setPosition(palm->getPosition() + engine::Vec2(-palmWidth / 2.0f - 2.0f, 0.0f));
            addChild(mpIslandLabel, 1);
        }
    }
    if (engine::Sprite* helm = sprite("helm_icon.png"))
    {
        const float helmWidth = helm->getContentSize().width;
        helm->setPosition(quay.width - helmWidth / 2.0f - 4.0f, quay.height / 2.0f);
        mpQuay->addChild(helm, 2);
        if ((mpShipLabel = numberLabel(kShipColour)))
        {
            // Over the waves (z 10), which would lap over its number on the quay.
            const engine::Vec2 onQuay(helm->getPositionX() - helmWidth / 2.0f - 2.0f, helm->getPositionY());
            // The label is a child of the bar, not of the quay, so its place is converted from one
            // to the other. This needs the quay to be positioned and added already.
            mpShipLabel->setPosition(convertToNodeSpace(mpQuay->convertToWorldSpace(onQuay)));
            addChild(mpShipLabel, 11);
        }
    }

    // The track is inset from both ends of the quay. For a quay at x 60, 400 wide and 40 high, it
    // runs from 147 to 351; with a maximum of 20, each move is a step of 10.2 points.
    mTrackStart = mpQuay->getPosition() + engine::Vec2(87.0f, 1.0f);
    mTrackEnd = engine::Vec2(mpQuay->getPositionX() + quay.width - 69.0f - quay.height, mTrackStart.y);
    // No maximum, no track: the ship stays at the harbour entrance.
    mfStep = miMaximum > 0 ? std::fabs(mTrackEnd.x - mTrackStart.x) / static_cast<float>(miMaximum) : 0.0f;
    mpShip = sprite("sea_puzzle_story_ship_01.png");
    // The clip cuts the keel off at the water line; it is never narrower than the ship.
    const float clipWidth = std::max(quay.height, mpShip != nullptr ? mpShip->getContentSize().width : 0.0f);
    mpShipClip = engine::ClippingNode::create(
        engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), clipWidth, 200.0f));
    if (mpShip != nullptr)
    {
        mpShip->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // The ship's lower edge starts 5 points below the clip. The bobbing lifts it by 3 at most,
        // so the cut stays below the water line throughout.
        mpShip->setPosition(clipWidth / 2.0f + 1.0f, mpShip->getContentSize().height / 2.0f - 5.0f);
        mpShipClip->addChild(mpShip, 1);
        mpShip->runAction(engine::RepeatForever::create(
            engine::Sequence::create(sine(engine::MoveBy::create(0.9f, engine::Vec2(0.0f, 3.0f))),
                                     sine(engine::MoveBy::create(0.9f, engine::Vec2(0.0f, -3.0f))), nullptr)));
        // Starting at -7.5 degrees, the turns of 15 there and back rock the ship evenly between
        // -7.5 and 7.5. One rocking takes 2.34 seconds and one bobbing 1.8, so the two drift apart
        // instead of moving in step.
        mpShip->setRotation(-7.5f);
        mpShip->runAction(engine::RepeatForever::create(engine::Sequence::create(
            sine(engine::RotateBy::create(1.17f, 15.0f)), sine(engine::RotateBy::create(1.17f, -15.0f)), nullptr)));
    }
    mpShipClip->setPosition(mTrackStart);
    addChild(mpShipClip, 1);

    engine::ClippingNode* waveClip =
        engine::ClippingNode::create(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), quay.width, quay.height));
    waveClip->setPosition(mpQuay->getPosition());
    addChild(waveClip, 10);
    // The strip is 80 points wider than the quay because it slides 40 to the left and back; its
    // right end must not come into view.
    if (KVRepetitiveBar* waves = KVRepetitiveBar::create(kWaveFrame, kWaveFrame, kWaveFrame, quay.width + 80.0f))
    {
        waves->setPosition(0.0f, -2.0f);
        waveClip->addChild(waves);
        waves->runAction(engine::RepeatForever::create(
            engine::Sequence::create(sine(engine::MoveBy::create(2.6f, engine::Vec2(-40.0f, 0.0f))),
                                     sine(engine::MoveBy::create(2.6f, engine::Vec2(40.0f, 0.0f))), nullptr)));
        waves->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.65f),
            engine::RepeatForever::create(
                engine::Sequence::create(sine(engine::MoveBy::create(1.3f, engine::Vec2(0.0f, -4.0f))),
                                         sine(engine::MoveBy::create(1.3f, engine::Vec2(0.0f, 4.0f))), nullptr)),
            nullptr));
    }
    scheduleUpdate();
    return true;
}

void SeaLoadBar::AddShipLoad(int moves, bool animated)
{
    if (moves == 0)
        return;
    // Only the sail is stopped, by its tag. Bobbing and rocking run on the ship inside the clip
    // and carry on.
    mpShipClip->stopActionByTag(kSailTag);
    mfShipMoves += static_cast<float>(moves);
    // Worked out from the start of the track and the total, not from where the clip is now, so
    // interrupting a sail adds no error.
    const engine::Vec2 destination = mTrackStart + engine::Vec2(mfShipMoves * mfStep, 0.0f);
    if (!animated)
    {
        mpShipClip->setPosition(destination);
        mfShown = mfShipMoves;
        RefreshShipLabel();
        return;
    }
    // Twice the remaining difference per second, so the number arrives after half a second
    // whatever the amount. From 10 to 14 the rate is 8; a falling total gives a negative rate.
    mfCountRate = (mfShipMoves - mfShown) * 2.0f;
    engine::Action* sail =
        engine::EaseQuadraticActionInOut::create(engine::MoveTo::create(kSailDuration, destination));
    sail->setTag(kSailTag);
    mpShipClip->runAction(sail);
}

void SeaLoadBar::AddIslandLoad(int moves, bool pulse)
{
    if (moves == 0)
        return;
    // The total is kept even without a label.
    miIslandMoves += moves;
    if (mpIslandLabel == nullptr)
        return;
    mpIslandLabel->setString(std::to_string(miIslandMoves));
    if (pulse)
    {
        // A pulse still running is dropped first. Both scales are absolute, so the label ends at
        // 1.0 even if it was caught enlarged.
        mpIslandLabel->stopAllActions();
        mpIslandLabel->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.3f),
                                                          engine::ScaleTo::create(0.1f, 1.0f), nullptr));
    }
}

void SeaLoadBar::update(float dt)
{
    if (mfShown == mfShipMoves)
        return;
    mfShown += mfCountRate * dt;
    // The product turns zero or negative once the number reaches or passes the total, whether
    // counting up or down. Setting it to the exact total ends the counting, as the test above then
    // holds.
    if (mfCountRate * (mfShipMoves - mfShown) <= 0.0f)
        mfShown = mfShipMoves;
    RefreshShipLabel();
}

void SeaLoadBar::RefreshShipLabel()
{
    if (mpShipLabel == nullptr)
        return;
    char text[24];
    // The cast cuts off the fraction, so 10.8 shows as 10 while counting; the last step in update
    // lands on the whole total.
    std::snprintf(text, sizeof(text), "%i", static_cast<int>(mfShown));
    mpShipLabel->setString(text);
}
