/*
 * Draws a mine's moves as a row of filling tiles, with a tier icon on the left, a counter on the
 * right and a pair of markers where a later tier starts. init lays everything out from the
 * ruleset; AddMineMoves then queues the tile fills while update counts the number up beside them,
 * and UnlockNextTier slides the markers left and swaps the icon. Both operations refuse to start
 * while mbBusy is set, and the last queued action clears it. mvBoundaries holds tile indices in
 * step with the two marker vectors, plus one closing entry for the end of the row.
 */
#include "UI/MineMovesBar.h"

#include "UI/MineMovesTile.h"

#include "Config/Config.h"
#include "Config/MineParameters.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Rules/GameRuleset.h"
#include "UI/KVScaleBar.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeTo.h"
#include "actions/MoveBy.h"
#include "actions/ProgressTo.h"
#include "actions/RemoveSelf.h"
#include "actions/RotateBy.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/ToggleVisibility.h"
#include "base/Log.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Two ids per tier, upper then lower, read as 2 * tier + lower: tier 1 shows 17 and 13. Reordering
// them changes which pieces the markers show.
constexpr int kPieceIds[8] = {12, 16, 17, 13, 18, 14, 19, 15};
constexpr float kMarkerFade = 0.3f;
constexpr float kCounterWidth = 80.0f;
constexpr float kCounterLitAt = 10.0f;
// A hand-edited table must not make the bar build tiles without end: 100 tiles at most.
constexpr int kMaxCapacity = 1000;
constexpr int kLabelStyle = 2;
const engine::Size kMarkerBox(48.0f, 52.0f);

engine::Sprite* sprite(const std::string& name)
{
    // Null for an empty name or an unknown frame, so callers must check the result before using
    // it.
    if (name.empty())
        return nullptr;
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame != nullptr ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
}

engine::Node* pieceOf(engine::Node* marker)
{
    return marker != nullptr ? marker->getChildByTag(MineMovesBar::kPieceTag) : nullptr;
}

engine::Node* bubbleOf(engine::Node* marker)
{
    return marker != nullptr ? marker->getChildByTag(MineMovesBar::kBubbleTag) : nullptr;
}

engine::ActionInterval* sineFade(std::uint8_t to)
{
    return engine::EaseSineInOut::create(engine::FadeTo::create(kMarkerFade, to));
}

std::string labelText(float value)
{
    char text[24];
    // The cast drops the fraction, so 9.9 still reads 9 and a number appears once it has been
    // reached.
    std::snprintf(text, sizeof(text), "%i", static_cast<int>(value));
    return text;
}

} // namespace

MineMovesBar* MineMovesBar::create(GameRuleset* ruleset, float width)
{
    auto* bar = new MineMovesBar();
    if (!bar->init(ruleset, width))
    {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

MineMovesBar::~MineMovesBar()
{
    unscheduleUpdate();
}

// Puts a picture on a bubble and tags both, so that pieceOf and bubbleOf can find them later. Type
// 0 is upright, 1 is flipped vertically and 2 is turned a quarter. Returns null without the bubble
// image, while a null picture just leaves the bubble empty.
engine::Node* MineMovesBar::CreateResourceMarker(engine::Sprite* picture, bool fitTo32, int type)
{
    engine::Sprite* bubble = sprite("progress_bar_resource_bg.png");
    if (bubble == nullptr)
        return nullptr;
    engine::Node* marker = engine::Node::create();
    // A bubble stands upright; a picture wider than tall (a bar, say) is drawn at a bubble's
    // size, so that markers stay beside the tiles they mark.
    const engine::Size drawn = bubble->getContentSize();
    if (drawn.width > drawn.height && drawn.height > 0.0f)
    {
        bubble->setScaleX(kMarkerBox.width / drawn.width);
        bubble->setScaleY(kMarkerBox.height / drawn.height);
    }
    const engine::Size size = bubble->getScaledContentSize();
    marker->setContentSize(size);
    bubble->setPosition(size.width / 2.0f, size.height / 2.0f);
    marker->addChild(bubble, 0, kBubbleTag);
    // Fits the width alone, so a 64 wide picture is halved whatever its height. The width check
    // avoids a division by zero.
    if (picture != nullptr && fitTo32 && picture->getContentSize().width > 0.0f)
        picture->setScale(32.0f / picture->getContentSize().width);
    switch (type)
    {
    case 1:
        bubble->setFlippedY(true);
        if (picture != nullptr)
            picture->setPosition(bubble->getPositionX(), size.height - 33.0f);
        break;
    case 2:
        bubble->setRotation(-90.0f);
        // The quarter turn swaps the sides, and the marker's size has to follow. A 48 by 52 bubble
        // gives a 52 by 48 marker with the bubble centred at (26, 24) and the picture at (19, 24).
        marker->setContentSize(engine::Size(size.height, size.width));
        bubble->setPosition(size.height / 2.0f, size.width / 2.0f);
        if (picture != nullptr)
            picture->setPosition(size.height - 33.0f, bubble->getPositionY());
        break;
    default:
        if (picture != nullptr)
            picture->setPosition(bubble->getPositionX(), 33.0f);
        break;
    }
    if (picture != nullptr)
        marker->addChild(picture, 0, kPieceTag);
    return marker;
}

int MineMovesBar::TierLength(int tier) const
{
    // Gives 0 without mine parameters, for a tier outside 0 to 3 or for a negative length, so
    // callers can add lengths without checking the tier first.
    const MineParameters* mine = mpRuleset != nullptr ? mpRuleset->GetMineParams() : nullptr;
    return mine != nullptr && tier >= 0 && tier < 4 ? std::max(0, mine->maiTierMoves[static_cast<std::size_t>(tier)])
                                                     : 0;
}

int MineMovesBar::TierFlag(int tier) const
{
    const MineParameters* mine = mpRuleset != nullptr ? mpRuleset->GetMineParams() : nullptr;
    return mine != nullptr && tier >= 0 && tier < 4 ? mine->maiTierFlags[static_cast<std::size_t>(tier)] : 0;
}

float MineMovesBar::BoundaryX(int tiles) const
{
    // The left edge of the tile with this index; the row starts 6 units under the icon's right
    // side. With an icon 60 wide and tiles 30 wide, index 3 lies at 54 + 90 = 144. It is valid
    // once init has settled both widths.
    return mfIconWidth - 6.0f + static_cast<float>(tiles) * mfTileWidth;
}

engine::Node* MineMovesBar::CreateTierIcon(int tier) const
{
    char name[40];
    std::snprintf(name, sizeof(name), "progress_bar_resource_0%i.png", tier);
    engine::Node* icon = CreateResourceMarker(sprite(name), false, 2);
    if (icon != nullptr)
        icon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return icon;
}

bool MineMovesBar::init(GameRuleset* ruleset, float width)
{
    if (!engine::Node::init())
        return false;
    mpRuleset = ruleset;
    const MineParameters* mine = ruleset != nullptr ? ruleset->GetMineParams() : nullptr;
    int capacity = mine != nullptr ? std::max(0, mine->miMaxMineMoves) : 0;
    if (capacity > kMaxCapacity)
    {
        engine::log("MineMovesBar: a mine of %d moves is held to %d", capacity, kMaxCapacity);
        capacity = kMaxCapacity;
    }
    mfCapacity = static_cast<float>(capacity);
    const Config* config = Config::GetInstance();
    for (int id : kPieceIds)
    {
        const PuzzleDefinition* piece = config != nullptr ? config->GetPuzzleDefinition(id) : nullptr;
        // An unknown piece still gets an empty entry, because the list is indexed by position and
        // a gap would shift the later pictures.
        mvPieceImages.push_back(piece != nullptr ? piece->GetImageName() : std::string());
    }

    if (engine::Sprite* tile = sprite("progress_bar_03.png"))
    {
        mfTileWidth = tile->getContentSize().width;
        mfTileHeight = tile->getContentSize().height;
    }
    // Icon names count from one more than miTier, which is why UnlockNextTier asks for miTier + 2
    // before it raises miTier.
    mpTierIcon = CreateTierIcon(miTier + 1);
    if (mpTierIcon != nullptr)
    {
        mfIconWidth = mpTierIcon->getContentSize().width;
        mpTierIcon->setPosition(mfIconWidth / 2.0f, mfTileHeight / 2.0f);
        addChild(mpTierIcon, 2);
    }

    // The counter first: the tiles share the room left of it.
    if ((mpCounterBackground = KVScaleBar::create("move_counter_01.png", "move_counter_02.png", kCounterWidth)))
    {
        mpCounter = engine::Node::create();
        const engine::Size counterSize = mpCounterBackground->getContentSize();
        mpCounter->setContentSize(counterSize);
        mpCounterBackground->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpCounterBackground->setPosition(counterSize.width / 2.0f, counterSize.height / 2.0f);
        mpCounter->addChild(mpCounterBackground, -1);
        engine::Vec2 labelPosition(counterSize.width - 4.0f, counterSize.height / 2.0f);
        if (engine::Sprite* shovel = sprite("shovel_icon.png"))
        {
            const float shovelWidth = shovel->getContentSize().width;
            shovel->setPosition(counterSize.width - shovelWidth / 2.0f - 4.0f, counterSize.height / 2.0f);
            mpCounter->addChild(shovel);
            labelPosition = shovel->getPosition() + engine::Vec2(-shovelWidth / 2.0f - 5.0f, 0.0f);
        }
        if (const LocalisationManager* texts = LocalisationManager::GetInstance())
            mpMovesLabel = texts->CreateLabel("0", kLabelStyle, engine::TextHAlignment::RIGHT, 0);
        if (mpMovesLabel != nullptr)
        {
            mpMovesLabel->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
            mpMovesLabel->setPosition(labelPosition);
            mpCounter->addChild(mpMovesLabel, 1);
        }
        mpCounter->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        // With its anchor on the left edge, the counter ends 2 units past the given width. Its x
        // also limits the room for the tiles below.
        mpCounter->setPosition(width + 2.0f - counterSize.width, mfTileHeight / 2.0f);
        addChild(mpCounter);
    }

    // Whole tiles only: at ten moves a tile, a mine of 47 gets four.
    const int tiles = static_cast<int>(mfCapacity / MineMovesTile::kMovesPerTile);
    // Tiles wider than their share of the row are narrowed to it, so that the row never runs
    // under the counter.
    const float room = (mpCounter != nullptr ? mpCounter->getPositionX() : width) - (mfIconWidth - 6.0f);
    // Kept because mfTileWidth may shrink next, and the ratio of the two becomes the tiles' scale.
    // Twenty tiles of 30 in a room of 480 become 24 wide, at a scale of 0.8.
    const float pictureWidth = mfTileWidth;
    if (tiles > 0 && pictureWidth > 0.0f && static_cast<float>(tiles) * pictureWidth > room && room > 0.0f)
        mfTileWidth = room / static_cast<float>(tiles);

    mpTilesNode = engine::Node::create();
    int boundaryAt = 0;
    int nextTier = 1;
    for (int i = 0; i < tiles; ++i)
    {
        MineMovesTile* tile = MineMovesTile::create();
        if (tile == nullptr)
            break;
        if (pictureWidth > 0.0f)
            tile->setScaleX(mfTileWidth / pictureWidth);
        tile->setPosition(BoundaryX(i), mfTileHeight / 2.0f - tile->getContentSize().height / 2.0f);
        mpTilesNode->addChild(tile);
        mvTiles.push_back(tile);
    }
    // The number of tiles really built, which can be below the planned number if creation stopped
    // early; the boundaries are checked against it.
    const int placed = static_cast<int>(mvTiles.size());
    for (; nextTier <= 3; ++nextTier)
    {
        // Lengths add up even for a tier that gets no marker, so later boundaries keep their
        // place. Tiers of 40 and 80 moves put boundaries at tiles 4 and 12; in a row of ten the
        // second is left out until UnlockNextTier brings it in.
        boundaryAt += TierLength(nextTier - 1) / 10;
        if (TierFlag(nextTier) <= 0 || boundaryAt >= placed)
            continue;
        mvBoundaries.push_back(boundaryAt);
        AddMarkerPair(nextTier, BoundaryX(boundaryAt));
    }
    // The closing entry has no markers. UnlockNextTier overwrites it when it adds a boundary and
    // leaves it out of the shift.
    mvBoundaries.push_back(placed);
    mpTilesNode->setContentSize(engine::Size(mfTileWidth * static_cast<float>(placed), mfTileHeight));
    addChild(mpTilesNode, -1);

    setContentSize(engine::Size(width, mfTileHeight));
    for (int tier = 0; tier < 4; ++tier)
        miTierCount += TierFlag(tier) > 0 ? 1 : 0;
    return true;
}

void MineMovesBar::AddMarkerPair(int tier, float x)
{
    for (int lower = 0; lower < 2; ++lower)
    {
        const std::size_t image = static_cast<std::size_t>(2 * tier + lower);
        engine::Node* marker =
            CreateResourceMarker(sprite(image < mvPieceImages.size() ? mvPieceImages[image] : ""), true, lower);
        // An empty node takes the place of a failed marker, so both vectors keep one entry per
        // boundary and can share an index.
        if (marker == nullptr)
            marker = engine::Node::create();
        const float height = marker->getContentSize().height;
        marker->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // The two markers meet at the row's middle line. With a tile height of 40 and markers 52
        // high, the upper is centred at 46 and the lower at -6.
        marker->setPosition(x, mfTileHeight / 2.0f + (lower != 0 ? -height / 2.0f : height / 2.0f));
        if (engine::Node* piece = pieceOf(marker))
            piece->setOpacity(kDimmedPiece);
        addChild(marker, 2);
        (lower != 0 ? mvLowerMarkers : mvUpperMarkers).push_back(marker);
    }
}

void MineMovesBar::PopMarkers(std::size_t boundary, float delay)
{
    for (engine::Node* marker : {mvUpperMarkers[boundary], mvLowerMarkers[boundary]})
    {
        // The present scale is read first, so the marker swells to one and a half times its size
        // and returns to exactly where it was. The piece brightens after the delay, when the fill
        // arrives at the boundary.
        const float scale = marker->getScale();
        engine::Node* piece = pieceOf(marker);
        marker->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay), engine::CallFunc::create([piece] {
                if (piece != nullptr)
                    piece->setOpacity(255);
            }),
            engine::ScaleTo::create(0.1f, 1.5f * scale), engine::ScaleTo::create(0.1f, scale), nullptr));
    }
}

bool MineMovesBar::AddMineMoves(int moves)
{
    // Returns false and changes nothing while an animation runs, for zero or negative moves, or
    // when the bar is full.
    if (mbBusy || moves <= 0 || mfMoves >= mfCapacity)
        return false;
    mbBusy = true;
    const float old = mfMoves;
    // Surplus moves are dropped: with a capacity of 50, adding 12 to 45 stops at 50.
    const float target = std::min(mfCapacity, old + static_cast<float>(moves));
    float left = target - old;
    float delay = 0.0f;
    // Moves past the last whole tile stay unshown: the row ends with its tiles.
    for (std::size_t i = static_cast<std::size_t>(old / MineMovesTile::kMovesPerTile); i < mvTiles.size() && left > 0.0f;
         ++i)
    {
        MineMovesTile* tile = mvTiles[i];
        const float fill = tile->GetFill();
        // The room is what the tile still lacks, in moves. Adding 25 to 5 at ten a tile takes 5 in
        // the half-full tile, then 10 and 10. Each fill waits for the summed durations before it,
        // so the tiles fill one after another at the same speed.
        const float room = (100.0f - fill) / 100.0f * MineMovesTile::kMovesPerTile;
        const float taken = std::min(room, left);
        const float duration = taken / MineMovesTile::kMovesPerTile * kSecondsPerTile;
        if (taken > 0.0f && tile->GetTimer() != nullptr)
            tile->GetTimer()->runAction(engine::Sequence::create(
                engine::DelayTime::create(delay),
                engine::ProgressTo::create(duration, fill + taken / MineMovesTile::kMovesPerTile * 100.0f), nullptr));
        const std::size_t next = static_cast<std::size_t>(miNextBoundary);
        // A boundary is the left edge of its tile, so its markers pop when filling enters that
        // tile while it is still empty. The size check keeps the closing entry of mvBoundaries
        // from being taken for a boundary with markers.
        if (room >= MineMovesTile::kMovesPerTile && next < mvUpperMarkers.size() && next <= 2 &&
            mvBoundaries[next] == static_cast<int>(i))
        {
            PopMarkers(next, delay);
            ++miNextBoundary;
        }
        left -= taken;
        delay += duration;
    }
    // Waits for the sum of all fills before another call is accepted. It runs on the bar, so it is
    // queued even when no tile was touched.
    runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                       engine::CallFunc::create([this] { mbBusy = false; }), nullptr));
    mfShown = old;
    mfTarget = target;
    // The total is raised at once, while mfShown starts from the old value and catches up in
    // update.
    mfMoves = target;
    // The delay stays zero when the moves lie past the last tile: going from 40 to 47 with four
    // tiles fills nothing. Otherwise the rate spreads the count over the total fill time, so
    // number and tiles finish together.
    if (delay > 0.0f)
    {
        mfRate = (target - old) / delay;
        scheduleUpdate();
    }
    else
    {
        // Nothing to fill: no count over no time, the number is shown at once.
        mfRate = 0.0f;
        update(0.0f);
    }
    return true;
}

void MineMovesBar::update(float dt)
{
    const float before = mfShown;
    mfShown += mfRate * dt;
    // Snaps to the exact target, since a frame can overshoot it, and stops the updates. A zero
    // rate ends on the first call.
    if (mfShown >= mfTarget || mfRate <= 0.0f)
    {
        mfShown = mfTarget;
        unscheduleUpdate();
    }
    // Compares the values before and after the step, so a frame that jumps from 9.6 to 10.4 still
    // counts as reaching ten. The flag makes the change happen once.
    if (!mbCounterLit && before <= kCounterLitAt && mfShown >= kCounterLitAt && mpCounter != nullptr)
    {
        KVScaleBar* lit = KVScaleBar::create("move_counter_03.png", "move_counter_04.png", kCounterWidth);
        if (lit != nullptr)
        {
            mbCounterLit = true;
            lit->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            if (mpCounterBackground != nullptr)
            {
                // The position must be read before the old background is removed, as removal may
                // destroy it. Depth -1 keeps the new one behind the shovel and the label.
                lit->setPosition(mpCounterBackground->getPosition());
                mpCounterBackground->removeFromParentAndCleanup(true);
            }
            mpCounter->addChild(lit, -1);
            mpCounterBackground = lit;
        }
    }
    if (mpMovesLabel != nullptr)
        mpMovesLabel->setString(labelText(mfShown));
}

bool MineMovesBar::UnlockNextTier()
{
    // Refuses during an animation and on the last enabled tier.
    if (mbBusy || miTier >= miTierCount - 1)
        return false;
    // The length of the tier being left, in tiles; everything after it moves left by this much.
    const int shift = TierLength(miTier) / 10;
    const float slide = static_cast<float>(shift) * mfTileWidth;
    const int tiles = static_cast<int>(mvTiles.size());

    // A boundary that the shift brings into the row.
    const int placed = static_cast<int>(mvUpperMarkers.size());
    if (placed < miTierCount - 1)
    {
        const int previous = placed == 0 ? 0 : mvBoundaries[static_cast<std::size_t>(placed - 1)];
        // This index is counted before the shift, because the new markers are created off to the
        // right and slide in with the others. With ten tiles and tiers of 40 and 80 moves, at is
        // 12 and the shift 4, so the boundary lands on tile 8 and is added.
        const int at = previous + TierLength(placed) / 10;
        if (at - shift < tiles)
        {
            AddMarkerPair(placed + 1, BoundaryX(at));
            for (engine::Node* marker : {mvUpperMarkers.back(), mvLowerMarkers.back()})
            {
                if (engine::Node* bubble = bubbleOf(marker))
                {
                    bubble->setOpacity(0);
                    bubble->runAction(sineFade(255));
                }
                if (engine::Node* piece = pieceOf(marker))
                {
                    piece->setOpacity(0);
                    piece->runAction(sineFade(kDimmedPiece));
                }
            }
            // The closing entry becomes the new boundary and a fresh one is put behind it, so
            // there is still one entry more than there are marker pairs.
            mvBoundaries.back() = at;
            mvBoundaries.push_back(tiles);
        }
    }

    // In the example, 4 and 12 become 0 and 8 while the closing 10 stays. Boundaries that were
    // already passed go negative.
    for (std::size_t i = 0; i + 1 < mvBoundaries.size(); ++i)
        mvBoundaries[i] -= shift;

    const int loadedTiles = static_cast<int>(mfMoves / MineMovesTile::kMovesPerTile);
    while (miNextBoundary < static_cast<int>(mvUpperMarkers.size()) && miNextBoundary <= 2)
    {
        const int boundary = mvBoundaries[static_cast<std::size_t>(miNextBoundary)];
        // A boundary now at the row's start, or left of the filled tiles, has been passed and its
        // pieces light up. One exactly at the end of the fill waits for AddMineMoves to pop it,
        // unless it is 0.
        if (boundary >= loadedTiles && boundary != 0)
            break;
        for (engine::Node* marker : {mvUpperMarkers[static_cast<std::size_t>(miNextBoundary)],
                                     mvLowerMarkers[static_cast<std::size_t>(miNextBoundary)]})
            if (engine::Node* piece = pieceOf(marker))
                piece->runAction(sineFade(255));
        ++miNextBoundary;
    }

    // The pair at index miTier marks the start of the tier being unlocked and is folded away
    // below; the pairs after it only slide.
    for (std::size_t i = static_cast<std::size_t>(miTier) + 1; i < mvUpperMarkers.size(); ++i)
        for (engine::Node* marker : {mvUpperMarkers[i], mvLowerMarkers[i]})
            marker->runAction(engine::EaseSineInOut::create(engine::MoveBy::create(0.3f, engine::Vec2(-slide, 0.0f))));

    if (static_cast<std::size_t>(miTier) < mvUpperMarkers.size())
    {
        const std::size_t pair = static_cast<std::size_t>(miTier);
        for (int lower = 0; lower < 2; ++lower)
        {
            engine::Node* marker = lower != 0 ? mvLowerMarkers[pair] : mvUpperMarkers[pair];
            const float half = marker->getContentSize().height / 2.0f;
            // Moves the anchor to the edge on the row's middle line and shifts the position by
            // half the height, so nothing jumps. Centres at 46 and -6 with a height of 52 both
            // become 20, and the two markers then swing apart around that line before they are
            // hidden.
            marker->setAnchorPoint(engine::Vec2(0.5f, lower != 0 ? 1.0f : 0.0f));
            marker->setPositionY(marker->getPositionY() + (lower != 0 ? half : -half));
            marker->runAction(engine::Sequence::create(
                engine::MoveBy::create(0.16f, engine::Vec2(-slide, 0.0f)),
                engine::RotateBy::create(0.1f, lower != 0 ? 60.0f : -60.0f), engine::ToggleVisibility::create(),
                nullptr));
        }
    }

    engine::Node* icon = CreateTierIcon(miTier + 2);
    if (icon != nullptr && mpTierIcon != nullptr)
    {
        icon->setPosition(mpTierIcon->getPosition());
        icon->setVisible(false);
        icon->setScale(1.4f);
        addChild(icon, mpTierIcon->getLocalZOrder());
        // The wait of 0.26 seconds equals the slide and turn of the folding markers, 0.16 + 0.1,
        // so the icons change as the pair disappears. The new icon is hidden until then.
        mpTierIcon->runAction(
            engine::Sequence::create(engine::DelayTime::create(0.26f), engine::RemoveSelf::create(true), nullptr));
        icon->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.26f), engine::ToggleVisibility::create(), engine::ScaleTo::create(0.1f, 0.7f),
            engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 0.9f), engine::ScaleTo::create(0.1f, 1.0f),
            engine::CallFunc::create([this] { mbBusy = false; }), nullptr));
        mpTierIcon = icon;
    }
    else
        runAction(engine::Sequence::create(engine::DelayTime::create(0.66f),
                                           engine::CallFunc::create([this] { mbBusy = false; }), nullptr));
    // Raised last, because the shift, the marker pair and the icon above are all chosen by the old
    // tier.
    ++miTier;
    mbBusy = true;
    return true;
}
