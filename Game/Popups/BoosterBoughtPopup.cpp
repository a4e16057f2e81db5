/*
 * Shows the tools gained from a booster or an in-app offer: they burst out of an animated box,
 * spread into a row with glows behind them and wait for a touch. init turns either source into one
 * list of pictures and amounts, and DropTools makes the nodes from it. meState guards the flow
 * from Animating through Dropped to Collecting, and a touch counts only in Dropped. For an offer
 * that touch hides the popup at once; for a booster the tools first fly to the bottom bar's tools
 * button, and the last to land closes the popup.
 */
#include "Popups/BoosterBoughtPopup.h"

#include "Config/BoosterDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/InAppDefinition.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/SoundPlayHook.h"
#include "UI/BottomMenuBar.h"
#include "UI/KVCounter.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScene.h"
#include "UI/MathHelper.h"

#include "actions/BezierTo.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseBounceOut.h"
#include "actions/EaseSineInOut.h"
#include "actions/EaseSineOut.h"
#include "actions/FadeIn.h"
#include "actions/FadeTo.h"
#include "actions/MoveBy.h"
#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "data/FileUtils.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <random>

namespace {

constexpr int kOpenSound = 139;
constexpr int kDropSound = 162;
constexpr int kRiseSound = 39;
constexpr int kFlySound = 40;
constexpr int kLandSound = 41;
constexpr int kPictureTag = 124;
constexpr float kCounterOffset = 31.0f;
constexpr float kRise = 150.0f;
constexpr float kHalfFlight = 0.56f;
// Twice kHalfFlight, so a tool's sideways move ends at the moment it has risen and fallen back.
constexpr float kSpread = 1.12f;
constexpr float kStagger = 0.05f;
// With the 0.336 second fade in DropTools this adds up to 1.12, so a glow reaches full strength
// just as its tool comes to rest.
constexpr float kGlowDelay = 0.784f;
constexpr float kCollectStagger = 0.08f;
const char kAnimation[] = "Animations/UI_booster_popup.sam";

} // namespace

void BoosterBoughtPopup::Register()
{
    KVPopupFactory::SetCreateFunction("BoosterBoughtPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        auto* scene = std::any_cast<KVScene*>(arguments.at(0));
        // The second argument's type picks the source. The pointer form of any_cast answers null
        // on a mismatch instead of throwing, so an int is tried first, then an InAppDefinition*,
        // and anything else yields no popup.
        if (const auto* id = std::any_cast<int>(&arguments.at(1)))
            return create(scene, *id);
        if (const auto* offer = std::any_cast<InAppDefinition*>(&arguments.at(1)))
            return createWithInApp(scene, *offer);
        return nullptr;
    });
}

BoosterBoughtPopup* BoosterBoughtPopup::create(KVScene* scene, int boosterId)
{
    auto* popup = new BoosterBoughtPopup(scene);
    return Created(popup, popup->init(boosterId, nullptr));
}

BoosterBoughtPopup* BoosterBoughtPopup::createWithInApp(KVScene* scene, InAppDefinition* offer)
{
    auto* popup = new BoosterBoughtPopup(scene);
    // The id of -1 is only a filler: init does not look up a booster when an offer is given.
    return Created(popup, popup->init(-1, offer));
}

// An offer takes precedence over the id. An unknown booster or a missing animation is logged but
// does not fail the popup; it then opens without tools or without the box.
bool BoosterBoughtPopup::init(int boosterId, InAppDefinition* offer)
{
    if (!KVPopup::init())
        return false;
    miBoosterId = boosterId;
    mpInAppDef = offer;
    const Config* config = Config::GetInstance();
    if (offer != nullptr)
    {
        // One picture and one amount per tool, matched by position; extra entries of the longer
        // list have nothing to pair with.
        const std::vector<std::string>& pictures = offer->GetStringList();
        const std::vector<InAppDefinition::Content>& contents = offer->GetContents();
        for (std::size_t i = 0; i < std::min(pictures.size(), contents.size()); ++i)
            mvTools.emplace_back(pictures[i], contents[i].miAmount);
    }
    else if (const BoosterDefinition* booster = config != nullptr ? config->GetBoosterDefinition(boosterId) : nullptr)
    {
        // config needs no further test here, since a booster can only have been found through it.
        // A tool without an entity definition is left out of the list.
        for (const auto& [tool, count] : booster->mmTools)
            if (const EntityDefinition* entity = config->GetEntityDefinition(tool))
                mvTools.emplace_back(entity->GetGraphicName() + ".png", count);
    }
    else
    {
        engine::log("BoosterBoughtPopup::init: no booster %d", boosterId);
    }

    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(kAnimation);
    mpAnimation = path.empty() ? nullptr : SamAnim::SamAnimNode::Create(path);
    if (mpAnimation != nullptr)
    {
        setContentSize(mpAnimation->getContentSize());
        mpAnimation->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpAnimation->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(mpAnimation, 0);
    }
    else
    {
        engine::log("BoosterBoughtPopup::init: %s is missing", kAnimation);
        // DropTools centres the row on the content size, so a size is needed even without the
        // animation.
        setContentSize(engine::Size(400, 300));
    }
    return true;
}

// Does not go through the base class's ShowPopup: it tells the scene itself, ignores the duration
// and starts the animation from an action, not inside this call.
void BoosterBoughtPopup::ShowPopup(float)
{
    if (mpScene != nullptr)
        mpScene->OnPopupWillOpen(this);
    setVisible(true);
    runAction(engine::Sequence::create(engine::DelayTime::create(0),
                                       engine::CallFunc::create([this] { StartPlayingAnimation(); })));
}

// Drops the requested duration, so the popup always goes without a fade.
void BoosterBoughtPopup::HidePopup(bool remove, float)
{
    KVPopup::HidePopup(remove, 0);
}

void BoosterBoughtPopup::SetInteractive(bool interactive)
{
    SetTouchBlocking(interactive, 0);
}

// Starts the box animation and leaves the tools to a later action, kDropDelay on, timed together
// with the drop sound. Until they have landed the state stays Animating and touches do nothing.
void BoosterBoughtPopup::StartPlayingAnimation()
{
    meState = BoosterBoughtPopupState::Animating;
    KVPopup::SetTouchBlocking(true, 0);
    SoundPlayHook::PlaySound(kOpenSound, false, 0.0f, 1.0f);
    if (mpAnimation != nullptr)
        mpAnimation->PlaySection("01", false);
    runAction(engine::Sequence::create(engine::DelayTime::create(kDropDelay), engine::CallFunc::create([] {
                                           SoundPlayHook::PlaySound(kDropSound, false, 0.0f, 1.0f);
                                       })));
    runAction(engine::Sequence::create(engine::DelayTime::create(kDropDelay),
                                       engine::CallFunc::create([this] { DropTools(); })));
}

engine::Node* BoosterBoughtPopup::CreateGlow()
{
    engine::Node* glow = engine::Node::create();
    // Lets the fades run on the glow node reach the light and the rays, which are its children.
    glow->setCascadeOpacityEnabled(true);
    engine::Sprite* light = engine::Sprite::createWithSpriteFrameName("map_bonus_glow.png");
    if (light != nullptr)
    {
        // The size is the light's unscaled one; the light itself, drawn at twice that, reaches
        // past it evenly on all sides because it is scaled about its centre.
        glow->setContentSize(light->getContentSize());
        light->setScale(2.0f);
        light->setPosition(light->getContentSize().width / 2, light->getContentSize().height / 2);
        glow->addChild(light, 2);
    }
    const engine::Size size = glow->getContentSize();
    for (int i = 0; i < 8; ++i)
    {
        engine::Sprite* ray = engine::Sprite::createWithSpriteFrameName("lvlup_ray.png");
        if (ray == nullptr)
            break;
        // The anchor near the ray's foot makes it turn about that point, so the eight rays at
        // steps of 45 degrees fan out from the middle and close the circle.
        ray->setAnchorPoint(engine::Vec2(0.5f, 0.1f));
        ray->setPosition(size.width / 2, size.height / 2);
        ray->setRotation(45.0f * static_cast<float>(i));
        ray->setScaleX(0.3f);
        ray->setScaleY(0.3f * 1.3f);
        glow->addChild(ray, 1);
    }
    return glow;
}

// Makes one node per tool at the centre, shuffles them and sends each to its place in the row,
// with a glow waiting there. A missing picture still leaves a node with its counter.
void BoosterBoughtPopup::DropTools()
{
    const engine::Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    for (const auto& [picture, amount] : mvTools)
    {
        engine::Node* node = engine::Node::create();
        node->setCascadeOpacityEnabled(true);
        if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(picture))
        {
            node->setContentSize(sprite->getContentSize());
            sprite->setPosition(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2);
            node->addChild(sprite, 0, kPictureTag);
        }
        if (KVCounter* counter = KVCounter::create(amount, 0, 2))
        {
            counter->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            counter->setPosition(node->getContentSize().width / 2 + kCounterOffset,
                                 node->getContentSize().height / 2 - kCounterOffset);
            node->addChild(counter, 1);
        }
        node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        node->setPosition(centre);
        addChild(node, 2);
        mvToolNodes.push_back(node);
    }
    // Nothing to show still lets a touch end the popup.
    if (mvToolNodes.empty())
        meState = BoosterBoughtPopupState::Dropped;
    // Shuffling the nodes and not the list gives the tools random places. The new order also
    // decides the stagger, and CollectTools keeps to it.
    std::shuffle(mvToolNodes.begin(), mvToolNodes.end(), std::minstd_rand(static_cast<unsigned>(std::rand())));
    const std::size_t count = mvToolNodes.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        engine::Node* node = mvToolNodes[i];
        // Spreads the row evenly about the centre: three tools stand one spacing left, at the
        // centre and one spacing right, and a single tool stays put. With no tools the loop never
        // runs, so count - 1 is not evaluated at zero.
        const float x = centre.x - static_cast<float>(count - 1) * kToolSpacing / 2 + kToolSpacing * static_cast<float>(i);
        const float delay = kStagger * static_cast<float>(i);
        const bool last = i + 1 == count;
        node->setScale(0.38f);
        node->setOpacity(0);
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::ScaleTo::create(kSpread, 1.0f)));
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::FadeIn::create(0.2f)));
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::RotateBy::create(0.84f, 360.0f)));
        // Rise and fall cancel out, so the tool ends at the height it began. The moves here and in
        // the next action are relative, which lets them add up on one node to a bouncing arc.
        node->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay),
            engine::CallFunc::create([] { SoundPlayHook::PlaySound(kRiseSound, false, 0.0f, 1.0f); }),
            engine::EaseSineOut::create(engine::MoveBy::create(kHalfFlight, engine::Vec2(0, kRise))),
            engine::EaseBounceOut::create(engine::MoveBy::create(kHalfFlight, engine::Vec2(0, -kRise)))));
        node->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay),
            engine::EaseSineOut::create(engine::MoveBy::create(kSpread, engine::Vec2(x - centre.x, 0))),
            engine::CallFunc::create([this, last] {
                // All spreads take equally long and the last tool starts latest, so its end means
                // that every tool has arrived, and touches may count from now on.
                if (last)
                    meState = BoosterBoughtPopupState::Dropped;
            })));

        engine::Node* glow = CreateGlow();
        glow->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Placed at the tool's final spot from the start, one layer below the tools, and invisible
        // until its delayed fade.
        glow->setPosition(x, centre.y);
        glow->setOpacity(0);
        addChild(glow, 1);
        mvGlowNodes.push_back(glow);
        glow->runAction(engine::Sequence::create(engine::DelayTime::create(delay + kGlowDelay), engine::FadeIn::create(0.336f)));
        glow->runAction(engine::RepeatForever::create(engine::RotateBy::create(5.0f, 360.0f)));
    }
}

// Touches during the animation are ignored, and so are those while collecting, which keeps a
// second tap from starting the flight again.
void BoosterBoughtPopup::onTouchEnded(engine::Touch*, engine::Event*)
{
    if (meState != BoosterBoughtPopupState::Dropped)
        return;
    if (mpInAppDef != nullptr)
        HidePopup(true, 0);
    else
        CollectTools();
}

void BoosterBoughtPopup::CollectTools()
{
    meState = BoosterBoughtPopupState::Collecting;
    const BottomMenuBar* bar = mpScene != nullptr ? mpScene->GetBottomMenuBar() : nullptr;
    // The button's position is given in world coordinates, while the tools are children of this
    // popup, so it is converted before use. Without a bar the tools fly to the world's origin.
    const engine::Vec2 target = convertToNodeSpace(
        bar != nullptr ? bar->GetToolsButtonWorldPosition(engine::Vec2(0.5f, 0.5f)) : engine::Vec2::ZERO);
    for (std::size_t i = 0; i < mvToolNodes.size(); ++i)
    {
        engine::Node* node = mvToolNodes[i];
        const bool last = i + 1 == mvToolNodes.size();
        const engine::Vec2 from = node->getPosition();
        const engine::Vec2 way = target - from;
        const float length = way.length();
        // A unit vector at right angles to the flight, used to bow the path by 70 at its middle.
        // For a way of (0, -200) it is (-1, 0), so a tool flying straight down swings out to the
        // left. The length test avoids dividing by zero when a tool is already at the target.
        const engine::Vec2 side = length > 0 ? engine::Vec2(way.y, -way.x) * (1.0f / length) : engine::Vec2::ZERO;
        const engine::Vec2 middle = from + way * 0.5f + side * 70.0f;
        const std::array<engine::BezierConfig, 2> legs = GetCurveControlPointsForThreePoints(from, middle, target);
        node->runAction(engine::Sequence::create(
            engine::DelayTime::create(kCollectStagger * static_cast<float>(i)),
            engine::CallFunc::create([this, node, legs, last] {
                // Ends whatever is still running on the node, including the sequence that made
                // this call, which has no step left. The actions started next are new and not
                // affected.
                node->stopAllActions();
                // The shrinking takes 0.4 seconds, as long as the two 0.2 second legs of the
                // curve, so the tool vanishes on arrival.
                node->runAction(engine::Sequence::create(engine::EaseSineInOut::create(engine::ScaleTo::create(0.4f, 0.5f)),
                                                         engine::CallFunc::create([node] { node->setVisible(false); })));
                node->runAction(engine::Sequence::create(
                    engine::CallFunc::create([] { SoundPlayHook::PlaySound(kFlySound, false, 0.0f, 1.0f); }),
                    engine::EaseSineInOut::create(engine::Sequence::create(engine::BezierTo::create(0.2f, legs[0]),
                                                                          engine::BezierTo::create(0.2f, legs[1]))),
                    engine::CallFunc::create([this, last] {
                        SoundPlayHook::PlaySound(kLandSound, false, 0.0f, 1.0f);
                        // Delays grow with the index, so the last tool also lands last: with three
                        // tools it sets off at 0.16 and closes the popup at about 0.56 seconds.
                        if (last)
                            ClosePopup();
                    })));
            })));
    }
    // Without tools there is no landing to close the popup, so it is closed directly.
    if (mvToolNodes.empty())
        ClosePopup();
    if (mpScene != nullptr)
        mpScene->ReleaseShadowOverlay(0.4f);
    // Fades the glows while the tools are still in flight; their endless turning goes on
    // alongside.
    for (engine::Node* glow : mvGlowNodes)
        glow->runAction(engine::FadeTo::create(0.32f, 0));
}
