/*
 * Moves the travelling party over the land map as a timed chain of actions and keeps its state,
 * pulse and travel-time panel in step. Both walk calls turn their route into steps for startWalk,
 * which drops any earlier walk, appends the finishing call and can skip ahead to a given progress.
 * When the chain ends, onWalkFinished marks the arrival and calls the owner's callback; the place
 * calls set a state without walking. The walk and pulse actions are retained while their members
 * are set, and the stop functions give that reference back.
 */
#include "Kingdom/PathCaravan.h"

#include "Foundation/PulsateScale.h"
#include "Foundation/QuadraticBezierTo.h"
#include "Foundation/TimeFlowSequence.h"
#include "UI/KVScaleBar.h"
#include "UI/TimerLabel.h"
#include "Village/MapPath.h"

#include "actions/CallFunc.h"
#include "actions/EaseElasticOut.h"
#include "actions/EaseSineIn.h"
#include "actions/MoveTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr int kTravelTimeFontStyle = 3;
constexpr int kPanelHideTag = 0x7C1;
constexpr float kPanelRise = 35.0f;

} // namespace

PathCaravan* PathCaravan::createWagon()
{
    auto* caravan = new (std::nothrow) PathCaravan();
    if (caravan == nullptr || !caravan->init(true))
    {
        delete caravan;
        return nullptr;
    }
    caravan->autorelease();
    return caravan;
}

PathCaravan* PathCaravan::createWithoutWagon()
{
    auto* caravan = new (std::nothrow) PathCaravan();
    if (caravan == nullptr || !caravan->init(false))
    {
        delete caravan;
        return nullptr;
    }
    caravan->autorelease();
    return caravan;
}

PathCaravan::~PathCaravan()
{
    if (mpWalkAction != nullptr)
        mpWalkAction->release();
    if (mpPulseAction != nullptr)
        mpPulseAction->release();
}

bool PathCaravan::init(bool wagon)
{
    if (!Node::init())
        return false;
    mbWagon = wagon;
    mpCaravanSprite = engine::Sprite::createWithSpriteFrameName(wagon ? "travel_caravan.png" : "travel_caravan_02.png");
    if (mpCaravanSprite == nullptr)
    {
        engine::log("PathCaravan: no picture of the caravan; none is shown");
        return false;
    }

    // The label is made first because its width sizes the background: a label 80 wide gives a bar
    // of 100, and a missing label counts as 60.
    mpTravelTimeLabel = TimerLabel::create(kTravelTimeFontStyle);
    engine::Node* panel = engine::Node::create();
    const float labelWidth = mpTravelTimeLabel != nullptr ? mpTravelTimeLabel->getContentSize().width : 60.0f;
    if (KVScaleBar* background = KVScaleBar::create("travel_time_bg_01.png", "travel_time_bg_02.png", labelWidth + 20.0f))
    {
        const engine::Size size = background->getContentSize();
        background->setAnchorPoint(engine::Vec2::ZERO);
        background->setPosition(engine::Vec2::ZERO);
        panel->addChild(background, 0);
        panel->setContentSize(size);
    }
    if (engine::Sprite* pointer = engine::Sprite::createWithSpriteFrameName("travel_time_bg_03.png"))
    {
        pointer->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        // Hangs the pointer under the panel with one unit of overlap: a pointer 12 high is placed
        // at y -11.
        pointer->setPosition(engine::Vec2(panel->getContentSize().width / 2, -pointer->getContentSize().height + 1.0f));
        panel->addChild(pointer, 1);
    }
    if (mpTravelTimeLabel != nullptr)
    {
        mpTravelTimeLabel->setTextColor(engine::Color4B(229, 112, 15, 255));
        mpTravelTimeLabel->setPosition(engine::Vec2(panel->getContentSize().width / 2, 33.0f));
        panel->addChild(mpTravelTimeLabel, 2);
    }
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    panel->setVisible(false);
    mpTravelTimePanel = panel;

    const engine::Size image = mpCaravanSprite->getContentSize();
    const float width = std::max(image.width, panel->getContentSize().width);
    // The node spans picture, gap and panel: a picture 100 high and a panel of 40 give 100 + 35 +
    // 40 = 175.
    const float height = image.height + kPanelRise + panel->getContentSize().height;
    setContentSize(engine::Size(width, height));
    mpCaravanSprite->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    mpCaravanSprite->setPosition(engine::Vec2(width / 2, 0.0f));
    addChild(mpCaravanSprite, 0);
    panel->setPosition(engine::Vec2(width / 2, image.height + kPanelRise));
    addChild(panel, 1);
    // The map position is where the wheels (or feet) meet the ground.
    const float foot = (wagon ? 0.22f : 0.28f) * image.height;
    // For a wagon of that size the foot is at 22, so the anchor is 22 / 175, about 0.126 of the
    // height. If the layout above changes, the anchor has to follow, or the party leaves its map
    // point.
    setAnchorPoint(engine::Vec2(0.5f, height > 0.0f ? foot / height : 0.0f));

    setScale(0.2f);
    runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(0.6f, 1.0f)));
    return true;
}

void PathCaravan::walkPath(const MapPath* path, bool showTravelTime, float travelTime, float progress)
{
    if (path == nullptr || path->mvEdges.empty())
    {
        engine::log("PathCaravan::walkPath: a path without edges; the caravan stands at its end");
        stopPulsing();
        mpPath = path;
        if (path != nullptr)
            mTarget = getPosition();
        placeArrived(getPosition());
        // Without edges there is no walk to wait for, so the callback runs before walkPath
        // returns.
        if (mTravelFinishedCallback)
            mTravelFinishedCallback();
        return;
    }
    stopPulsing();
    mpPath = path;
    setPosition(path->mvEdges.front().mStart);
    mTarget = path->mvEdges.back().mEnd;
    float total = 0.0f;
    for (const MapPath::Edge& edge : path->mvEdges)
        total += edge.getLength();
    std::vector<engine::FiniteTimeAction*> steps;
    // The same one-second fallback as in startWalk, so the steps match the time used there. The
    // raw value is still passed on, and startWalk logs it.
    const float time = travelTime > 0.0f ? travelTime : 1.0f;
    for (const MapPath::Edge& edge : path->mvEdges)
    {
        // Each edge gets time by its length: lengths 100 and 300 with 8 seconds give 2 and 6. If
        // all lengths are 0 the time is split evenly, which avoids dividing by 0.
        const float share = total > 0.0f ? edge.getLength() / total : 1.0f / static_cast<float>(path->mvEdges.size());
        steps.push_back(QuadraticBezierTo::create(time * share, edge.getBezierConfig()));
    }
    startWalk(std::move(steps), showTravelTime, travelTime, progress);
}

void PathCaravan::walkToPoint(const engine::Vec2& target, bool showTravelTime, float travelTime, float progress)
{
    stopPulsing();
    mpPath = nullptr;
    mTarget = target;
    // The walk starts from where the caravan stands, whereas walkPath first jumps to the start of
    // its path.
    startWalk({engine::MoveTo::create(travelTime > 0.0f ? travelTime : 1.0f, target)}, showTravelTime, travelTime,
              progress);
}

void PathCaravan::startWalk(std::vector<engine::FiniteTimeAction*> steps, bool showTravelTime, float travelTime,
                            float progress)
{
    // Written as a negation so that NaN is caught too: 1.4 becomes 1, while -0.2 and NaN become 0.
    if (!(progress >= 0.0f && progress <= 1.0f))
    {
        engine::log("PathCaravan: walk progress %f outside 0..1; it is brought into range", progress);
        progress = progress > 1.0f ? 1.0f : 0.0f;
    }
    if (!(travelTime > 0.0f))
    {
        engine::log("PathCaravan: travel time %f is not above 0; one second is taken", travelTime);
        travelTime = 1.0f;
    }
    // The old walk goes first, since mpWalkAction is about to be overwritten and its reference
    // would be lost.
    stopWalk();
    miState = kPathCaravanWalking;
    steps.push_back(engine::CallFunc::create([this] { onWalkFinished(); }));
    mpWalkAction = TimeFlowSequence::create(steps);
    mpWalkAction->retain();
    runAction(mpWalkAction);
    if (progress > 0.0f)
    {
        // The first step only starts the clock.
        mpWalkAction->step(0.0f);
        // Skips the part already travelled: 20 seconds at progress 0.25 steps 5 seconds ahead, and
        // the label below starts at 15.
        mpWalkAction->step(travelTime * progress);
    }
    if (showTravelTime && mpTravelTimePanel != nullptr)
    {
        // A hide still running would end by making the panel invisible, so it is stopped. It may
        // also have shrunk the panel towards 0.2, hence the scale reset.
        mpTravelTimePanel->stopActionByTag(kPanelHideTag);
        mpTravelTimePanel->setScale(1.0f);
        mpTravelTimePanel->setVisible(true);
        if (mpTravelTimeLabel != nullptr)
            mpTravelTimeLabel->SetTime((1.0f - progress) * travelTime);
    }
    mbParkedAtVillage = false;
}

void PathCaravan::stopWalk()
{
    if (mpWalkAction == nullptr)
        return;
    // It may be the sequence stepping this call: our reference keeps it alive until the step ends.
    TimeFlowSequence* walk = mpWalkAction;
    mpWalkAction = nullptr;
    stopAction(walk);
    walk->autorelease();
}

void PathCaravan::onWalkFinished()
{
    // The walk is cleared and the state set before the callback, so the owner sees an arrived
    // caravan and may start a new walk from inside it.
    stopWalk();
    miState = kPathCaravanArrived;
    hideTravelTime(true);
    if (mTravelFinishedCallback)
    {
        // The copy keeps the running function alive if the callback replaces
        // mTravelFinishedCallback.
        std::function<void()> finished = mTravelFinishedCallback;
        finished();
    }
}

void PathCaravan::placeWaiting(const engine::Vec2& position)
{
    miState = kPathCaravanWaiting;
    setPosition(position);
    stopWalk();
    hideTravelTime(false);
}

// Unlike placeWaiting, an arrival ends the pulse as well.
void PathCaravan::placeArrived(const engine::Vec2& position)
{
    miState = kPathCaravanArrived;
    stopPulsing();
    setPosition(position);
    stopWalk();
    hideTravelTime(false);
}

void PathCaravan::startPulsing()
{
    if (mpPulseAction != nullptr || mpCaravanSprite == nullptr)
        return;
    mpPulseAction = PulsateScale::create(1.1f, 0.9f, 0.8f);
    mpPulseAction->retain();
    // The pulse runs on the picture alone, so the panel and the node's own entry scaling are
    // untouched.
    mpCaravanSprite->runAction(mpPulseAction);
}

void PathCaravan::stopPulsing()
{
    if (mpPulseAction == nullptr)
        return;
    mpCaravanSprite->stopAction(mpPulseAction);
    mpPulseAction->release();
    mpPulseAction = nullptr;
    // The pulse can be stopped mid-swing, so full size is restored.
    mpCaravanSprite->setScale(1.0f);
}

void PathCaravan::hideTravelTime(bool animated)
{
    if (mpTravelTimePanel == nullptr)
        return;
    mpTravelTimePanel->stopActionByTag(kPanelHideTag);
    if (!animated || !mpTravelTimePanel->isVisible())
    {
        mpTravelTimePanel->setVisible(false);
        return;
    }
    engine::Action* hide = engine::Sequence::create(engine::EaseSineIn::create(engine::ScaleTo::create(0.15f, 0.2f)),
                                                    engine::CallFunc::create([this] { mpTravelTimePanel->setVisible(false); }),
                                                    nullptr);
    // The tag lets a later hide or a new walk find this action and stop it.
    hide->setTag(kPanelHideTag);
    mpTravelTimePanel->runAction(hide);
}
