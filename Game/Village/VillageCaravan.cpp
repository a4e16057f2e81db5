#include "Village/VillageCaravan.h"

#include "Foundation/QuadraticBezierTo.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/TimeFlowSequence.h"
#include "Tutorial/TutorialArrow.h"
#include "Village/MapPath.h"

#include "actions/CallFunc.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeOut.h"
#include "base/Macros.h"

#include <new>
#include <utility>
#include <vector>

using SamAnim::SamAnimNode;
using engine::Vec2;

VillageCaravan* VillageCaravan::createWithFile(const std::string& file)
{
    auto* caravan = new (std::nothrow) VillageCaravan();
    if (caravan != nullptr && caravan->init(file))
    {
        caravan->autorelease();
        return caravan;
    }
    delete caravan;
    return nullptr;
}

VillageCaravan* VillageCaravan::create()
{
    return createWithFile("Animations/carriage_exit.sam");
}

VillageCaravan* VillageCaravan::createForTrail()
{
    return createWithFile("Animations/carriage_exit_02.sam");
}

bool VillageCaravan::init(const std::string& file)
{
    if (!Node::init())
        return false;
    mpAnimation = SamAnimNode::Create(file);
    // The loader has said why; a caravan without its picture would take taps on nothing.
    if (mpAnimation == nullptr)
        return false;
    mpAnimation->setPosition(Vec2::ZERO);
    mpAnimation->setAnchorPoint(Vec2(0.25f, 0.15f));
    addChild(mpAnimation);

    // Only the body of the carriage answers taps.
    const engine::Size& size = mpAnimation->getContentSize();
    setAnchorPoint(Vec2(0.5f, 0.0f));
    setContentSize(engine::Size(size.width * 0.45f, size.height * 0.4f));

    mpArrow = TutorialArrow::create();
    if (mpArrow == nullptr)
        return false;
    mpArrow->setPosition(getContentSize().width * 0.5f, getContentSize().height);
    mpArrow->setOpacity(0);
    addChild(mpArrow);
    return true;
}

void VillageCaravan::setPosition(const Vec2& position)
{
    Node::setPosition(position);
    setLocalZOrder(static_cast<int>(8.0f - position.y));
}

void VillageCaravan::placeOnPath(const MapPath* path, int edge, float t)
{
    mpPath = path;
    if (edge == -1)
    {
        edge = static_cast<int>(static_cast<float>(path != nullptr ? path->mvEdges.size() : 0) * 0.7f);
        t = 0.0f;
    }
    miCurrentEdge = edge;
    mfEdgeProgress = t;
    // The scene keeps the index inside the path; outside it is a broken layout.
    ENGINE_ASSERT(path != nullptr && edge >= 0 && static_cast<std::size_t>(edge) < path->mvEdges.size());
    setPosition(path->mvEdges[static_cast<std::size_t>(edge)].getPoint(t));
    mpAnimation->PlaySection("01", false);
    mpArrow->stopAllActions();
    mpArrow->FadeIn();
}

void VillageCaravan::hideArrow(bool animated)
{
    mpArrow->stopAllActions();
    if (animated)
        mpArrow->FadeOut();
    else
        mpArrow->setOpacity(0);
}

void VillageCaravan::walkPath(std::function<void()> completion)
{
    ENGINE_ASSERT(mpPath != nullptr);
    mpArrow->FadeOut();
    auto depart = [this, completion]() { drive(completion); };
    // A file without its departure would leave the caravan waiting for good.
    if (!mpAnimation->PlaySectionWithCallback("02", depart, false))
        depart();
}

void VillageCaravan::drive(std::function<void()> completion)
{
    // Clears the departure's callback with it, so the driving loop never calls back.
    mpAnimation->PlaySectionWithCallback("03_loop", nullptr, true);
    std::vector<engine::FiniteTimeAction*> moves;
    for (std::size_t i = static_cast<std::size_t>(miCurrentEdge); i < mpPath->mvEdges.size(); ++i)
    {
        const MapPath::Edge& edge = mpPath->mvEdges[i];
        // The first move starts wherever the caravan stands and still takes the whole edge's time.
        moves.push_back(QuadraticBezierTo::create(edge.getLength() / kSpeed, edge.getBezierConfig()));
    }
    if (completion)
        moves.push_back(engine::CallFunc::create(std::move(completion)));
    if (TimeFlowSequence* sequence = TimeFlowSequence::create(moves))
        runAction(sequence);
}
