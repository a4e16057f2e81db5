/*
 * Shows a won bonus as an icon that is thrown up, bounces, flies to the matching place in the top
 * or bottom bar and only there pays out. SetState drives the sequence: the actions that end Bounce
 * and Collect request the next state, and GrantReward moves on to Finished itself. The drop must
 * have a parent before its first state is set, since positions are converted through it. The drop
 * owns its bonus record, and its particle trail is a sibling node rather than a child, so that the
 * trail can outlast it.
 */
#include "UI/BonusDrop.h"

#include "Config/BonusDropInfo.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/MRWParticle.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/ExperienceDrop.h"
#include "UI/MathHelper.h"
#include "UI/ParticleTemplateCache.h"
#include "UI/TopBar.h"

#include "actions/BezierTo.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseBounceOut.h"
#include "actions/EaseSineIn.h"
#include "actions/EaseSineOut.h"
#include "actions/MoveBy.h"
#include "actions/Sequence.h"
#include "actions/ToggleVisibility.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <string>

using engine::Vec2;

namespace {

// rand() / 2^31, in [0, 1).
float randomFraction()
{
    return static_cast<float>(std::rand()) / 2147483648.0f;
}

bool hasFrame(const std::string& name)
{
    return !name.empty() && engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr;
}

// An empty result means the drop cannot be shown, and init refuses it. The scale is always
// written, but the resource id only for a resource that passes its checks, so the caller has to
// preset it.
std::string iconFrameFor(VillageDefinition* owner, const BonusDropInfo& info, int* resourceId, float* scale)
{
    const Config* config = Config::GetInstance();
    *scale = 1.0f;
    switch (info.miDropType)
    {
    case BonusDropInfo::kResource:
    {
        if (config == nullptr)
            return {};
        const ResourceDefinition* resource = config->GetResourceDefinition(info.miParameter);
        // A resource needs an entry in the owning village, except workers, which are accepted
        // without one. With no village, workers are therefore the only resource that gets a
        // picture.
        const bool kept = info.miParameter == BonusDrop::kWorkersResource ||
                          (owner != nullptr && owner->HasResourceEntry(info.miParameter) != nullptr);
        if (resource == nullptr || !kept)
            return {};
        *resourceId = resource->GetId();
        *scale = 0.5f;
        return resource->msIconImage;
    }
    case BonusDropInfo::kTool:
    {
        const EntityDefinition* tool = config != nullptr ? config->GetEntityDefinition(info.miParameter) : nullptr;
        // A tool is shown only if the village reports at least one available; without a village it
        // is refused.
        if (tool == nullptr || owner == nullptr || owner->GetEntityAvailabilityCount(info.miParameter) <= 0)
            return {};
        *scale = 0.5f;
        return tool->GetGraphicName() + ".png";
    }
    case BonusDropInfo::kCoins: return "gui_coins.png";
    case BonusDropInfo::kRunes: return "gui_rune.png";
    case BonusDropInfo::kExperience:
    {
        const Profile* profile = Profile::GetInstance();
        // The star differs while the experience bonus is active, judged once when the drop is
        // made.
        return profile != nullptr && profile->IsXPBonusActive() ? "gui_exp_star_03.png" : "gui_exp_star_01.png";
    }
    case BonusDropInfo::kInfluence: return "gui_influence.png";
    case BonusDropInfo::kPackage: return "gui_package_01.png";
    default: return {};
    }
}

void post(const char* name, MRWEventType type, IMRWEventData* data = nullptr)
{
    postEvent(name, type, data);
}

} // namespace

// The record belongs to the drop from this call on, even when null comes back: init stores it
// before its checks and the destructor deletes it. The caller must not use or delete it after a
// failure.
BonusDrop* BonusDrop::create(VillageDefinition* owner, BonusDropInfo* info, int showAmount)
{
    auto* drop = new BonusDrop();
    if (!drop->init(owner, info, showAmount))
    {
        delete drop;
        return nullptr;
    }
    drop->autorelease();
    return drop;
}

BonusDrop::~BonusDrop()
{
    // The trail hangs on the parent, so it would stay there if the drop were destroyed in
    // mid-flight. It stops emitting and removes itself once its last particles are gone; the
    // release pairs with the retain in Collect.
    if (mpTrail != nullptr)
    {
        mpTrail->stopSystem();
        mpTrail->setAutoRemoveOnFinish(true);
        mpTrail->release();
    }
    delete mpInfo;
}

bool BonusDrop::init(VillageDefinition* owner, BonusDropInfo* info, int showAmount)
{
    mpInfo = info;
    if (info == nullptr || !Node::init())
        return false;
    mpOwnerVillage = owner;
    mbShowAmount = showAmount != 0;

    float scale = 1.0f;
    int resourceId = -1;
    const std::string frame = iconFrameFor(owner, *info, &resourceId, &scale);
    // Checking the frame first also catches the empty name, and the log then tells which record
    // had no picture.
    if (!hasFrame(frame))
    {
        engine::log("BonusDrop: no picture for a drop of type %i (parameter %i)", info->miDropType,
                    info->miParameter);
        return false;
    }
    miResourceId = resourceId;
    mpIcon = engine::Sprite::createWithSpriteFrameName(frame);
    if (mpIcon == nullptr)
        return false;
    // With the icon anchored at its lower left corner, the node's size can simply be the scaled
    // icon: 120 by 100 at 0.5 gives 60 by 50. The node's own anchor is its middle, so its position
    // is the icon's centre, which the edge checks in Bounce and the trail's offset rely on.
    mpIcon->setAnchorPoint(Vec2::ZERO);
    mpIcon->setPosition(Vec2::ZERO);
    mpIcon->setScale(scale);
    addChild(mpIcon, 1);
    const engine::Size size = mpIcon->getContentSize();
    setContentSize(engine::Size(size.width * scale, size.height * scale));
    setAnchorPoint(Vec2(0.5f, 0.5f));

    mpGlow = engine::Sprite::createWithSpriteFrameName("map_bonus_glow.png");
    // The glow is optional; without its frame the drop still works.
    if (mpGlow != nullptr)
    {
        mpGlow->setAnchorPoint(Vec2(0.5f, 0.5f));
        mpGlow->setPosition(Vec2(getContentSize().width / 2.0f, getContentSize().height / 2.0f));
        addChild(mpGlow, 0);
    }
    // Lets an opacity set on the drop reach the icon and the glow.
    setCascadeOpacityEnabled(true);
    return true;
}

void BonusDrop::SetState(BonusDropState state)
{
    // Asking for the current state again does nothing, so a repeated Reward request does not pay
    // twice in a row.
    if (state == meState)
        return;
    ENGINE_ASSERT(getParent() != nullptr);
    // The state is stored before its step runs because GrantReward calls SetState again from
    // inside. Storing it afterwards would overwrite Finished with Reward. Nothing may follow the
    // switch either, as Finish can drop the last reference to this object.
    meState = state;
    switch (state)
    {
    case BonusDropState::Bounce: Bounce(); break;
    case BonusDropState::Collect: Collect(); break;
    case BonusDropState::Reward: GrantReward(); break;
    case BonusDropState::Finished: Finish(); break;
    case BonusDropState::None: break;
    }
}

void BonusDrop::Bounce()
{
    // The four random values choose the side, the distance (from 70 up to about 170), the height
    // (from 80 up to about 180) and a delay of up to about 0.1 seconds, so drops thrown together
    // spread out.
    const float r1 = randomFraction(), r2 = randomFraction(), r3 = randomFraction(), r4 = randomFraction();
    setOpacity(255);
    setVisible(false);
    const float h = r2 * 100.0f + 70.0f;
    // l is the whole sideways way, o its first leg and m its second; without an edge in the way
    // both legs are half of l.
    float l = r1 > 0.5f ? h : -h;
    float m = l / 2.0f;
    float o = m;
    if (getParent() != nullptr)
    {
        // Keep the drop on screen: a throw towards an edge turns round, a landing beyond it rebounds.
        const float x = getParent()->convertToWorldSpace(getPosition()).x;
        const float w = getContentSize().width;
        const float W = engine::Director::getInstance()->getWinSize().width;
        // A drop already past an edge is thrown inwards, and the part that sticks out is added to
        // the distance. On the left that part is negative, so subtracting it lengthens the throw
        // too.
        if (x + w / 2.0f > W)
            l = -(std::fabs(l) + (x + w / 2.0f - W));
        else if (x - w / 2.0f < 0.0f)
            l = std::fabs(l) - (x - w / 2.0f);
        m = l / 2.0f;
        // The first leg ends with the icon touching the edge and the second comes back by the
        // overshoot. In a window 1000 wide, a drop 60 wide at x = 900 with l = 100 would reach
        // 1030, so o = 70 and m = -30: it touches at 970 and lands at 940.
        if (x + l + w / 2.0f > W)
        {
            o = l - std::fabs(x + l + w / 2.0f - W);
            m = o - l;
        }
        else if (x + l - w / 2.0f < 0.0f)
        {
            o = -(x - w / 2.0f);
            m = o - l;
        }
        else
        {
            o = m;
        }
    }
    const float t = r4 * 0.1f;
    const float u = r3 * 100.0f + 80.0f;
    // This action carries height and time, and the one below carries the sideways way; both run at
    // once and share the delay t. ToggleVisibility undoes the setVisible(false) above, so the drop
    // stays hidden until its sound plays. The last step starts the collecting without a touch.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(t), engine::CallFunc::create([] { SoundPlayHook::PlaySound(kBounceSound, false, 0.0f, 1.0f); }),
        engine::ToggleVisibility::create(), engine::EaseSineOut::create(engine::MoveBy::create(0.3f, Vec2(0.0f, u))),
        engine::EaseBounceOut::create(engine::MoveBy::create(1.0f, Vec2(0.0f, -u))),
        engine::CallFunc::create([this] { SetState(BonusDropState::Collect); })));
    // kBounceWidth is used as a time here, shared out by distance so that both legs have the same
    // speed: with l = 100, o = 70 and m = -30 they take 0.7 and 0.3 of it. The test for zero
    // avoids a division by zero.
    const float first = l == 0.0f ? 0.0f : std::fabs(o / l) * kBounceWidth;
    const float second = l == 0.0f ? 0.0f : std::fabs(m / l) * kBounceWidth;
    runAction(engine::Sequence::create(
        engine::DelayTime::create(t),
        engine::EaseSineOut::create(engine::Sequence::create(engine::MoveBy::create(first, Vec2(o, 0.0f)),
                                                             engine::MoveBy::create(second, Vec2(m, 0.0f))))));
}

// Gives the place in world coordinates, which Collect converts for the parent it flies in. If the
// bar concerned is not there, the drop flies to the world's origin and still pays out.
Vec2 BonusDrop::GetTargetWorldPosition() const
{
    const TopBar* top = TopBar::GetCurrent();
    const BottomMenuBar* bottom = BottomMenuBar::GetCurrent();
    switch (mpInfo->miDropType)
    {
    case BonusDropInfo::kResource:
        if (miResourceId == kWorkersResource)
            return top != nullptr ? top->GetWorkersIconWorldPosition() : Vec2::ZERO;
        return bottom != nullptr ? bottom->GetMarketButtonWorldPosition() : Vec2::ZERO;
    case BonusDropInfo::kTool:
        return bottom != nullptr ? bottom->GetToolsButtonWorldPosition(Vec2(0.5f, 0.5f)) : Vec2::ZERO;
    case BonusDropInfo::kCoins: return top != nullptr ? top->GetCoinsIconWorldPosition() : Vec2::ZERO;
    case BonusDropInfo::kRunes: return top != nullptr ? top->GetRunesIconWorldPosition() : Vec2::ZERO;
    case BonusDropInfo::kExperience: return top != nullptr ? top->GetExperienceBarWorldPosition() : Vec2::ZERO;
    case BonusDropInfo::kInfluence: return top != nullptr ? top->GetInfluenceIconWorldPosition() : Vec2::ZERO;
    case BonusDropInfo::kPackage: return bottom != nullptr ? bottom->GetAlmanacButtonWorldPosition() : Vec2::ZERO;
    default: return Vec2::ZERO;
    }
}

void BonusDrop::Collect()
{
    // Ends whatever is left of the throw, which would otherwise keep pushing the drop off its
    // curve. Visibility is forced because the stopped action may not have reached its toggle yet.
    stopAllActions();
    setVisible(true);
    const Vec2 target = GetTargetWorldPosition();
    engine::Node* parent = getParent();
    if (mbShowAmount)
    {
        const int kind = mpInfo->miDropType == BonusDropInfo::kExperience ? ExperienceDrop::kStarIcon
                                                                           : ExperienceDrop::kNoIcon;
        // The floating amount goes into the drop's present parent, before the drop may move to
        // another one, so it stays where the drop landed.
        if (ExperienceDrop* amount = ExperienceDrop::create(mpInfo->miCount, kind))
        {
            amount->setPosition(getPosition());
            parent->addChild(amount, getLocalZOrder());
        }
    }

    // Above the bars, wherever the drop was thrown from.
    TopBar* top = TopBar::GetCurrent();
    engine::Node* sky = top != nullptr ? top->getParent() : nullptr;
    if (sky != nullptr && sky != parent)
    {
        // The world position has to be taken while the drop still has its old parent; converted
        // into the new parent's space, it keeps the drop at the same spot on screen.
        const Vec2 world = parent->convertToWorldSpace(getPosition());
        // The drop keeps its own order if that is above the bar's, otherwise it goes one above it:
        // 5 against a bar at 10 becomes 11, while 20 stays 20.
        const int z = getLocalZOrder() > top->getLocalZOrder() ? getLocalZOrder() : top->getLocalZOrder() + 1;
        // Leaving the old parent gives up that parent's reference, which may be the last one, so
        // the drop holds itself until the new parent has it.
        retain();
        removeFromParentAndCleanup(false);
        setPosition(sky->convertToNodeSpace(world));
        sky->addChild(this, z);
        release();
        parent = sky;
    }

    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The flight passes within 10 units of the window's centre on each axis, since rand() % 21 -
    // 10 runs from -10 to 10; drops collected together thus take slightly different ways.
    const Vec2 middle(window.width / 2.0f + (std::rand() % 21 - 10), window.height / 2.0f + (std::rand() % 21 - 10));
    // All three points must be in the space of the parent the drop has now, so this has to come
    // after the change of parent.
    const std::vector<Vec2> knots{getPosition(), parent->convertToNodeSpace(middle), parent->convertToNodeSpace(target)};
    const CurveControlPoints controls = GetCurveControlPoints(knots);
    engine::BezierConfig first{knots[1], controls.first[0], controls.second[0]};
    engine::BezierConfig second{knots[2], controls.first[1], controls.second[1]};
    // One easing spans both curve pieces, so the drop speeds up over the whole flight rather than
    // starting afresh at the middle point.
    runAction(engine::Sequence::create(
        engine::EaseSineIn::create(engine::Sequence::create(engine::BezierTo::create(kFlightSegment, first),
                                                            engine::BezierTo::create(kFlightSegment, second))),
        engine::CallFunc::create([this] { SetState(BonusDropState::Reward); })));

    const bool worker = mpInfo->miDropType == BonusDropInfo::kResource && miResourceId == kWorkersResource;
    SoundPlayHook::PlaySound(worker ? kWorkerFlightSound : kFlightSound, false, 0.0f, 1.0f);

    const char* trail = mpInfo->miDropType == BonusDropInfo::kRunes ? "Particles/rune_trail_particle.plist"
                                                                     : "Particles/trail_particle.plist";
    // The trail is made once and is optional. The extra reference keeps the pointer valid even if
    // the parent removes the trail first.
    if (mpTrail == nullptr)
    {
        mpTrail = CreateCachedParticle(GetParticleTemplateCache(), trail);
        if (mpTrail != nullptr)
        {
            mpTrail->retain();
            mpTrail->setAnchorPoint(Vec2(0.5f, 0.5f));
            mpTrail->setPosition(getPosition() + Vec2(0.0f, getContentSize().height / 2.0f));
            // Added to the same parent one order lower, the trail is drawn behind the drop and
            // shares its coordinates; update depends on that.
            parent->addChild(mpTrail, getLocalZOrder() - 1);
        }
    }
    scheduleUpdate();
}

void BonusDrop::update(float dt)
{
    Node::update(dt);
    // Positions can only be copied between nodes with the same parent, so a trail left under
    // another one stays put. Half the height above the centre is the icon's upper edge.
    if (mpTrail != nullptr && mpTrail->getParent() == getParent())
        mpTrail->setPosition(getPosition() + Vec2(0.0f, getContentSize().height / 2.0f));
}

// Gives the bits of the counters that TopBar::RefreshCurrent should renew, for example 0x01 for
// coins. Zero means no refresh at the end of GrantReward: other resources, tools and packages have
// no counter in this set, and experience makes its own call with 0x80.
int BonusDrop::TopBarCounters(std::int32_t dropType, int resourceId)
{
    switch (dropType)
    {
    case BonusDropInfo::kResource: return resourceId == kWorkersResource ? 0x08 : 0;
    case BonusDropInfo::kCoins: return 0x01;
    case BonusDropInfo::kRunes: return 0x20;
    case BonusDropInfo::kInfluence: return 0x40;
    default: return 0;
    }
}

void BonusDrop::GrantReward()
{
    // The village lets go of the record first, but the record is still read below and deleted by
    // the destructor, so RemoveBonusDrop must not delete it.
    if (mpOwnerVillage != nullptr)
        mpOwnerVillage->RemoveBonusDrop(mpInfo);
    SoundPlayHook::PlaySound(kRewardSound, false, 0.0f, 1.0f);
    Profile* profile = Profile::GetInstance();
    const int amount = mpInfo->miCount;
    switch (mpInfo->miDropType)
    {
    case BonusDropInfo::kResource:
        // The resource is unlocked in the profile before its quantity in the village changes.
        // Without a profile or village that part is skipped, yet the events are still posted.
        if (profile != nullptr)
            profile->UnlockResource(miResourceId, false);
        if (mpOwnerVillage != nullptr)
            mpOwnerVillage->ChangeResourceQuantity(miResourceId, amount, true);
        post("MRWEventType::kMRWEventResourceCollectedFromBonus", kMRWEventResourceCollectedFromBonus);
        // The second event carries the id and the amount, so listeners that count gathered
        // resources also see those that came from a bonus.
        post("ResourceGathered", kMRWEventResourceGathered, new ActionIntIntData(miResourceId, amount));
        break;
    case BonusDropInfo::kTool:
        if (profile != nullptr)
            profile->GrantToolFromBonus(mpInfo->miParameter, amount, mpInfo->mbFull);
        break;
    case BonusDropInfo::kCoins:
        if (profile != nullptr)
            profile->AddGold(amount);
        post("MRWEventType::kMRWEventMoneyCollectedFromBonus", kMRWEventMoneyCollectedFromBonus);
        break;
    case BonusDropInfo::kRunes:
        if (profile != nullptr)
            profile->AddRunes(amount);
        post("MRWEventType::kMRWEventRunesCollectedFromBonus", kMRWEventRunesCollectedFromBonus);
        break;
    case BonusDropInfo::kExperience:
        // A negative amount is taken as 0, because the conversion to unsigned would turn -5 into
        // 4294967291.
        if (profile != nullptr)
            profile->AddExperience(static_cast<unsigned>(amount > 0 ? amount : 0));
        if (TopBar* top = TopBar::GetCurrent())
            top->AnimateLevelBadge();
        // The level badge's burst: the bar itself fills from the pool.
        TopBar::RefreshCurrent(0x80, true);
        break;
    case BonusDropInfo::kInfluence:
        if (profile != nullptr)
            profile->AddInfluence(amount, false);
        post("MRWEventType::kMRWEventInfluenceCollectedFromBonus", kMRWEventInfluenceCollectedFromBonus);
        break;
    case BonusDropInfo::kPackage:
        if (profile != nullptr)
            profile->GrantPackage(amount);
        break;
    default: break;
    }
    // Runs after the switch so that the counters are refreshed when the new amounts are already
    // booked.
    if (const int counters = TopBarCounters(mpInfo->miDropType, miResourceId))
        TopBar::RefreshCurrent(counters, true);
    // Must stay the last statement, since the drop may no longer exist when it returns.
    SetState(BonusDropState::Finished);
}

void BonusDrop::Finish()
{
    unscheduleUpdate();
    // The trail only stops emitting here, so the particles already in the air fade out on their
    // own after the icon has gone.
    if (mpTrail != nullptr)
    {
        mpTrail->stopAllActions();
        mpTrail->stopSystem();
        mpTrail->setAutoRemoveOnFinish(true);
    }
    // The callback and the removal may let go of the last reference.
    retain();
    // The callback gets the drop while it is still in the scene with its record intact, and may
    // itself remove it.
    if (mCollectedCallback)
        mCollectedCallback(this);
    stopAllActions();
    removeFromParentAndCleanup(true);
    // This can destroy the drop, so no member may be touched after it.
    release();
}
