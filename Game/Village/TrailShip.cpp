/*
 * Turns a trail's edges into one timed sequence and runs it on a node that stays hidden between
 * jobs. giveJob cancels a running sequence, picks a speed and queues a curve for each remaining
 * edge, with pauses between; the last step calls onJobFinished, which hides the ship and reports
 * to the owner. mpSailing holds a counted reference of its own, so code that drops the sequence
 * must give that reference back.
 */
#include "Village/TrailShip.h"

#include "Foundation/QuadraticBezierTo.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/TimeFlowSequence.h"
#include "Village/MapPath.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "base/Log.h"
#include "data/FileUtils.h"

#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Yields 0 to 1; the largest values of a 31-bit rand() round up to exactly 1 as floats.
float unitRandom()
{
    return static_cast<float>(std::rand()) / 2147483648.0f;
}

} // namespace

TrailShip* TrailShip::create(const std::string& animationFile)
{
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(animationFile);
    if (path.empty())
    {
        engine::log("TrailShip: no animation %s; the ship stays in port", animationFile.c_str());
        return nullptr;
    }
    auto* ship = new (std::nothrow) TrailShip();
    if (ship == nullptr || !ship->init(path))
    {
        engine::log("TrailShip: the animation %s cannot be read; the ship stays in port", animationFile.c_str());
        delete ship;
        return nullptr;
    }
    ship->msFile = animationFile;
    ship->autorelease();
    return ship;
}

TrailShip::~TrailShip()
{
    if (mpSailing != nullptr)
        mpSailing->release();
}

bool TrailShip::init(const std::string& fullPath)
{
    if (!Node::init())
        return false;
    mpAnimation = SamAnim::SamAnimNode::Create(fullPath);
    if (mpAnimation == nullptr)
        return false;
    mpAnimation->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    mpAnimation->PlaySection("01", true);
    mpAnimation->Pause();
    // Drawn flipped while the mirror flag is clear: the pictures face left.
    mpAnimation->SetFlipX(true);
    addChild(mpAnimation);
    setCascadeOpacityEnabled(true);
    setVisible(false);
    return true;
}

void TrailShip::giveJob(const MapPath* path, int startIndex)
{
    mpPath = path;
    if (mpSailing != nullptr)
    {
        stopAction(mpSailing);
        mpSailing->release();
        mpSailing = nullptr;
    }
    // Null and negative are ruled out before the size is read and the index cast. On refusal the
    // owner's callback runs before giveJob returns.
    if (path == nullptr || startIndex < 0 || static_cast<std::size_t>(startIndex) >= path->mvEdges.size())
    {
        engine::log("TrailShip::giveJob no edge %d on the trail; the ship stays in port", startIndex);
        onJobFinished();
        return;
    }

    setPosition(path->mvEdges[static_cast<std::size_t>(startIndex)].mStart);
    setVisible(true);
    mpAnimation->Resume();
    // Drawn anew for each job, 10 to 20: a 150-point edge at speed 15 takes 10 seconds.
    mfSpeed = unitRandom() * kSpeedRange + kMinSpeed;

    std::vector<engine::FiniteTimeAction*> steps;
    const std::size_t last = path->mvEdges.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(startIndex); i <= last; ++i)
    {
        // The end of a part adds a wait of 15 to 60 seconds; the last edge gets none, as the
        // linger below follows it.
        const MapPath::Edge& edge = path->mvEdges[i];
        steps.push_back(QuadraticBezierTo::create(edge.getLength() / mfSpeed, edge.getBezierConfig()));
        if (edge.mbSubPathEnd && i != last)
            steps.push_back(engine::DelayTime::create(unitRandom() * kAnchorageRange + kMinAnchorage));
    }
    steps.push_back(engine::DelayTime::create(kLingerAtEnd));
    steps.push_back(engine::CallFunc::create([this] { onJobFinished(); }));
    mpSailing = TimeFlowSequence::create(steps);
    mpSailing->retain();
    runAction(mpSailing);
}

void TrailShip::onJobFinished()
{
    if (mpAnimation != nullptr)
        mpAnimation->Pause();
    setVisible(false);
    if (mpSailing != nullptr)
    {
        // The sequence is still stepping this call: it stays alive through our reference.
        TimeFlowSequence* sailing = mpSailing;
        // Cleared before the callback, so a giveJob made from inside it does not release this
        // sequence a second time.
        mpSailing = nullptr;
        stopAction(sailing);
        sailing->autorelease();
    }
    // The owner may hand out the next job from inside the call.
    if (mfnJobFinished)
    {
        // Called through a copy, since the callback may replace mfnJobFinished while it runs.
        std::function<void()> finished = mfnJobFinished;
        finished();
    }
}

void TrailShip::setPosition(const engine::Vec2& position)
{
    // Equal x keeps the last heading, so a vertical move does not turn the ship.
    const engine::Vec2 old = getPosition();
    if (old.x > position.x)
        mbMovingLeft = true;
    else if (old.x < position.x)
        mbMovingLeft = false;
    if (mpAnimation != nullptr)
        mpAnimation->SetFlipX(!mbMovingLeft);
    Node::setPosition(position);
    // A lower y gives a higher order: y 40 gives -38 and draws in front of y 100 at -98.
    setLocalZOrder(static_cast<int>(2.0f - position.y));
}
