/*
 * Builds and animates a banner with a hired worker and a speech bubble. Each create function
 * checks the definitions it needs, builds the bubble's contents and ends in LayOut, which puts the
 * parts in their hidden start state. Show slides the banner in, and the end of its bubble
 * animation calls OnShowFinish, which can start the hide timer. HideAndJumpWorker then shrinks the
 * bubble, passes the worker's sprite to the callback and ends in OnHideFinished. miState orders
 * this: 2 until the banner settles and after it goes, 0 while it stands, 1 while it leaves.
 */
#include "UI/WorkerBoughtNotification.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/SoundPlayHook.h"
#include "UI/DialogNotification.h"
#include "UI/KVCounter.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseBackIn.h"
#include "actions/EaseBackOut.h"
#include "actions/EaseSineInOut.h"
#include "actions/MoveBy.h"
#include "actions/RotateTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "director/Director.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <cmath>
#include <utility>

using engine::Node;
using engine::Vec2;

namespace {

constexpr float kDegreesToRadians = 0.017453292519943295f;
// Fractions of the visible area. initWorker derives the edge and bubble side from it and LayOut
// the position, so the two agree.
const Vec2 kScreenPosition(0.8f, 0.0f);

// An unknown frame gives an empty sprite instead of null, so the layout can read sizes directly.
// Its height may be zero, hence the tests before scaling.
engine::Sprite* frameSprite(const std::string& name)
{
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
    return sprite != nullptr ? sprite : engine::Sprite::create();
}

Vec2 absolute(const Vec2& scale, float factor)
{
    return Vec2(std::fabs(scale.x * factor), std::fabs(scale.y * factor));
}

// The sound of the group's first member, 0 without one.
std::int32_t groupSound(const Config& config, std::int32_t groupId)
{
    const PuzzleGroup* group = config.GetPuzzleGroup(groupId);
    if (group == nullptr || group->msPuzzlesInThisGroup.empty())
        return 0;
    const PuzzleDefinition* first = config.GetPuzzleDefinition(*group->msPuzzlesInThisGroup.begin());
    return first == nullptr ? 0 : first->miMainCollectSound;
}

} // namespace

WorkerBoughtNotification* WorkerBoughtNotification::createWithResourceBonus(std::int32_t workerId, std::int32_t resourceId,
                                                                            std::int32_t value, std::int32_t bonus)
{
    auto* banner = new WorkerBoughtNotification();
    if (!banner->initWithResourceBonus(workerId, resourceId, value, bonus))
    {
        delete banner;
        return nullptr;
    }
    banner->autorelease();
    return banner;
}

WorkerBoughtNotification* WorkerBoughtNotification::createWithPieceBonus(std::int32_t workerId, std::int32_t pieceGroupId,
                                                                         std::int32_t value, std::int32_t bonus)
{
    auto* banner = new WorkerBoughtNotification();
    if (!banner->initWithPieceBonus(workerId, pieceGroupId, value, bonus))
    {
        delete banner;
        return nullptr;
    }
    banner->autorelease();
    return banner;
}

WorkerBoughtNotification* WorkerBoughtNotification::createHired(std::int32_t workerId)
{
    auto* banner = new WorkerBoughtNotification();
    if (!banner->initHired(workerId))
    {
        delete banner;
        return nullptr;
    }
    banner->autorelease();
    return banner;
}

std::string WorkerBoughtNotification::GetGroupIcon(const PuzzleDefinition* puzzle)
{
    const std::string name = "puzzle_group_" + std::to_string(puzzle->miGroupId) + "_2.png";
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr)
        return name;
    return puzzle->GetImageName();
}

// The init functions run this first: once it returns true the configuration is known to exist,
// which is why they dereference Config::GetInstance() without a test.
bool WorkerBoughtNotification::initWorker(std::int32_t workerId)
{
    if (!Notification::init())
        return false;
    const Config* config = Config::GetInstance();
    const EntityDefinition* worker = config == nullptr ? nullptr : config->GetWorkerDefinition(workerId);
    if (worker == nullptr)
    {
        engine::log("WorkerBoughtNotification::init no worker %i", workerId);
        return false;
    }
    miWorkerId = workerId;
    msImage = worker->GetGraphicName() + ".png";
    DialogNotification::GetEdgeFromPosition(kScreenPosition, meEdge, meBubbleSide);
    return true;
}

bool WorkerBoughtNotification::initWithResourceBonus(std::int32_t workerId, std::int32_t resourceId, std::int32_t value,
                                                     std::int32_t bonus)
{
    if (!initWorker(workerId))
        return false;
    const Config& config = *Config::GetInstance();
    miResourceId = resourceId;
    miValue = value;
    miBonus = bonus;
    const ResourceDefinition* resource = config.GetResourceDefinition(resourceId);
    // The bubble's left picture comes from the resource's active piece, so a resource without one
    // fails like an unknown resource.
    const PuzzleDefinition* piece = resource == nullptr ? nullptr : config.GetPuzzleDefinition(resource->GetActivePuzzleId());
    if (piece == nullptr)
    {
        engine::log("WorkerBoughtNotification::initWithResourceBonus no resource %i or its piece", resourceId);
        return false;
    }
    mpContents = createSpeechBubbleContents(GetGroupIcon(piece), resource->msIconImage, value, bonus,
                                            groupSound(config, piece->miGroupId));
    LayOut();
    return true;
}

bool WorkerBoughtNotification::initWithPieceBonus(std::int32_t workerId, std::int32_t pieceGroupId, std::int32_t value,
                                                  std::int32_t bonus)
{
    if (!initWorker(workerId))
        return false;
    const Config& config = *Config::GetInstance();
    miPieceGroupId = pieceGroupId;
    miValue = value;
    miBonus = bonus;
    const PuzzleDefinition* piece = config.GetActivePuzzleOfGroup(pieceGroupId);
    const PuzzleDefinition* next = piece == nullptr ? nullptr : config.GetActivePuzzleOfGroup(piece->miNextGroupId);
    if (next == nullptr)
    {
        engine::log("WorkerBoughtNotification::initWithPieceBonus no piece of group %i or of the group it turns into",
                    pieceGroupId);
        return false;
    }
    mpContents = createSpeechBubbleContents(GetGroupIcon(piece), GetGroupIcon(next), value, bonus,
                                            groupSound(config, piece->miGroupId));
    LayOut();
    return true;
}

bool WorkerBoughtNotification::initHired(std::int32_t workerId)
{
    if (!initWorker(workerId))
        return false;
    // Without strings the container stays empty and has no size; LayOut tests for that before it
    // divides.
    Node* container = Node::create();
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    engine::Label* label = strings == nullptr ? nullptr
                                              : strings->CreateLabel(strings->GetString("hired_text"), 2,
                                                                     engine::TextHAlignment::CENTER, 150);
    if (label != nullptr)
    {
        label->setColor(engine::Color3B(99, 63, 39));
        label->setAnchorPoint(Vec2(0.0f, 0.0f));
        container->addChild(label);
        container->setContentSize(label->getContentSize());
    }
    container->setAnchorPoint(Vec2(0.5f, 0.5f));
    container->setCascadeOpacityEnabled(true);
    mpContents = container;
    LayOut();
    return true;
}

// Lays out source, arrow and target from left to right in a strip 65 high, with gaps of 10. With a
// source of 130 by 130, an arrow 40 wide and a target of 65 by 65, the source is scaled by 0.5 and
// ends at 65, the arrow runs from 75 to 115, the target from 125 to 190, and the container is 205
// wide.
Node* WorkerBoughtNotification::createSpeechBubbleContents(const std::string& source, const std::string& target,
                                                           std::int32_t value, std::int32_t bonus, std::int32_t sound)
{
    engine::Sprite* sourceSprite = frameSprite(source);
    const engine::Size sourceSize = sourceSprite->getContentSize();
    // The fitting scale sits on this holder and not on the sprite, because the squash steps below
    // set the sprite's own scale and end at 1.0, which would undo it.
    Node* holder = Node::create();
    holder->setContentSize(sourceSize);
    sourceSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sourceSprite->setPosition(sourceSize.width * 0.5f, sourceSize.height * 0.5f);
    holder->addChild(sourceSprite);
    holder->setScale(sourceSize.height > 0.0f ? 65.0f / sourceSize.height : 1.0f);
    holder->setAnchorPoint(Vec2(0.0f, 0.5f));
    holder->setPosition(0.0f, 32.5f);
    const float holderRight = sourceSize.width * holder->getScaleX();

    engine::Sprite* arrow = frameSprite("resource_tooltip_05.png");
    arrow->setAnchorPoint(Vec2(0.0f, 0.5f));
    arrow->setPosition(holderRight + 10.0f, 26.5f);
    const float arrowRight = arrow->getPositionX() + arrow->getContentSize().width;

    engine::Sprite* targetSprite = frameSprite(target);
    const float targetHeight = targetSprite->getContentSize().height;
    targetSprite->setScale(targetHeight > 0.0f ? 65.0f / targetHeight : 1.0f);
    targetSprite->setAnchorPoint(Vec2(0.0f, 0.5f));
    targetSprite->setPosition(arrowRight + 10.0f, 32.5f);
    const float targetRight = targetSprite->getPositionX() + targetSprite->getContentSize().width * targetSprite->getScaleX();

    Node* container = Node::create();
    container->addChild(holder, 0);
    container->addChild(arrow, 0);
    container->addChild(targetSprite, 0);
    KVCounter* counter = KVCounter::create(value, 0, 2);
    KVCounter* targetCounter = KVCounter::create(1, 0, 2);
    if (counter != nullptr)
    {
        counter->setAnchorPoint(Vec2(0.5f, 0.5f));
        counter->setPosition(holderRight, 0.0f);
        container->addChild(counter, 1);
    }
    if (targetCounter != nullptr)
    {
        targetCounter->setAnchorPoint(Vec2(0.5f, 0.5f));
        targetCounter->setPosition(targetRight, 0.0f);
        container->addChild(targetCounter, 1);
    }
    container->setAnchorPoint(Vec2(0.5f, 0.5f));
    container->setContentSize(engine::Size(targetRight + 15.0f, 65.0f));
    container->setCascadeOpacityEnabled(true);

    // The 0.7 second wait outlasts the 0.5 seconds the contents take to appear in Show, so the
    // change from value to value plus bonus happens in view. The captured counter is a child of
    // the node that runs the action, which keeps it alive.
    container->runAction(engine::Sequence::create(engine::DelayTime::create(0.7f), engine::CallFunc::create([=] {
        if (sound != 0)
            SoundPlayHook::PlaySound(sound, false, 0.0f, 1.0f);
        if (counter != nullptr)
            counter->SetValueAnimated(value + bonus, 0, 0);
    })));
    const auto step = [](float duration, float x, float y) {
        return engine::EaseSineInOut::create(engine::ScaleTo::create(duration, x, y));
    };
    // Starts with the same wait, so the bounce and the counter change coincide. The x and y scales
    // of a step add up to 2, which widens the picture as it flattens, and the last step restores
    // 1.0.
    sourceSprite->runAction(engine::Sequence::create(engine::DelayTime::create(0.7f), step(0.05f, 0.8f, 1.2f),
                                                     step(0.1f, 1.2f, 0.8f), step(0.1f, 0.8f, 1.2f),
                                                     step(0.1f, 1.1f, 0.9f), step(0.1f, 1.0f, 1.0f)));
    return container;
}

// Needs mpContents, msImage, meEdge and meBubbleSide, so it comes last in the init functions. The
// contents are a sibling of the bubble, not its child: the bubble may be mirrored by a negative
// scale, which would turn text and numbers round as well.
void WorkerBoughtNotification::LayOut()
{
    mpCharacter = CreatePeekingCharacter(msImage, meEdge);
    const engine::Size size = mpContents->getContentSize();
    mpBubble = DialogNotification::CreateSpeechBubble(size, 1);
    mpBubble->setAnchorPoint(Vec2(0.0f, 0.0f));
    Vec2 centre = DialogNotification::GetBubbleBodyCentre(mpBubble);
    // Mirroring flips the bubble about its corner, so the body centre changes sign on that axis
    // too: 120 becomes -120, and -140 once the offset of -20 is added below.
    if (meBubbleSide == 8)
    {
        mpBubble->setPositionX(-20.0f);
        centre.x = -centre.x;
        mpBubble->setScaleX(-1.0f);
    }
    else
    {
        mpBubble->setPositionX(20.0f);
    }
    if ((meEdge & 1) != 0)
    {
        mpBubble->setScaleY(-1.0f);
        centre.y = -centre.y;
    }
    centre.x += mpBubble->getPositionX();
    mpContents->setPosition(0.0f, 0.0f);
    // Moves the anchor instead of the position, so that the contents grow out of the banner's
    // origin beside the bubble's corner. For contents 200 wide with their centre wanted at 120,
    // the anchor is (100 - 120) / 200 = -0.1, which puts the left edge at 20 and the middle at
    // 120. An empty size would divide by zero.
    if (size.width > 0.0f && size.height > 0.0f)
        mpContents->setAnchorPoint(
            Vec2((size.width / 2.0f - centre.x) / size.width, (size.height / 2.0f - centre.y) / size.height));
    addChild(mpCharacter, 0);
    addChild(mpBubble, 1);
    addChild(mpContents, 2);

    const float height = mpCharacter->getContentSize().height;
    // Turns the upward direction by the character's clockwise rotation: at 0 degrees a character
    // 200 high slides by (0, 240), at 90 degrees by (240, 0).
    const float radians = mpCharacter->getRotation() * kDegreesToRadians;
    mSlideOffset = Vec2(std::sin(radians), std::cos(radians)) * (1.2f * height);
    // Must be taken after the mirroring and before the shrinking below, since Show grows the
    // bubble back to this scale, signs included.
    mBubbleScale = Vec2(mpBubble->getScaleX(), mpBubble->getScaleY());
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const Vec2 slot =
        director->getVisibleOrigin() + Vec2(kScreenPosition.x * visible.width, kScreenPosition.y * visible.height);
    setPosition(PlaceSpeaker(mpCharacter, slot, mSlideOffset));
    mpBubble->setVisible(false);
    mpBubble->setScale(mBubbleScale.x * 0.1f, mBubbleScale.y * 0.1f);
    mpContents->setVisible(false);
    const Vec2 contentsScale = absolute(mBubbleScale, 0.1f);
    mpContents->setScale(contentsScale.x, contentsScale.y);
}

// miState is still 2 during the entrance, so onTouchBegan and HideAndJumpWorker refuse to act
// until OnShowFinish sets it to 0.
void WorkerBoughtNotification::Show(KVScene* scene)
{
    Notification::Show(scene);
    // Already standing: playing the entrance again would move the banner by mSlideOffset a second
    // time.
    if (miState == 0)
        return;
    runAction(engine::EaseBackOut::create(engine::MoveBy::create(0.4f, mSlideOffset)));
    const Vec2 contentsScale = absolute(mBubbleScale, 1.0f);
    Node* contents = mpContents;
    contents->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.2f), engine::CallFunc::create([contents] { contents->setVisible(true); }),
        engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, contentsScale.x, contentsScale.y))));
    Node* bubble = mpBubble;
    // OnShowFinish hangs on this sequence because it ends after the slide, at 0.5 against 0.4
    // seconds.
    bubble->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.2f), engine::CallFunc::create([bubble] { bubble->setVisible(true); }),
        engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, mBubbleScale.x, mBubbleScale.y)),
        engine::CallFunc::create([this] { OnShowFinish(); })));
}

// From here the banner leaves by the timer when mbAutoHide is set, and by a touch otherwise;
// onTouchBegan tests the same flag.
void WorkerBoughtNotification::OnShowFinish()
{
    Notification::OnShowFinish();
    miState = 0;
    if (!mbAutoHide)
        return;
    engine::Action* timer = engine::Sequence::create(engine::DelayTime::create(kAutoHideDelay),
                                                     engine::CallFunc::create([this] { HideAndJumpWorker(); }));
    timer->setTag(kAutoHideActionTag);
    runAction(timer);
}

void WorkerBoughtNotification::Hide()
{
    Notification::Hide();
}

bool WorkerBoughtNotification::onTouchBegan(engine::Touch*, engine::Event*)
{
    if (miState != 0 || mbBusy)
        return false;
    return !mbAutoHide;
}

void WorkerBoughtNotification::onTouchEnded(engine::Touch*, engine::Event*)
{
    SetTouchEnabled(false);
    HideAndJumpWorker();
}

// Runs once per showing: a second call finds state 1 and returns.
void WorkerBoughtNotification::HideAndJumpWorker()
{
    if (miState != 0)
        return;
    miState = 1;
    Node* worker = mpCharacter->getChildByTag(kCharacterSpriteTag);
    if (worker != nullptr)
    {
        // Ends whatever the sprite is still playing, so that nothing fights the turn to rotation
        // 0, which is complete when the callback receives it.
        worker->stopAllActions();
        worker->runAction(engine::EaseSineInOut::create(engine::RotateTo::create(0.2f, 0.0f)));
    }
    const Vec2 contentsScale = absolute(mBubbleScale, 0.1f);
    Node* contents = mpContents;
    contents->runAction(engine::Sequence::create(
        engine::EaseBackIn::create(engine::ScaleTo::create(0.2f, contentsScale.x, contentsScale.y)),
        engine::CallFunc::create([contents] { contents->setVisible(false); })));
    Node* bubble = mpBubble;
    bubble->runAction(engine::Sequence::create(
        engine::EaseBackIn::create(engine::ScaleTo::create(0.2f, mBubbleScale.x * 0.1f, mBubbleScale.y * 0.1f)),
        engine::CallFunc::create([bubble] { bubble->setVisible(false); })));
    // The wait matches the shrinking, so the sprite is handed over once the bubble is gone. It is
    // still in the tree during the callback and is removed right after, so a callback that keeps
    // it must hold its own reference. A missing sprite skips the callback but not the rest of the
    // sequence, which reaches OnHideFinished 0.4 seconds later.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), engine::CallFunc::create([this] {
        Node* sprite = mpCharacter->getChildByTag(kCharacterSpriteTag);
        if (sprite == nullptr)
            return;
        if (mCallback)
            mCallback(static_cast<engine::Sprite*>(sprite));
        sprite->removeFromParent();
    }), engine::DelayTime::create(0.4f), engine::CallFunc::create([this] { OnHideFinished(); })));
}

void WorkerBoughtNotification::OnHideFinished()
{
    // Set first: the base may free the banner.
    miState = 2;
    Notification::OnHideFinished();
}
