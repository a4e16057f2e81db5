/*
 * Draws the line through a chain of points, with segments between them, a cap at each end and a
 * star after every so many counted points. Adding or removing a point changes the point and
 * segment lists, plays the chain sound and then brings stars and caps up to date. The sprites
 * belong to two child nodes, while the vectors only point at them, so a sprite has to leave both
 * places together. A line below its minimum length is shown dimmed.
 */
#include "Board/ChalkLine.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Foundation/AudioManager.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"
#include "actions/Sequence.h"
#include "scene/Sprite.h"
#include "scene/SpriteBatchNode.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kSeaMode = 3;
constexpr int kChainSound = 18;
constexpr int kSeaChainSound = 26;
constexpr int kStarSound = 92;
constexpr int kStarZOrder = 3;
constexpr int kBatchCapacity = 29;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kSeaSoundTail = 0.5f;

AudioManager* audio()
{
    return AudioManager::GetInstance();
}

} // namespace

// The line comes back autoreleased, so it lasts only if a parent or a retain keeps it. A failed
// init gives null.
ChalkLine* ChalkLine::create(Board* board)
{
    auto* line = new ChalkLine(board);
    if (!line->init())
    {
        delete line;
        return nullptr;
    }
    line->autorelease();
    return line;
}

bool ChalkLine::init()
{
    if (!Node::init())
        return false;
    // Without the line's sheet the sprites still show, each on its own placeholder.
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("line_2.png");
    if (frame != nullptr && frame->getTexture() != nullptr)
        mpBatch = engine::SpriteBatchNode::create(frame->getTexture(), kBatchCapacity);
    // A plain node takes the batch's place, so the rest of the class can use mpBatch without a
    // null check.
    if (mpBatch == nullptr)
        mpBatch = engine::Node::create();
    addChild(mpBatch, 0);
    // A batch draws every quad with its own texture: pictures from other sheets (the sea's
    // piece stars) go beside it.
    mpLoose = engine::Node::create();
    addChild(mpLoose, 1);
    return true;
}

engine::Sprite* ChalkLine::MakeSprite(const std::string& frame, int zOrder, int tag)
{
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (sprite == nullptr)
        return nullptr;
    // The cast gives null when the plain node stands in; then every sprite goes there. With a real
    // batch, only sprites that share its texture may join it.
    const auto* batch = dynamic_cast<engine::SpriteBatchNode*>(mpBatch);
    engine::Node* holder = batch == nullptr || sprite->getTexture() == batch->getTexture() ? mpBatch : mpLoose;
    holder->addChild(sprite, zOrder, tag);
    // A batch refuses a sprite it has no room for.
    return sprite->getParent() == holder ? sprite : nullptr;
}

// Accepts null and sprites held elsewhere, so empty entries of mvSegments can be passed in
// unchecked.
void ChalkLine::RemoveFromBatch(engine::Sprite* sprite)
{
    if (sprite != nullptr && (sprite->getParent() == mpBatch || sprite->getParent() == mpLoose))
        sprite->getParent()->removeChild(sprite, true);
}

// A cap may have landed in either holder, depending on its texture, so both are searched.
engine::Sprite* ChalkLine::FindTagged(int tag) const
{
    engine::Node* found = mpBatch->getChildByTag(tag);
    if (found == nullptr)
        found = mpLoose->getChildByTag(tag);
    return dynamic_cast<engine::Sprite*>(found);
}

void ChalkLine::AddPoint(const engine::Vec2& position, bool skipped)
{
    mvPoints.push_back({position, skipped});
    if (mvPoints.size() >= 2)
    {
        const engine::Vec2 a = mvPoints[mvPoints.size() - 2].position;
        const engine::Vec2 b = position;
        const engine::Vec2 d = b - a;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // Nodes turn clockwise: the segment's angle is taken the same way, or diagonal steps
        // would be drawn mirrored.
        float angle = -std::atan2(d.y, d.x) * kDegreesPerRadian;
        std::string frame;
        // The short picture stands upright and the long one lies flat, hence the extra quarter
        // turn. A short step straight up gives -90 + 90 = 0 degrees, while a long step to the
        // right also stays at 0.
        if (length < kLongSegment)
        {
            angle += 90.0f;
            frame = meStyle != 0 ? "line_dashed_2.png" : "line_2.png";
        }
        else
            frame = meStyle != 0 ? "line_dashed_3.png" : "line_3.png";
        // A sprite that can't be made still gets a null entry. That keeps mvSegments one shorter
        // than mvPoints, which IsDimmed counts on and which keeps removals in step.
        if (engine::Sprite* segment = MakeSprite(frame, 1, kSegmentTag))
        {
            segment->setPosition((a + b) * 0.5f);
            segment->setRotation(angle);
            segment->setScale(Puzzle::GetGlobalScale());
            mvSegments.push_back(segment);
        }
        else
            mvSegments.push_back(nullptr);
        PlayChainSound();
    }
    // The caps come first: UpdateStars also colours every sprite, so a cap made just now gets the
    // right look.
    UpdateEndCaps();
    UpdateStars();
}

void ChalkLine::RemoveLastPoint()
{
    if (mvPoints.empty())
        return;
    mvPoints.pop_back();
    // The segment that led to the removed point goes with it; a lone point has none.
    if (!mvSegments.empty())
    {
        RemoveFromBatch(mvSegments.back());
        mvSegments.pop_back();
    }
    PlayChainSound();
    UpdateStars();
    UpdateEndCaps();
}

void ChalkLine::RemoveFirstPoint()
{
    // Without a segment there is at most one point, and that one is left alone.
    if (mvSegments.empty())
        return;
    if (engine::Sprite* start = FindTagged(kStartCapTag))
    {
        // The start cap moves before the point is erased, so the new first point is still at index
        // 1.
        if (mvPoints.size() >= 2)
            start->setPosition(mvPoints[1].position);
        else
            RemoveFromBatch(start);
    }
    mvPoints.erase(mvPoints.begin());
    RemoveFromBatch(mvSegments.front());
    mvSegments.erase(mvSegments.begin());
    PlayChainSound();
    // A single point left over is no line any more: taking the first of two points empties
    // everything, caps and stars included.
    if (mvSegments.empty())
        Clear();
    UpdateStars();
    UpdateEndCaps();
}

// The lists are emptied along with the holders, because their pointers would outlive the sprites.
void ChalkLine::Clear()
{
    mvStarPointIndices.clear();
    mvPoints.clear();
    mvSegments.clear();
    mvStars.clear();
    mpBatch->removeAllChildrenWithCleanup(true);
    mpLoose->removeAllChildrenWithCleanup(true);
}

void ChalkLine::SetStarSpacing(int spacing)
{
    if (spacing == miStarSpacing)
        return;
    miStarSpacing = spacing;
    // UpdateStars does nothing at a spacing of -1, so the stars already shown have to be taken
    // away here.
    if (spacing != -1)
    {
        UpdateStars();
        return;
    }
    while (!mvStars.empty())
    {
        RemoveFromBatch(mvStars.back());
        mvStars.pop_back();
        mvStarPointIndices.pop_back();
    }
}

std::vector<engine::Vec2> ChalkLine::GetStarWorldPositions() const
{
    std::vector<engine::Vec2> positions;
    positions.reserve(mvStars.size());
    // Each star is converted through its own parent, since stars may sit in either holder.
    for (const engine::Sprite* star : mvStars)
        positions.push_back(star->getParent()->convertToWorldSpace(star->getPosition()));
    return positions;
}

bool ChalkLine::IsDimmed() const
{
    // One more than the segments is the number of points. With a minimum of 3, two points give 2
    // and stay dimmed; the third brightens the line.
    return mbAlwaysDimmed || static_cast<int>(mvSegments.size()) + 1 < miMinLength;
}

void ChalkLine::PlayChainSound()
{
    AudioManager* sounds = audio();
    // Outside the sea mode, or without a board, each change plays the sound once and needs no
    // timer.
    if (mpBoard == nullptr || mpBoard->meBoardMode != kSeaMode)
    {
        if (sounds != nullptr)
            sounds->PlaySound(kChainSound, false, 0.0f, 1.0f);
        return;
    }
    // The loop is already playing, so only its pending stop is cancelled and set anew below. This
    // cancels every action running on the line node itself, so no other action there would survive
    // a chain change; the stars' turning runs on their own sprites.
    if (mbSoundRunning)
        stopAllActions();
    else
    {
        const float variation = 7.0f * static_cast<float>(std::rand()) / (static_cast<float>(RAND_MAX) + 1.0f);
        if (sounds != nullptr)
            sounds->PlaySound(kSeaChainSound, true, variation, 1.0f);
        mbSoundRunning = true;
    }
    // The scratching goes on while the chain changes at least every half second.
    runAction(engine::Sequence::create(engine::DelayTime::create(kSeaSoundTail), engine::CallFunc::create([this] {
                                           stopAllActions();
                                           mbSoundRunning = false;
                                           if (AudioManager* stopping = audio())
                                               stopping->StopSound(kSeaChainSound);
                                       })));
}

// The start cap is made once and is moved only by RemoveFirstPoint. The end cap exists only from
// two points on and is placed anew at each call.
void ChalkLine::UpdateEndCaps()
{
    const float capScale = 1.5f * Puzzle::GetGlobalScale();
    if (!mvPoints.empty() && FindTagged(kStartCapTag) == nullptr)
    {
        if (engine::Sprite* start = MakeSprite(meStyle != 0 ? "line_dashed_1.png" : "line_1.png", 1, kStartCapTag))
        {
            start->setScale(capScale);
            start->setPosition(mvPoints.front().position);
        }
    }
    engine::Sprite* end = FindTagged(kEndCapTag);
    if (mvPoints.size() < 2)
    {
        RemoveFromBatch(end);
        return;
    }
    if (end == nullptr)
    {
        // Both caps look alike in styles 0 and 1; any other style gives the end its own picture.
        const char* frame = meStyle == 0 ? "line_1.png" : meStyle == 1 ? "line_dashed_1.png" : "line_dashed_4.png";
        end = MakeSprite(frame, 1, kEndCapTag);
        if (end == nullptr)
            return;
        end->setScale(capScale);
    }
    end->setPosition(mvPoints.back().position);
}

void ChalkLine::UpdateStars()
{
    // Dimming must follow the length even when stars are off and the method returns early. It is
    // repeated at the end for stars added since.
    UpdateDimming();
    if (miStarSpacing == -1 || !mbStarsEnabled)
        return;
    int counted = 0;
    for (const ChalkPoint& point : mvPoints)
        counted += point.skipped ? 0 : 1;
    // Skipped points don't count, and a started interval earns nothing: 7 counted points at a
    // spacing of 3 give 2 stars. A spacing of 0 gives none and avoids the division.
    int wanted = miStarSpacing > 0 ? counted / miStarSpacing : 0;
    if (miMaxStars != -1)
        wanted = std::min(wanted, miMaxStars);

    while (static_cast<int>(mvStars.size()) > wanted)
    {
        RemoveFromBatch(mvStars.back());
        mvStars.pop_back();
        mvStarPointIndices.pop_back();
    }
    while (static_cast<int>(mvStars.size()) < wanted)
    {
        // The stored index is one past the star's point, so the next search goes on from there.
        // With a spacing of 3 and no skipped points, the first star sits on point 2 and stores 3,
        // the second sits on point 5 and stores 6.
        int index = mvStarPointIndices.empty() ? 0 : mvStarPointIndices.back();
        int seen = 0;
        int last = index;
        while (seen < miStarSpacing && index < static_cast<int>(mvPoints.size()))
        {
            if (!mvPoints[static_cast<std::size_t>(index)].skipped)
                ++seen;
            last = index;
            ++index;
        }
        engine::Sprite* star = MakeSprite(msStarImage, kStarZOrder, -1);
        // Without a sprite the count could never reach the wanted number, and the loop would not
        // end.
        if (star == nullptr)
            break;
        star->setScale(mfStarScale * Puzzle::GetGlobalScale());
        star->setPosition(mvPoints[static_cast<std::size_t>(last)].position);
        if (mpBoard != nullptr && mpBoard->meBoardMode != kSeaMode)
            star->runAction(engine::RepeatForever::create(engine::RotateBy::create(4.0f, 360.0f)));
        mvStars.push_back(star);
        mvStarPointIndices.push_back(index);
        if (AudioManager* sounds = audio())
            sounds->PlaySound(kStarSound, false, 0.0f, 1.0f);
    }
    UpdateDimming();
}

// Sets the look of all sprites in both holders, bright as well as dimmed, so one call after a
// change is enough. New sprites start out bright and need such a call to match a short line.
void ChalkLine::UpdateDimming()
{
    const bool dimmed = IsDimmed();
    for (engine::Node* holder : {mpBatch, mpLoose})
        for (engine::Node* child : holder->getChildren())
        {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
            {
                sprite->setColor(dimmed ? engine::Color3B(10, 10, 10) : engine::Color3B::WHITE);
                sprite->setOpacity(dimmed ? 100 : 255);
            }
        }
}
