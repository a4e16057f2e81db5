/*
 * Sends an animated figure along the edges of a path as one sequence of actions, with a jump
 * wherever two edges lie apart. A job places and shows the figure, queues the ride and ends in a
 * callback that hides it and tells the owner. The path is read while the sequence is built, and a
 * short squash runs beside the ride.
 */
#include "Village/PathSurfer.h"

#include "Foundation/QuadraticBezierTo.h"
#include "Foundation/SamAnimNode.h"
#include "Village/MapPath.h"

#include "actions/CallFunc.h"
#include "actions/EaseCubicActionIn.h"
#include "actions/EaseSineInOut.h"
#include "actions/JumpTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"

#include <cstdlib>
#include <new>
#include <vector>

using SamAnim::SamAnimNode;
using engine::Vec2;

PathSurfer* PathSurfer::create()
{
    auto* surfer = new (std::nothrow) PathSurfer();
    if (surfer != nullptr && surfer->init())
    {
        surfer->autorelease();
        return surfer;
    }
    delete surfer;
    return nullptr;
}

bool PathSurfer::init()
{
    if (!Node::init())
        return false;
    // Unseen until giveJob has put it on its first edge.
    setVisible(false);
    // Without its file the surfer still rides, unseen; the loader has said why.
    mpAnimation = SamAnimNode::Create("Animations/surfer.sam");
    if (mpAnimation != nullptr)
    {
        mpAnimation->setAnchorPoint(Vec2(0.5f, 0.25f));
        mpAnimation->PlaySection("01", true);
        addChild(mpAnimation);
    }
    return true;
}

void PathSurfer::setPosition(const Vec2& position)
{
    // Drawn facing right: mirrored while going left or straight up or down.
    if (mpAnimation != nullptr)
        mpAnimation->SetFlipX(getPosition().x - position.x >= 0.0f);
    // The old x is needed for the mirroring above, so the new position is stored only afterwards.
    Node::setPosition(position);
    // Lower figures are drawn in front: y 50 gives order -48, y 100 gives -98.
    setLocalZOrder(static_cast<int>(2.0f - position.y));
}

void PathSurfer::giveJob(const MapPath* path, int startEdge)
{
    if (path == nullptr || startEdge < 0 || static_cast<std::size_t>(startEdge) >= path->mvEdges.size())
    {
        engine::log("PathSurfer::giveJob no edge %d on the path; the ride ends at once", startEdge);
        // The callback runs before giveJob returns, so an owner waiting for the end of the job is
        // not left hanging.
        onRideEnded();
        return;
    }
    const std::vector<MapPath::Edge>& edges = path->mvEdges;
    setVisible(true);
    setPosition(edges[static_cast<std::size_t>(startEdge)].mStart);
    // Between 40 and 50 units a second, drawn once per ride; at 45, an edge 90 long takes 2 s.
    const float speed = 40.0f + 10.0f * (static_cast<float>(std::rand()) / 2147483648.0f);

    engine::Vector<engine::FiniteTimeAction*> steps;
    for (std::size_t i = static_cast<std::size_t>(startEdge); i < edges.size(); ++i)
    {
        const MapPath::Edge& edge = edges[i];
        // Only the distance tells a gap: the sub-path marks play no part here.
        if (i > 0 && edges[i - 1].mEnd.distance(edge.mStart) > kGapDistance)
        {
            // The two calls bracket the jump: section "02" loops during it, and "01" comes back on
            // landing.
            steps.pushBack(engine::CallFunc::create([this] {
                if (mpAnimation != nullptr)
                    mpAnimation->PlaySection("02", true);
            }));
            steps.pushBack(engine::EaseCubicActionIn::create(engine::JumpTo::create(kJumpSeconds, edge.mStart, kJumpHeight, 1)));
            steps.pushBack(engine::CallFunc::create([this] {
                if (mpAnimation != nullptr)
                    mpAnimation->PlaySection("01", true);
            }));
        }
        steps.pushBack(QuadraticBezierTo::create(edge.getLength() / speed, edge.getBezierConfig()));
    }
    steps.pushBack(engine::CallFunc::create([this] { onRideEnded(); }));
    runAction(engine::Sequence::create(steps));

    // A little pop as the surfer appears.
    setScale(1.35f, 0.8f);
    // Five steps of 0.1 s that swing ever closer to 1 and end exactly there, so no distortion
    // remains after half a second.
    const Vec2 pops[] = {{0.9f, 1.2f}, {1.1f, 0.9f}, {0.95f, 1.05f}, {1.02f, 0.98f}, {1.0f, 1.0f}};
    engine::Vector<engine::FiniteTimeAction*> squash;
    for (const Vec2& scale : pops)
        squash.pushBack(engine::EaseSineInOut::create(engine::ScaleTo::create(0.1f, scale.x, scale.y)));
    runAction(engine::Sequence::create(squash));
}

void PathSurfer::onRideEnded()
{
    // Hidden before the callback: a new job given from inside it shows the surfer again, and
    // hiding later would undo that.
    setVisible(false);
    if (mfnJobDone)
        mfnJobDone();
}
