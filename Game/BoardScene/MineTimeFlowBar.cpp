/*
 * Builds the layers of a horizontal shaft and shifts them as moves are spent. init creates the
 * pictures and fixes the shaft's width, so it has to come before Reset, whose positions derive
 * from that width. InitFromRuleset turns the mine's tiers into lengths and indices for Reset,
 * which places icons, clips, borders, dug part and miner and ends with an AddMoves of zero to
 * settle label and tier. Later AddMoves calls slide miner and dug part together and post an event
 * when the tier changes.
 */
#include "BoardScene/MineTimeFlowBar.h"

#include "Config/MineParameters.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Rules/GameRuleset.h"

#include "actions/EaseSineInOut.h"
#include "actions/FadeIn.h"
#include "actions/FadeOut.h"
#include "actions/MoveBy.h"
#include "actions/ProgressTo.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "scene/ClippingNode.h"
#include "scene/LayerColor.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

const engine::Vec2 kMinerOffset(-13.0f, -6.0f);
constexpr float kShaftMoves = 160.0f;
constexpr float kMovesBeforeStart = 10.0f;
constexpr float kMovesPerBorder = 10.0f;
// On the strip the deep part has z order 2, the reachable part 3, the dug part 4, borders 5, icons
// and miner 10, so a nearer part covers the one behind it.
constexpr int kDugZOrder = 4;
constexpr int kLabelStyle = 4;
// Right of the shaft: the moves label.
constexpr float kLabelRoom = 50.0f;

engine::Sprite* sprite(const std::string& name)
{
    // A frame missing from the cache gives null, and the callers then go on without that picture.
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame != nullptr ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
}

// The stencil starts with no width, so the picture stays hidden until Reset widens it. Resizing
// the stencil uncovers more or less of the picture without stretching it. Without a picture the
// clip is still returned, only empty.
engine::ClippingNode* clipOf(engine::Sprite* picture, engine::LayerColor*& stencil)
{
    stencil = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), 0.0f, MineTimeFlowBar::kHeight);
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    if (picture != nullptr)
    {
        picture->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        clip->addChild(picture);
    }
    return clip;
}

} // namespace

MineTimeFlowBar* MineTimeFlowBar::create(float width)
{
    auto* bar = new MineTimeFlowBar();
    if (!bar->init(width))
    {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool MineTimeFlowBar::init(float width)
{
    if (!engine::Node::init())
        return false;
    setContentSize(engine::Size(width, kHeight));

    mpBackground = sprite("mine_timebar_background.png");
    float backgroundWidth = width;
    float backgroundHeight = kHeight;
    if (mpBackground != nullptr)
    {
        mpBackground->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        const engine::Size& size = mpBackground->getContentSize();
        // A picture narrower than the bar is drawn across all of it.
        if (size.width > 0.0f && size.width < width)
            mpBackground->setScaleX(width / size.width);
        backgroundWidth = mpBackground->getScaledContentSize().width;
        backgroundHeight = size.height;
        addChild(mpBackground, -3);
    }

    mpStrip = engine::Node::create();
    addChild(mpStrip, -2);
    engine::Sprite* dug = sprite("mine_timebar_bg_01.png");
    if (dug != nullptr)
    {
        mpDug = engine::ProgressTimer::create(dug);
        mpDug->setType(engine::ProgressTimer::Type::BAR);
        mpDug->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        // A change in x alone with the midpoint on the left edge makes the dug part grow from left
        // to right at full height.
        mpDug->setBarChangeRate(engine::Vec2(1.0f, 0.0f));
        mpDug->setMidpoint(engine::Vec2(0.0f, 0.5f));
        mpStrip->addChild(mpDug, kDugZOrder);
    }
    mpReachable = sprite("mine_timebar_bg_02.png");
    mpReachableClip = clipOf(mpReachable, mpReachableStencil);
    mpStrip->addChild(mpReachableClip, 3);
    mpDeep = sprite("mine_timebar_bg_03.png");
    mpDeepClip = clipOf(mpDeep, mpDeepStencil);
    mpStrip->addChild(mpDeepClip, 2);
    float shaftHeight = kHeight;
    if (mpReachable != nullptr)
    {
        const float pictureWidth = mpReachable->getContentSize().width;
        mfShaftWidth = pictureWidth;
        shaftHeight = mpReachable->getContentSize().height;
        // Pictures shorter than the bar's room (the strip's start to the moves label) are drawn
        // across it, so that the shaft runs the bar's length.
        const float room = backgroundWidth - 4.0f - kLabelRoom;
        // A background 400 wide leaves a room of 400 - 4 - 50 = 346: a picture of 320 is stretched
        // to 346, one of 360 keeps its width. The factor found from the reachable picture is used
        // for all three.
        if (pictureWidth > 0.0f && pictureWidth < room)
        {
            mfShaftWidth = room;
            // A null pointer stays null through these casts, so the test in the loop still catches
            // a missing picture.
            for (engine::Node* picture : {static_cast<engine::Node*>(mpDug), static_cast<engine::Node*>(mpReachable),
                                          static_cast<engine::Node*>(mpDeep)})
                if (picture != nullptr)
                    picture->setScaleX(room / pictureWidth);
        }
    }
    // A shaft lower than the bar sits in its middle.
    mpStrip->setPosition(4.0f, std::max(0.0f, (kHeight - shaftHeight) / 2.0f));

    mpMiner = SamAnim::SamAnimNode::Create(
        engine::FileUtils::getInstance()->fullPathForFilename("Animations/stripe_mine_worker.sam"));
    if (mpMiner != nullptr)
    {
        mpMiner->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        mpMiner->setPosition(kMinerOffset);
        // Started and paused at once, so that the miner stands still in this section until
        // OnPuzzlesCollected plays it.
        mpMiner->PlaySection("01", false);
        mpMiner->Pause();
        mpStrip->addChild(mpMiner, 10);
    }

    if (const LocalisationManager* texts = LocalisationManager::GetInstance())
        mpMovesLabel = texts->CreateLabel("0", kLabelStyle, engine::TextHAlignment::RIGHT, 0);
    if (mpMovesLabel != nullptr)
    {
        mpMovesLabel->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        mpMovesLabel->setPosition(backgroundWidth - 10.0f, backgroundHeight / 2.0f);
        addChild(mpMovesLabel);
    }
    return true;
}

// On a shaft 320 wide, move 0 lies at 20, move 70 at 160 and move 150 at 320, the far end. Nothing
// is clamped here: counts below -10 or above 150 give an x outside the shaft.
float MineTimeFlowBar::ShaftX(float moves) const
{
    return mfShaftWidth * (moves + kMovesBeforeStart) / kShaftMoves;
}

// Without mine parameters the bar is reset with no tiers and a limit of 0. Otherwise a limit of 30
// with three adjoining tiers of 10, 15 and 20 moves gives the lengths 10, 15 and 5. Tiers are
// counted from 0 here but handed on counted from 1.
void MineTimeFlowBar::InitFromRuleset(GameRuleset* ruleset)
{
    const MineParameters* mine = ruleset != nullptr ? ruleset->GetMineParams() : nullptr;
    std::vector<int> lengths;
    std::vector<int> indices;
    int limit = mine != nullptr ? mine->miMovesLimit : 0;
    if (mine != nullptr && limit <= 0)
    {
        // No moves loaded by the entry popup: the present tiers' own moves make the visit.
        limit = 0;
        for (int i = std::max(0, mine->miFirstTier); i < 4; ++i)
            if (mine->maiTierFlags[static_cast<std::size_t>(i)] > 0)
                limit += std::max(0, mine->maiTierMoves[static_cast<std::size_t>(i)]);
    }
    if (mine != nullptr)
    {
        int sum = 0;
        for (int i = std::max(0, mine->miFirstTier); i < 4; ++i)
        {
            const auto tier = static_cast<std::size_t>(i);
            // Absent tiers, and those that would begin at or past the limit, get no entry.
            if (sum >= limit || mine->maiTierFlags[tier] <= 0)
                continue;
            // The last present tier takes what remains of the limit.
            int length = limit - sum;
            // A tier counts as the last one when its neighbour is absent. The test of i comes
            // first because the flags end at index 3, and i + 1 must not read past them.
            if (i <= 2 && mine->maiTierFlags[tier + 1] > 0)
                length = mine->maiTierMoves[tier];
            lengths.push_back(length);
            indices.push_back(i + 1);
            sum += length;
        }
    }
    Reset(0, limit, mine != nullptr ? mine->miMaxMineMoves : 0, 0, 0, 1, lengths, indices, -1);
}

void MineTimeFlowBar::Reset(int moves, int maxMoves, int maxMineMoves, int, int, int,
                            const std::vector<int>& seasonsLengths, const std::vector<int>& seasonsIndices,
                            int currentSeason)
{
    // An icon can be null, for tier 1 or a missing picture, but the list is still walked entry by
    // entry. Borders are stored only once created, so they need no test.
    for (engine::Sprite* icon : mvTierIcons)
        if (icon != nullptr)
            icon->removeFromParentAndCleanup(true);
    for (engine::Sprite* border : mvBorders)
        border->removeFromParentAndCleanup(true);
    mvTierIcons.clear();
    mvBorders.clear();
    // It may point to one of the icons just removed, which a later AddMoves would otherwise try to
    // fade.
    mpPendingIcon = nullptr;

    const std::vector<int>& mvSeasonsLengths = seasonsLengths;
    const std::vector<int>& mvSeasonIndeces = seasonsIndices;
    ENGINE_ASSERT(mvSeasonsLengths.size() == mvSeasonIndeces.size());
    // Comes before the rest because the code below reads the tier lists, the used moves and the
    // limit, which the base class keeps.
    TimeFlowBar::Reset(moves, maxMoves, maxMineMoves, 0, 0, 1, seasonsLengths, seasonsIndices, currentSeason);

    // The move at which the tier in hand begins: lengths of 10, 15 and 5 give 0, 10 and 25. The
    // wide type keeps large lengths from overflowing the sum.
    long long sum = 0;
    for (std::size_t i = 0; i < mvTierIds.size(); ++i)
    {
        engine::Sprite* icon = nullptr;
        const int tier = mvTierIds[i];
        // Tier 1 has no icon; tier 2 takes the picture numbered 01, tier 3 the one numbered 02.
        if (tier >= 2)
        {
            char name[40];
            std::snprintf(name, sizeof(name), "mine_timebar_resource_0%i.png", tier - 1);
            icon = sprite(name);
        }
        if (icon != nullptr)
        {
            icon->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
            // On the bar's bottom, wherever the shaft sits in it.
            icon->setPosition(ShaftX(static_cast<float>(sum)) - 10.0f, -mpStrip->getPositionY());
            // A restored board has passed some already.
            if (miMovesUsed >= 1 && sum <= miMovesUsed)
                icon->setOpacity(0);
            mpStrip->addChild(icon, 10);
        }
        // Pushed even when null, so that an index means the same tier here as in mvTierIds;
        // AddMoves relies on that.
        mvTierIcons.push_back(icon);
        sum += mvTierLengths[i];
    }

    // Nothing of the shaft lies past its own pictures, whatever a snapshot says.
    const float clampedMax = std::clamp(static_cast<float>(maxMineMoves), 0.0f, kShaftMoves - kMovesBeforeStart);
    mfLimitX = std::clamp(ShaftX(static_cast<float>(miMovesLimit)), 0.0f, mfShaftWidth);
    if (mpReachableStencil != nullptr)
        mpReachableStencil->setContentSize(engine::Size(mfLimitX, kHeight));
    if (mpDeepStencil != nullptr)
        mpDeepStencil->setContentSize(engine::Size(std::floor(ShaftX(clampedMax)), kHeight));

    // The extra piece covers the 10 moves before move 0: a maximum of 45 gives 5 + 1 = 6 pieces,
    // and the full 150 gives 16, the whole shaft.
    const int borders = static_cast<int>(std::ceil(clampedMax / kMovesPerBorder)) + 1;
    const float borderWidth = mfShaftWidth * kMovesPerBorder / kShaftMoves;
    for (int i = 0; i < borders; ++i)
    {
        engine::Sprite* border = sprite("mine_timebar_border_01.png");
        if (border == nullptr)
            break;
        border->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        // One piece stands for 10 moves of the shaft, whatever the picture's own width.
        const float width = border->getContentSize().width;
        if (width > 0.0f)
            border->setScaleX(borderWidth / width);
        border->setPosition(static_cast<float>(i) * borderWidth, 0.0f);
        mpStrip->addChild(border, kDugZOrder + 1);
        mvBorders.push_back(border);
    }

    if (mpDug != nullptr)
    {
        // A slide left over from an earlier AddMoves would overwrite the percentage set next; the
        // same goes for the miner below.
        mpDug->stopAllActions();
        // The formula of ShaftX as a percentage: 30 used moves give 40 / 160, or 25.
        mpDug->setPercentage((static_cast<float>(miMovesUsed) + kMovesBeforeStart) / kShaftMoves * 100.0f);
    }
    if (mpMiner != nullptr)
    {
        mpMiner->stopAllActions();
        // The 10 moves before the start are left out here, so before the offset the miner stands a
        // sixteenth of the shaft behind the dug edge.
        mpMiner->setPosition(engine::Vec2(mfShaftWidth * static_cast<float>(miMovesUsed) / kShaftMoves, 0.0f) +
                             kMinerOffset);
    }
    // Moves nothing, but writes the label and finds the current tier, which may post the season
    // change.
    AddMoves(0, 0.0f);
}

void MineTimeFlowBar::RefreshLabel()
{
    if (mpMovesLabel != nullptr)
        mpMovesLabel->setString(std::to_string(GetMovesLeft()));
}

void MineTimeFlowBar::AddMoves(int moves, float duration)
{
    miMovesUsed += moves;
    if (moves != 0)
    {
        const float percent = (static_cast<float>(miMovesUsed) + kMovesBeforeStart) / kShaftMoves * 100.0f;
        // On a shaft 320 wide, 8 moves shift the miner by 16 and the dug part by 5 percentage
        // points; negative moves go the other way.
        const engine::Vec2 step(mfShaftWidth * static_cast<float>(moves) / kShaftMoves, 0.0f);
        if (duration > 0.0f)
        {
            // Miner and dug part share duration and easing, so the distance between them holds
            // during the slide.
            if (mpMiner != nullptr)
                mpMiner->runAction(engine::EaseSineInOut::create(engine::MoveBy::create(duration, step)));
            if (mpDug != nullptr)
                mpDug->runAction(engine::EaseSineInOut::create(engine::ProgressTo::create(duration, percent)));
        }
        else
        {
            if (mpMiner != nullptr)
                mpMiner->setPosition(mpMiner->getPosition() + step);
            if (mpDug != nullptr)
                mpDug->setPercentage(percent);
        }
        // Only a step forward fades the waiting icon; a step back just forgets it and leaves it
        // visible.
        if (moves >= 1 && mpPendingIcon != nullptr)
            mpPendingIcon->runAction(engine::FadeOut::create(kIconFade));
        mpPendingIcon = nullptr;
    }
    RefreshLabel();

    const int position = FindSeasonPosition();
    if (position < 0)
        return;
    const int previous = GetCurrentSeason();
    const int tier = mvTierIds[static_cast<std::size_t>(position)];
    if (tier == previous)
        return;
    // Stored before the event goes out, so that a listener asking for the season reads the new
    // one.
    SetCurrentSeason(tier);
    postEvent("MRWEventType::kMRWEventSeasonChanged", kMRWEventSeasonChanged);
    if (tier > previous && miMovesUsed < 1)
    {
        // A first tier past the first waits for the first move, so that the player sees it go.
        mpPendingIcon = mvTierIcons[static_cast<std::size_t>(position)];
        // Leaves before the loop below, which would fade the icon at once.
        return;
    }
    // Every tier crossed fades its icon: out going deeper, back in going back.
    for (std::size_t i = 0; i < mvTierIcons.size(); ++i)
    {
        const int crossed = mvTierIds[i];
        engine::Sprite* icon = mvTierIcons[i];
        if (icon == nullptr)
            continue;
        // Going from tier 1 to 3 fades out the icons of 2 and 3; going back from 3 to 1 brings the
        // same two in again.
        if (tier > previous && crossed > previous && crossed <= tier)
            icon->runAction(engine::FadeOut::create(kIconFade));
        else if (tier < previous && crossed > tier && crossed <= previous)
            icon->runAction(engine::FadeIn::create(kIconFade));
    }
}

void MineTimeFlowBar::OnPuzzlesCollected()
{
    if (mpMiner != nullptr)
        mpMiner->PlaySection("01", false);
}
