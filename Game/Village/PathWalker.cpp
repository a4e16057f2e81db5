/*
 * Assembles a walking figure from separate body, legs and hands sprites and moves it along a path
 * with one retained sequence, whose time factor lets it halt and go on. The frames of the walk
 * cycles are shared by all walkers and rebuilt when the sprite sheet changes. Each change of
 * position passes through setPosition, which also sets facing and draw order and drags the quest
 * bubble along, since the bubble hangs on another parent. Cheering hides the usual sprites behind
 * a temporary node and holds the walk meanwhile. At the end of a job the walker hides, lets go of
 * its sequence and calls its owner back.
 */
#include "Village/PathWalker.h"

#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/QuadraticBezierTo.h"
#include "Foundation/TimeFlowSequence.h"
#include "UI/KVScale9Node.h"
#include "Village/MapPath.h"

#include "actions/Animate.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseBackIn.h"
#include "actions/EaseBackOut.h"
#include "actions/EaseSineInOut.h"
#include "actions/MoveBy.h"
#include "actions/RemoveSelf.h"
#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "director/Director.h"
#include "scene/Animation.h"
#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

using engine::Vec2;

const Vec2 PathWalker::kBubbleOffset(8.0f, 27.0f);
const engine::Size PathWalker::kBubbleSize(80.0f, 80.0f);
const engine::Size PathWalker::kIconBox(60.0f, 60.0f);

namespace {

// One set for all walkers. They keep pointers to the two lists, so the lists are emptied and
// refilled in place and must never move.
struct SharedCycles
{
    // Tells a finished build from none at all, even when both probes are null because the sheet
    // lacks those frames.
    bool built = false;
    // The cache's first frames when the cycles were built: a reloaded sheet makes them stale.
    engine::SpriteFrame* legsProbe = nullptr;
    engine::SpriteFrame* handsProbe = nullptr;
    // Each entry in both lists holds one reference, given back in releaseCycles.
    std::vector<engine::SpriteFrame*> legs;
    std::vector<engine::SpriteFrame*> hands;
};

SharedCycles& cycles()
{
    static SharedCycles shared;
    return shared;
}

std::vector<engine::SpriteFrame*>& legsCycle()
{
    return cycles().legs;
}

std::vector<engine::SpriteFrame*>& handsCycle()
{
    return cycles().hands;
}

float unitRandom()
{
    // Never negative and at most 1.
    return static_cast<float>(std::rand()) / 2147483648.0f;
}

void releaseCycles()
{
    SharedCycles& shared = cycles();
    for (std::vector<engine::SpriteFrame*>* frames : {&shared.legs, &shared.hands})
    {
        for (engine::SpriteFrame* frame : *frames)
            frame->release();
        frames->clear();
    }
    // With this cleared, the next walker to be made builds the cycles again.
    shared.built = false;
    shared.legsProbe = nullptr;
    shared.handsProbe = nullptr;
}

// Frames missing from the cache are left out (the loader has said why), so a cycle may be short
// or empty.
int fillCycle(std::vector<engine::SpriteFrame*>& frames, const char* format)
{
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    char name[32];
    int missing = 0;
    for (int i = 1; i <= PathWalker::kCycleFrames; ++i)
    {
        // Numbers are padded to four digits: 7 in the legs format gives "legs_0007.png".
        std::snprintf(name, sizeof name, format, i);
        engine::SpriteFrame* frame = cache->getSpriteFrameByName(name);
        if (frame == nullptr)
        {
            ++missing;
            continue;
        }
        // Our own reference keeps the frame alive even if the cache drops it.
        frame->retain();
        frames.push_back(frame);
    }
    return missing;
}

// Once for the program, unless the sheet of the walkers was loaded anew since.
void buildCycles()
{
    SharedCycles& shared = cycles();
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    engine::SpriteFrame* legsProbe = cache->getSpriteFrameByName("legs_0001.png");
    engine::SpriteFrame* handsProbe = cache->getSpriteFrameByName("hands_0001.png");
    // Addresses are enough for the comparison: a first frame that was found is retained in its
    // list, so no new frame can take its address meanwhile.
    if (shared.built && legsProbe == shared.legsProbe && handsProbe == shared.handsProbe)
        return;
    // The old frames must go first, because fillCycle appends and would otherwise leave stale ones
    // at the front.
    releaseCycles();
    const int missing = fillCycle(shared.legs, "legs_%04d.png") + fillCycle(shared.hands, "hands_%04d.png");
    if (missing > 0)
        engine::log("PathWalker: %d frames of the walk cycles are missing", missing);
    shared.built = true;
    shared.legsProbe = legsProbe;
    shared.handsProbe = handsProbe;
}

// Null for a missing or empty cycle. runForeverFrom accepts that null, so a walker without frames
// still walks, only without moving limbs.
engine::ActionInterval* cycleAnimation(const std::vector<engine::SpriteFrame*>* frames, float delay)
{
    if (frames == nullptr || frames->empty())
        return nullptr;
    engine::Vector<engine::SpriteFrame*> list;
    for (engine::SpriteFrame* frame : *frames)
        list.pushBack(frame);
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(list, delay);
    return animation != nullptr ? engine::Animate::create(animation) : nullptr;
}

// Runs `action` forever on `target`, `offset` seconds in.
void runForeverFrom(engine::Node* target, engine::ActionInterval* action, float offset)
{
    if (target == nullptr || action == nullptr)
        return;
    engine::RepeatForever* forever = engine::RepeatForever::create(action);
    target->runAction(forever);
    if (offset > 0.0f)
    {
        // A step of zero begins the action, and the second carries it ahead: an offset of 0.36 s
        // in a cycle of 0.72 s starts halfway through.
        forever->step(0.0f);
        forever->step(offset);
    }
}

// A missing frame gives an empty sprite in place of null, so callers can set it up without a
// check.
engine::Sprite* frameSprite(const std::string& name)
{
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
    return sprite != nullptr ? sprite : engine::Sprite::create();
}

// `shrinking` closes over 0.2 s, then `removed` (itself or its parent) leaves its parent.
void shrinkAndRemove(engine::Node* shrinking, engine::Node* removed)
{
    // Ends a pop-in that may still be running, which would otherwise work on the same scale.
    shrinking->stopAllActions();
    engine::ActionInterval* shrink = engine::EaseBackIn::create(engine::ScaleTo::create(0.2f, 0.1f, 0.1f));
    if (shrinking == removed)
    {
        removed->runAction(engine::Sequence::create(shrink, engine::RemoveSelf::create(true), nullptr));
        return;
    }
    shrinking->runAction(shrink);
    // The parent only waits out the 0.2 s of its child. It is not scaled itself, because the scale
    // of the bubble's flip node carries its mirroring, which a shrink to 0.1 would lose.
    removed->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), engine::RemoveSelf::create(true), nullptr));
}

} // namespace

PathWalker* PathWalker::create(const std::string& name, bool skirt)
{
    auto* walker = new (std::nothrow) PathWalker();
    if (walker != nullptr && walker->init(name, skirt))
    {
        walker->autorelease();
        return walker;
    }
    delete walker;
    return nullptr;
}

void PathWalker::ReleaseSharedFrames()
{
    // Living walkers keep valid pointers, but to empty lists, so a job given after this has no
    // limb animation until the cycles are built again.
    releaseCycles();
    LifecycleLog::Record("PathWalker::ReleaseSharedFrames");
}

const std::vector<engine::SpriteFrame*>& PathWalker::GetLegsCycle()
{
    return legsCycle();
}

const std::vector<engine::SpriteFrame*>& PathWalker::GetHandsCycle()
{
    return handsCycle();
}

PathWalker::~PathWalker()
{
    // Gives back the reference taken in giveJob, if onJobEnded has not already done so.
    if (mpWalkSequence != nullptr)
        mpWalkSequence->release();
}

bool PathWalker::init(const std::string& name, bool skirt)
{
    if (!Node::init())
        return false;
    buildCycles();
    // Shown by giveJob, once there is something to do.
    setVisible(false);
    mbSkirt = skirt;
    msName = name;
    mbGeneric = name == kGenericName;

    // Holds the three sprites, so size and squash act on them together without touching the scale
    // of the walker itself.
    mpBody = engine::Node::create();
    addChild(mpBody);

    if (skirt)
    {
        // The list of leg frames stays null for a skirt: giveJob swings this single picture.
        mpLegsSprite = frameSprite(name + "_skirt.png");
    }
    else
    {
        // Has no picture yet; the cycle started in giveJob supplies it.
        mpLegsSprite = engine::Sprite::create();
        mpLegsFrames = &legsCycle();
    }
    mpLegsSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    mpLegsSprite->setPosition(Vec2(0.0f, 7.0f));
    mpBody->addChild(mpLegsSprite, 0);

    mpHandsFrames = &handsCycle();
    mpHandsSprite = engine::Sprite::create();
    mpHandsSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    mpHandsSprite->setPosition(Vec2(0.0f, 15.0f));
    mpBody->addChild(mpHandsSprite, 2);

    // Created after legs and hands, which setFacingRight relies on. Draw order is legs 0, body 1,
    // hands 2.
    mpBodySprite = frameSprite(name + "_small.png");
    mpBodySprite->setAnchorPoint(Vec2(0.5f, 0.0f));
    mpBodySprite->setPosition(Vec2(0.0f, 10.0f));
    mpBody->addChild(mpBodySprite, 1);

    const Config* config = Config::GetInstance();
    if (config != nullptr && config->mbWinterTheme)
    {
        engine::Sprite* hat = frameSprite("hat.png");
        hat->setAnchorPoint(Vec2(0.5f, 0.5f));
        hat->setPosition(Vec2(mpBodySprite->getContentSize().width * 0.5f + 2.0f, 23.0f));
        hat->setScale(0.7f);
        // A child of the body sprite, so it turns with the body when that is mirrored.
        mpBodySprite->addChild(hat);
    }

    // Between 0.9 and 1.1; a random 0.25 gives 0.95. Kept because the squash in giveJob must end
    // at this size again.
    mfScale = 1.0f + 0.1f * (2.0f * unitRandom() - 1.0f);
    mpBody->setScale(mfScale);
    return true;
}

void PathWalker::giveJob(const MapPath* path, int startEdge)
{
    setVisible(true);
    // The index is tested here once; the placement and the sequence below both depend on it.
    const bool walks = path != nullptr && startEdge >= 0 && static_cast<std::size_t>(startEdge) < path->mvEdges.size();
    if (path != nullptr && !walks)
        engine::log("PathWalker::giveJob no edge %d on the path; it walks on the spot", startEdge);
    if (walks)
        setPosition(path->mvEdges[static_cast<std::size_t>(startEdge)].mStart);

    const float speed = 15.0f + 15.0f * unitRandom();
    // Ties the pace of the limbs to the speed. At 20 units a second a frame lasts 0.035 s and the
    // 24 frames 0.84 s, which covers 16.8 units, the same distance per cycle at any speed.
    const float delay = 0.7f / speed;
    if (mbSkirt)
    {
        mpLegsSprite->setRotation(3.0f);
        // Half a cycle, so a swing to and fro takes as long as a full leg cycle: 0.42 s each way
        // at speed 20. From 3 degrees it goes to -3 and back, so repeats join without a jump.
        const float swing = delay * kCycleFrames * 0.5f;
        runForeverFrom(mpLegsSprite,
                       engine::Sequence::create(engine::EaseSineInOut::create(engine::RotateBy::create(swing, -6.0f)),
                                                engine::EaseSineInOut::create(engine::RotateBy::create(swing, 6.0f)),
                                                nullptr),
                       0.0f);
    }
    else
    {
        runForeverFrom(mpLegsSprite, cycleAnimation(mpLegsFrames, delay), 0.0f);
    }
    runForeverFrom(mpHandsSprite, cycleAnimation(mpHandsFrames, delay), 0.0f);

    if (walks)
    {
        std::vector<engine::FiniteTimeAction*> steps;
        for (std::size_t i = static_cast<std::size_t>(startEdge); i < path->mvEdges.size(); ++i)
        {
            const MapPath::Edge& edge = path->mvEdges[i];
            steps.push_back(QuadraticBezierTo::create(edge.getLength() / speed, edge.getBezierConfig()));
        }
        // Last in the sequence, so it runs when the final edge is done. A walker on the spot gets
        // no such step and never reports an end.
        steps.push_back(engine::CallFunc::create([this] { onJobEnded(); }));
        if (mpWalkSequence != nullptr)
        {
            // Stopped before our reference is given up, so the pointer is still valid for the
            // call.
            stopAction(mpWalkSequence);
            mpWalkSequence->release();
        }
        mpWalkSequence = TimeFlowSequence::create(steps);
        // Held beyond the action's own life, since pausing, cheering, progress and the destructor
        // all use this pointer later.
        mpWalkSequence->retain();
        runAction(mpWalkSequence);
    }

    const float s = mfScale;
    // Drops a squash left from an earlier job, so that two do not pull at the same scale.
    mpBody->stopAllActions();
    mpBody->setScale(1.35f * s, 0.8f * s);
    const Vec2 pops[] = {{0.9f, 1.2f}, {1.1f, 0.9f}, {0.95f, 1.05f}, {1.02f, 0.98f}, {1.0f, 1.0f}};
    engine::Vector<engine::FiniteTimeAction*> squash;
    // Each step is multiplied by the walker's own size. With 0.95 the first goes to 0.855 by 1.14,
    // and the last ends at 0.95 both ways.
    for (const Vec2& pop : pops)
        squash.pushBack(engine::EaseSineInOut::create(engine::ScaleTo::create(0.1f, pop.x * s, pop.y * s)));
    mpBody->runAction(engine::Sequence::create(squash));
}

void PathWalker::onJobEnded()
{
    mpLegsSprite->stopAllActions();
    mpHandsSprite->stopAllActions();
    // Before the callback, which may give a new job that shows the walker again.
    setVisible(false);
    // Without a callback the finished sequence stays held until the next job or the destructor,
    // and GetWalkProgress goes on reading it.
    if (!mfnJobDone)
        return;
    if (mpWalkSequence != nullptr)
    {
        // The sequence is still stepping this call: it stays alive through our reference.
        TimeFlowSequence* walk = mpWalkSequence;
        // Cleared before the callback, so a giveJob from inside it finds no old walk to stop and
        // just stores its new one.
        mpWalkSequence = nullptr;
        stopAction(walk);
        walk->autorelease();
    }
    // The office may release this walker from inside the call.
    std::function<void()> done = mfnJobDone;
    done();
}

void PathWalker::setPosition(const Vec2& position)
{
    // Compares with the old position, so it must come before the new one is stored. From x 10 to
    // 12 the walker faces right; a purely vertical move turns it left.
    setFacingRight(getPosition().x - position.x < 0.0f);
    Node::setPosition(position);
    // Lower on the map means in front: y 10 gives order -8, y 30 gives -28.
    setLocalZOrder(static_cast<int>(2.0f - position.y));
    // Reads the stored position, so it comes after Node::setPosition.
    updateQuestBubblePosition();
}

void PathWalker::setFacingRight(bool right)
{
    mbFacingRight = right;
    // The position may be set before init has made the sprites. The body is the last of the three,
    // so once it exists the other two do as well.
    if (mpBodySprite == nullptr)
        return;
    // Scaled rather than flipped, so that children such as the hat are mirrored too.
    mpBodySprite->setScaleX(right ? -1.0f : 1.0f);
    mpHandsSprite->setFlippedX(right);
    mpLegsSprite->setFlippedX(right);
}

// Hangs two nodes on `parent`: a flip node with frame and tail at order 0, and the icon holder at
// order 1. The icon stays outside the flip node so that it is not mirrored with the frame.
void PathWalker::showQuestBubble(engine::Node* parent, ChallengeDefinition* challenge, std::function<void()> onTap,
                                 const std::vector<engine::Rect>& blockingRects)
{
    if (parent == nullptr || challenge == nullptr)
        return;
    // One bubble at a time: the old one starts closing, and its pointers are free for the new.
    if (mpQuestIconHolder != nullptr || mpBubbleFlipNode != nullptr)
        hideQuestBubble();
    mvBlockingRects = blockingRects;
    // The side is chosen once. Later turns of the walker do not mirror an open bubble.
    const bool right = mbFacingRight;

    // The menu item needs a node for each state, so the icon is made twice.
    engine::Node* normal = challenge->CreateIcon();
    engine::Node* pressed = challenge->CreateIcon();
    if (normal == nullptr)
        normal = engine::Sprite::create();
    if (pressed == nullptr)
        pressed = engine::Sprite::create();
    normal->setAnchorPoint(Vec2(0.5f, 0.5f));
    pressed->setAnchorPoint(Vec2(0.5f, 0.5f));
    pressed->setScale(0.9f);
    // Holds its own copy of the callback, which has to outlast this call.
    auto* item = engine::MenuItemSprite::create(normal, pressed, [onTap](engine::Ref*) {
        if (onTap)
            onTap();
    });
    item->setPosition(Vec2::ZERO);
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    mpQuestMenu = engine::Menu::create();
    mpQuestMenu->setAnchorPoint(Vec2::ZERO);
    mpQuestMenu->setPosition(Vec2::ZERO);
    const engine::Size icon = normal->getContentSize();
    // Fits the icon into the box without ever enlarging it: 120 by 90 gives the smaller of 60/90
    // and 60/120, so 0.5. An empty size is skipped to avoid dividing by zero.
    float scale = 1.0f;
    if (icon.height > 0.0f)
        scale = std::min(scale, kIconBox.height / icon.height);
    if (icon.width > 0.0f)
        scale = std::min(scale, kIconBox.width / icon.width);
    mpQuestMenu->setScale(scale);
    mpQuestMenu->addChild(item);
    mpQuestIconHolder = engine::Node::create();
    mpQuestIconHolder->setPosition(Vec2::ZERO);
    mpQuestIconHolder->addChild(mpQuestMenu);
    parent->addChild(mpQuestIconHolder, 1);

    engine::Sprite* tail = frameSprite("text_bubble_tail_04.png");
    tail->setAnchorPoint(Vec2::ZERO);
    tail->setPosition(Vec2::ZERO);
    const float tailWidth = tail->getContentSize().width;
    engine::Node* frame = KVScale9Node::create("tile_border_33.png", "tile_border_34.png", "tile_border_35.png", kBubbleSize);
    mpBubbleBody = engine::Node::create();
    mpBubbleBody->setAnchorPoint(Vec2::ZERO);
    mpBubbleBody->setPosition(kBubbleOffset);
    // The frame overlaps the tail by 8 units. With a tail 20 wide it starts at x 12, and the whole
    // is 92 wide.
    mpBubbleBody->setContentSize(engine::Size(tailWidth - 8.0f + kBubbleSize.width, kBubbleSize.height));
    if (frame != nullptr)
    {
        frame->setAnchorPoint(Vec2::ZERO);
        frame->setPosition(Vec2(tailWidth - 8.0f, 0.0f));
        mpBubbleBody->addChild(frame, 0);
    }
    mpBubbleBody->addChild(tail, 1);
    mpBubbleFlipNode = engine::Node::create();
    mpBubbleFlipNode->setScaleX(right ? 1.0f : -1.0f);
    mpBubbleFlipNode->addChild(mpBubbleBody);
    parent->addChild(mpBubbleFlipNode, 0);

    // The centre of the frame, measured from the corner of the bubble body. With that same tail it
    // is (52, 40), which puts the menu at (60, 67), or at x -60 when the walker faces left.
    mBubbleOffset = Vec2(tailWidth - 8.0f + kBubbleSize.width * 0.5f, kBubbleSize.height * 0.5f);
    mpQuestMenu->setPosition(Vec2((right ? 1.0f : -1.0f) * (kBubbleOffset.x + mBubbleOffset.x),
                                  kBubbleOffset.y + mBubbleOffset.y));

    // The flip node is left out of the pop-in, because the signs of its scale record side and
    // flip.
    for (engine::Node* popping : {mpQuestIconHolder, mpBubbleBody})
    {
        popping->setScale(0.1f, 0.1f);
        popping->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, 1.0f, 1.0f)));
    }
    // Last, as it needs all the nodes and the menu's position; it may turn the bubble over at
    // once.
    updateQuestBubblePosition();
}

bool PathWalker::IsQuestBubbleBelow() const
{
    return mpBubbleFlipNode != nullptr && mpBubbleFlipNode->getScaleY() < 0.0f;
}

// The menu is not under the flip node, so its offset is multiplied by the two signs by hand. A y
// of 67 becomes -67 when flipped, and updateQuestBubblePosition reads that sign as the state. Both
// nodes must exist.
void PathWalker::placeQuestMenu()
{
    const float flipX = mpBubbleFlipNode->getScaleX();
    const float flipY = mpBubbleFlipNode->getScaleY();
    mpQuestMenu->setPosition(Vec2((kBubbleOffset.x + mBubbleOffset.x) * flipX, (kBubbleOffset.y + mBubbleOffset.y) * flipY));
}

void PathWalker::updateQuestBubblePosition()
{
    // Runs on each change of position, mostly without a bubble to move.
    if (mpQuestIconHolder == nullptr || mpBubbleFlipNode == nullptr)
        return;
    const Vec2 at = getPosition();
    mpBubbleFlipNode->setPosition(at);
    mpQuestIconHolder->setPosition(at);
    const float flipX = mpBubbleFlipNode->getScaleX();
    // The height is that of the upper place even while the bubble is flipped, so flipping does not
    // alter the answer and cause it to flip straight back. With the walker at y 200 it spans 227
    // to 307.
    const engine::Rect bubble(at.x + (kBubbleOffset.x + mBubbleOffset.x - kBubbleSize.width * 0.5f) * flipX,
                              at.y + kBubbleOffset.y + mBubbleOffset.y - kBubbleSize.height * 0.5f, kBubbleSize.width,
                              kBubbleSize.height);
    bool blocked = std::any_of(mvBlockingRects.begin(), mvBlockingRects.end(),
                               [&bubble](const engine::Rect& rect) { return bubble.intersectsRect(rect); });
    if (!blocked)
    {
        const engine::Director* director = engine::Director::getInstance();
        const int top = static_cast<int>(director->getVisibleOrigin().y + director->getVisibleSize().height);
        // Too close to the upper edge of the visible area counts as blocked as well: a bubble
        // reaching 307 under a top of 300 is turned over.
        blocked = bubble.getMaxY() > static_cast<float>(top);
    }
    // Flipped below, the menu's y turns negative: that tells the two states apart.
    const float menuY = mpQuestMenu->getPositionY();
    // Acts only when the state has to change, so a walker that stays blocked does not redo the
    // flip at each move.
    if (blocked && menuY >= 0.0f)
    {
        mpBubbleFlipNode->setScaleY(-1.0f);
        mpBubbleBody->setPosition(Vec2(kBubbleOffset.x, -kBubbleOffset.y));
        placeQuestMenu();
    }
    else if (!blocked && menuY < 0.0f)
    {
        mpBubbleFlipNode->setScaleY(1.0f);
        mpBubbleBody->setPosition(kBubbleOffset);
        placeQuestMenu();
    }
}

void PathWalker::hideQuestBubble()
{
    if (mpBubbleFlipNode != nullptr)
    {
        // The body shrinks inside the flip node, which follows it out.
        if (mpBubbleBody != nullptr)
            shrinkAndRemove(mpBubbleBody, mpBubbleFlipNode);
        else
            mpBubbleFlipNode->removeFromParentAndCleanup(true);
        // Forgotten at once although the nodes are still closing: HasQuestBubble turns false, the
        // fading bubble stays where it was, and a new one can open.
        mpBubbleFlipNode = nullptr;
        mpBubbleBody = nullptr;
    }
    if (mpQuestIconHolder != nullptr)
    {
        shrinkAndRemove(mpQuestIconHolder, mpQuestIconHolder);
        mpQuestIconHolder = nullptr;
        // Sits inside the icon holder and leaves with it.
        mpQuestMenu = nullptr;
    }
}

void PathWalker::setQuestBubbleVisible(bool visible)
{
    // Position and flip are still kept up while hidden, so the frame reappears in the right state.
    if (mpBubbleFlipNode != nullptr)
        mpBubbleFlipNode->setVisible(visible);
}

void PathWalker::startCheering()
{
    // A second call replaces the running cheer instead of stacking another on it.
    if (mpCheerNode != nullptr)
    {
        mpCheerNode->removeFromParentAndCleanup(true);
        mpCheerNode = nullptr;
    }
    if (mpWalkSequence != nullptr)
        mpWalkSequence->SetTimeFactor(0.0f);
    // Hidden rather than removed: their frames and positions serve as models below, and
    // stopCheering shows them again.
    mpHandsSprite->setVisible(false);
    mpLegsSprite->setVisible(false);
    mpBodySprite->setVisible(false);

    const bool right = mbFacingRight;
    engine::Sprite* firstHand = engine::Sprite::create();
    engine::Sprite* secondHand = engine::Sprite::create();
    for (engine::Sprite* hand : {firstHand, secondHand})
    {
        hand->setAnchorPoint(Vec2(0.5f, 0.5f));
        hand->setPosition(Vec2(right ? 5.0f : -5.0f, 17.0f));
        hand->setRotation(right ? -90.0f : 90.0f);
    }
    // Somewhere within one waving cycle, 24 frames of 0.03 s or 0.72 s, so that walkers cheering
    // together are out of step.
    const float offset = unitRandom() * 0.72f;
    engine::ActionInterval* waving = cycleAnimation(mpHandsFrames, 0.03f);
    runForeverFrom(firstHand, waving, offset);
    // The second hand plays the cycle backwards. The check is needed because reverse() is called
    // on the action, which is null when the hands have no frames.
    if (waving != nullptr)
        runForeverFrom(secondHand, waving->reverse(), offset);

    engine::Sprite* body = engine::Sprite::createWithSpriteFrame(mpBodySprite->getSpriteFrame());
    if (body == nullptr)
        body = engine::Sprite::create();
    body->setAnchorPoint(mpBodySprite->getAnchorPoint());
    body->setPosition(mpBodySprite->getPosition());
    body->setScaleX(right ? -1.0f : 1.0f);
    engine::Sprite* legs = nullptr;
    // A skirt keeps its own picture; other walkers stand on one fixed frame, whatever step the
    // cycle had reached.
    if (mbSkirt)
        legs = engine::Sprite::createWithSpriteFrame(mpLegsSprite->getSpriteFrame());
    else
        legs = engine::Sprite::createWithSpriteFrameName("legs_0015.png");
    if (legs == nullptr)
        legs = engine::Sprite::create();
    legs->setAnchorPoint(mpLegsSprite->getAnchorPoint());
    legs->setPosition(mpLegsSprite->getPosition());
    legs->setFlippedX(mpLegsSprite->isFlippedX());

    // Only body and hands bob; the legs are added beside this node and stand still. One bob lasts
    // 0.36 s, so two fit into a wave. The body lies between the hands, one behind it and one in
    // front.
    engine::Node* bobbing = engine::Node::create();
    bobbing->setPosition(Vec2(0.0f, 0.5f));
    bobbing->addChild(secondHand, 0);
    bobbing->addChild(body, 1);
    bobbing->addChild(firstHand, 2);
    runForeverFrom(bobbing,
                   engine::Sequence::create(engine::EaseSineInOut::create(engine::MoveBy::create(0.18f, Vec2(0.0f, -1.0f))),
                                            engine::EaseSineInOut::create(engine::MoveBy::create(0.18f, Vec2(0.0f, 1.0f))),
                                            nullptr),
                   offset);

    mpCheerNode = engine::Node::create();
    mpCheerNode->addChild(legs, 0);
    mpCheerNode->addChild(bobbing, 0);
    addChild(mpCheerNode);
}

// Harmless without a cheer: the sprites are simply made visible, and the time factor is set to 1.
void PathWalker::stopCheering()
{
    if (mpCheerNode != nullptr)
    {
        mpCheerNode->removeFromParentAndCleanup(true);
        mpCheerNode = nullptr;
    }
    mpHandsSprite->setVisible(true);
    mpLegsSprite->setVisible(true);
    mpBodySprite->setVisible(true);
    if (mpWalkSequence != nullptr)
        mpWalkSequence->SetTimeFactor(1.0f);
}

// The limbs run their own actions on their sprites and are paused there, while the walk is held by
// its time factor. Cheering writes the same factor, and the last write counts.
void PathWalker::pauseWalking()
{
    mpHandsSprite->pause();
    mpLegsSprite->pause();
    if (mpWalkSequence != nullptr)
        mpWalkSequence->SetTimeFactor(0.0f);
}

void PathWalker::resumeWalking()
{
    mpHandsSprite->resume();
    mpLegsSprite->resume();
    if (mpWalkSequence != nullptr)
        mpWalkSequence->SetTimeFactor(1.0f);
}

float PathWalker::GetWalkProgress() const
{
    // No walk, or one without length, gives 0 and avoids a division by zero. Otherwise 5 s into a
    // walk of 20 s gives 0.25.
    if (mpWalkSequence == nullptr || mpWalkSequence->getDuration() <= 0.0f)
        return 0.0f;
    return mpWalkSequence->getElapsed() / mpWalkSequence->getDuration();
}
