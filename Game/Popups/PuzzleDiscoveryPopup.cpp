/*
 * Shows a newly found puzzle piece, waits for a touch and then sends the piece flying away while
 * the find is recorded. ShowPopup leads through StartPlayingAnimation to OnAppeared, which puts a
 * real sprite where the animation drew the piece and opens the popup for touch. onTouchEnded
 * starts the flight and the closing section; the first of them to end runs CompleteDiscovery,
 * which saves once. meState keeps touches out of the other phases, and the popup closes through a
 * deferred action. When the animation is missing, the same path runs without it.
 */
#include "Popups/PuzzleDiscoveryPopup.h"

#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/MRWParticle.h"
#include "Foundation/SamAnimNode.h"
#include "Progress/Profile.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScene.h"
#include "UI/MathHelper.h"
#include "UI/ParticleTemplateCache.h"

#include "actions/BezierTo.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeIn.h"
#include "actions/FadeTo.h"
#include "actions/MoveTo.h"
#include "actions/RemoveSelf.h"
#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/ToggleVisibility.h"
#include "base/Log.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <any>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// Indexed by kind, so it has entries for kinds 0 and 1 alone. StartPlayingAnimation reads it after
// its check for an animation, and animationFile names one for just these two kinds.
constexpr int kKindSound[] = {55, 100};
constexpr int kCollectSound = 89;
constexpr float kBurstDelay = 2.15f;
// Counted from the start of the appear section: the name begins to show at 3.2 seconds and is
// fully visible at 3.9.
constexpr float kNameDelay = 3.2f;
constexpr float kNameFade = 0.7f;
constexpr float kPieceScale = 1.6f;
constexpr float kBob = 6.0f;
constexpr float kCelebrationPause = 0.5f;
constexpr float kCelebrationReach = 0.4f;
constexpr float kFlightLeg = 0.2f;
constexpr float kFlightBend = 300.0f;
// In world coordinates; onTouchEnded converts it to the popup's space before use.
const engine::Vec2 kFlightTarget(46, 47);
constexpr float kOverlayFade = 0.4f;

// The popup whose destructor runs: the base destructor posts the destruction event after the
// derived part is gone, and listeners still ask which piece it showed.
const KVPopup* gDestroying = nullptr;
PuzzleDefinition* gDestroyingPuzzle = nullptr;

// Null for an unknown kind, which init handles like an animation that cannot be loaded.
const char* animationFile(int kind)
{
    switch (kind)
    {
    case 0: return "Animations/puzzle_appear.sam";
    case 1: return "Animations/puzzle_appear_2.sam";
    default: return nullptr;
    }
}

// The name of the sprite inside the animation that StartPlayingAnimation swaps for the real piece,
// so it has to match the file chosen by animationFile.
const char* placeholderImage(int kind)
{
    return kind == 0 ? "puzzle_appear_100x100.png" : "puzzle_appear_2_100x100.png";
}

void playSound(int id)
{
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(id, false, 0.0f, 1.0f);
}

// Maps rand() onto -1 to 1, both ends included: 0 gives -1 and RAND_MAX gives 1.
float unitRandom()
{
    return 2.0f * static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX) - 1.0f;
}

// The burst removes itself when it has finished, so callers keep no pointer to it. A particle that
// cannot be made is skipped, since it is mere decoration.
void addBurst(engine::Node* parent, const char* file, int z, const engine::Vec2& position)
{
    MRWParticle* burst = CreateCachedParticle(GetParticleTemplateCache(), file);
    if (burst == nullptr)
        return;
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(position);
    parent->addChild(burst, z);
}

} // namespace

void PuzzleDiscoveryPopup::Register()
{
    KVPopupFactory::SetCreateFunction("PuzzleDiscoveryPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        // The caller must pass scene, puzzle, kind and village in this order and with exactly
        // these types; any_cast does not convert, so the kind has to be a 32-bit integer.
        return create(std::any_cast<KVScene*>(arguments.at(0)), std::any_cast<PuzzleDefinition*>(arguments.at(1)),
                      std::any_cast<std::int32_t>(arguments.at(2)), std::any_cast<VillageDefinition*>(arguments.at(3)));
    });
}

PuzzleDefinition* PuzzleDiscoveryPopup::GetDiscoveredPuzzle(const KVPopup* popup)
{
    if (popup == nullptr)
        return nullptr;
    // This test must come before the cast. Once the base destructor runs, the object is no longer
    // a PuzzleDiscoveryPopup, so dynamic_cast would give null and the piece would be lost to
    // listeners.
    if (popup == gDestroying)
        return gDestroyingPuzzle;
    const auto* discovery = dynamic_cast<const PuzzleDiscoveryPopup*>(popup);
    return discovery != nullptr ? discovery->mpPuzzle : nullptr;
}

PuzzleDiscoveryPopup* PuzzleDiscoveryPopup::create(KVScene* scene, PuzzleDefinition* puzzle, int kind,
                                                   VillageDefinition* village)
{
    auto* popup = new PuzzleDiscoveryPopup(scene, village);
    return Created(popup, popup->init(puzzle, kind));
}

PuzzleDiscoveryPopup::PuzzleDiscoveryPopup(KVScene* scene, VillageDefinition* village)
    : KVPopup(scene, kType), mpVillage(village)
{
}

PuzzleDiscoveryPopup::~PuzzleDiscoveryPopup()
{
    // Noted here because mpPuzzle can no longer be read once this destructor is done and the base
    // destructor takes over.
    gDestroying = this;
    gDestroyingPuzzle = mpPuzzle;
}

bool PuzzleDiscoveryPopup::init(PuzzleDefinition* puzzle, int kind)
{
    // Refusing a null puzzle here is what lets the later steps use mpPuzzle without a check.
    if (!KVPopup::init() || puzzle == nullptr)
        return false;
    mpPuzzle = puzzle;
    miKind = kind;
    if (const char* file = animationFile(kind))
        mpAnimation = SamAnim::SamAnimNode::Create(engine::FileUtils::getInstance()->fullPathForFilename(file));
    if (mpAnimation == nullptr)
    {
        // Without its animation the piece still has to be touched away.
        engine::log("PuzzleDiscoveryPopup::init: no appearance animation for kind %d; the piece shows alone", kind);
        // With no animation to take a size from, a fixed one is set first, since AnimationPosition
        // is half of it: the piece goes to (60, 60).
        setContentSize(engine::Size(120, 120));
        mSpriteSpot = AnimationPosition();
        return true;
    }
    mpAnimation->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The size has to be set before the position, because AnimationPosition is computed from the
    // popup's size.
    setContentSize(mpAnimation->getContentSize());
    mpAnimation->setPosition(AnimationPosition());
    addChild(mpAnimation, 0);
    return true;
}

engine::Vec2 PuzzleDiscoveryPopup::AnimationPosition() const
{
    return engine::Vec2(getContentSize().width / 2, getContentSize().height / 2);
}

void PuzzleDiscoveryPopup::ShowPopup(float)
{
    if (mpScene != nullptr)
        mpScene->OnPopupWillOpen(this);
    // Until OnAppeared changes the state, onTouchEnded ignores touches.
    meState = State::Showing;
    SetInteractive(false);
    setVisible(true);

    const LocalisationManager* texts = LocalisationManager::GetInstance();
    // Without loaded texts the key itself serves as the name, in a system font.
    const std::string name = texts != nullptr ? texts->GetString(mpPuzzle->msNameKey) : mpPuzzle->msNameKey;
    mpNameLabel = texts != nullptr ? texts->CreateLabel(name, 9, engine::TextHAlignment::CENTER, 0)
                                   : engine::Label::createWithSystemFont(name, "sans", 30.0f);
    if (mpNameLabel != nullptr)
    {
        mpNameLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpNameLabel->setTextColor(engine::Color4B(255, 255, 198, 255));
        mpNameLabel->enableShadow(engine::Color4B(218, 103, 16, 255), engine::Size(2, -2), 0);
        mpNameLabel->setPosition(AnimationPosition() + engine::Vec2(0, 166));
        mpNameLabel->setOpacity(0);
        addChild(mpNameLabel, 1);
    }
    // Even with a delay of 0 the start is left to the action, so it does not happen inside this
    // call.
    runAction(engine::Sequence::create(engine::DelayTime::create(0),
                                       engine::CallFunc::create([this] { StartPlayingAnimation(); })));
}

void PuzzleDiscoveryPopup::StartPlayingAnimation()
{
    if (mpAnimation == nullptr)
    {
        // There is no section to wait for, so the popup goes straight to its touchable state.
        OnAppeared();
        return;
    }
    playSound(kKindSound[miKind]);
    // The section plays once, and its end is what brings the popup to OnAppeared.
    mpAnimation->PlaySectionWithCallback("01", [this] { OnAppeared(); }, false);
    runAction(engine::Sequence::create(engine::DelayTime::create(kBurstDelay),
                                       engine::CallFunc::create([this] { SpawnBursts(); })));
    if (mpNameLabel != nullptr)
        mpNameLabel->runAction(
            engine::Sequence::create(engine::DelayTime::create(kNameDelay), engine::FadeIn::create(kNameFade)));

    const std::string image = mpPuzzle->GetImageName();
    mpAnimation->ReplaceSprite(placeholderImage(miKind), image);
    // Registered under the piece's own image name, the one the sprite carries after the swap
    // above. The reports tell OnAppeared where to put the real sprite.
    mpAnimation->SetSpriteTransformCallback(
        image, [this](const std::string&, const std::vector<SamAnim::SamAnimTransformation>* drawn) {
            OnPieceDrawn(drawn);
        });

    mpRay = engine::Sprite::createWithSpriteFrameName("yellow_ray.png");
    if (mpRay != nullptr)
    {
        mpRay->setColor(engine::Color3B(244, 190, 0));
        mpRay->setPosition(AnimationPosition());
        mpRay->setScale(4.0f);
        mpRay->setOpacity(0);
        mpRay->runAction(engine::FadeIn::create(0.15f));
        mpRay->runAction(engine::RepeatForever::create(engine::RotateBy::create(12.0f, 360.0f)));
        // Below the animation at z order 0, so the ray turns behind the piece, one full turn in 12
        // seconds.
        addChild(mpRay, -1);
    }
}

void PuzzleDiscoveryPopup::OnPieceDrawn(const std::vector<SamAnim::SamAnimTransformation>* drawn)
{
    if (drawn == nullptr || drawn->empty())
        return;
    // The animation reports in pixels of its own space, which is the popup's.
    const engine::Director* director = engine::Director::getInstance();
    // Falls back to 1 so that the division below never meets a zero factor.
    const float scale = director != nullptr && director->getContentScaleFactor() > 0 ? director->getContentScaleFactor() : 1.0f;
    const SamAnim::SamAnimTransformation& first = drawn->front();
    mbSpotReported = true;
    // Takes the centre of the drawn rectangle and turns pixels into points. With a left edge at
    // 200, a width of 100 and a factor of 2, x becomes (200 + 50) / 2 = 125. Each report replaces
    // the one before, so the latest spot counts.
    mSpriteSpot = engine::Vec2((first.bottomLeft.x + first.size.width / 2) / scale,
                               (first.bottomLeft.y + first.size.height / 2) / scale);
}

// Kind 0 gets one burst of its own and the other kind two; the fourth particle is common to both
// and lies one z order lower.
void PuzzleDiscoveryPopup::SpawnBursts()
{
    const engine::Vec2 at = AnimationPosition();
    if (miKind == 0)
    {
        addBurst(this, "Particles/puzzle_appear_01_particle.plist", 1, at);
    }
    else
    {
        addBurst(this, "Particles/puzzle_appear_02_particle.plist", 1, at);
        addBurst(this, "Particles/puzzle_appear_03_particle.plist", 1, at);
    }
    addBurst(this, "Particles/puzzle_appear_04_particle.plist", 0, at);
}

void PuzzleDiscoveryPopup::OnAppeared()
{
    SetInteractive(true);
    // The loop must not run the appear step again at each of its ends.
    if (mpAnimation != nullptr)
        mpAnimation->PlaySectionWithCallback("02", nullptr, true);
    // Guards against a second sprite and a second set of endless actions, should this step run
    // again while the piece is there.
    if (mpPieceSprite == nullptr)
    {
        mpPieceSprite = mpPuzzle->CreateSprite(false, false, false, false);
        // An animation that never drew the piece leaves it at its centre, not in the corner.
        if (!mbSpotReported)
            mSpriteSpot = AnimationPosition();
        if (mpPieceSprite != nullptr)
        {
            mpPieceSprite->setPosition(mSpriteSpot);
            mpPieceSprite->setScale(kPieceScale);
            // One z order above the animation, so the real sprite covers the piece drawn there.
            addChild(mpPieceSprite, (mpAnimation != nullptr ? mpAnimation->getLocalZOrder() : 0) + 1);
            const float x = mSpriteSpot.x;
            const float y = mSpriteSpot.y;
            // The first half second lifts the piece from its spot to 6 points above. The endless
            // part then goes to 6 below and back to 6 above, so each round ends where the next
            // begins and nothing jumps.
            mpPieceSprite->runAction(engine::Sequence::create(
                engine::EaseSineInOut::create(engine::MoveTo::create(0.5f, engine::Vec2(x, y + kBob))),
                engine::CallFunc::create([this, x, y] {
                    mpPieceSprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
                        engine::EaseSineInOut::create(engine::MoveTo::create(1.0f, engine::Vec2(x, y - kBob))),
                        engine::EaseSineInOut::create(engine::MoveTo::create(1.0f, engine::Vec2(x, y + kBob))))));
                })));
            // Runs on the popup and not on the piece, so the bursts go on, one each half second,
            // after the piece's own actions are stopped.
            runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::CallFunc::create([this] { SpawnCelebrationParticle(); }),
                                         engine::DelayTime::create(kCelebrationPause))));
        }
        else
        {
            engine::log("PuzzleDiscoveryPopup::OnAppeared: no sprite for piece %d", mpPuzzle->miID);
        }
    }
    // Set last, when the piece is in place; from here a touch collects it.
    meState = State::WaitingForTouch;
}

void PuzzleDiscoveryPopup::SpawnCelebrationParticle()
{
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size window = director != nullptr ? director->getWinSize() : engine::Size();
    // Up to 0.4 of the window each way: in a window 1000 points wide, dx lies between -400 and
    // 400. At z order -2 the bursts stay behind the ray.
    const float dx = unitRandom() * kCelebrationReach * window.width;
    const float dy = unitRandom() * kCelebrationReach * window.height;
    addBurst(this, "Particles/LevelUp.plist", -2, AnimationPosition() + engine::Vec2(dx, dy));
}

void PuzzleDiscoveryPopup::onTouchEnded(engine::Touch*, engine::Event*)
{
    if (meState != State::WaitingForTouch)
        return;
    // Changed before anything else, so a second touch during the flight cannot collect the piece
    // again.
    meState = State::Collecting;
    mpPuzzle->PlayCollectSounds();
    // Unlocked at once, at the touch; writing the profile waits for CompleteDiscovery.
    if (Profile* profile = Profile::GetInstance())
        profile->UnlockPuzzle(mpPuzzle->miID, true);

    if (mpRay != nullptr)
    {
        mpRay->runAction(engine::Sequence::create(engine::FadeTo::create(0.2f, 0), engine::RemoveSelf::create(true)));
        // The sprite removes itself after its fade, so the pointer is dropped now and not left
        // dangling.
        mpRay = nullptr;
    }
    playSound(kCollectSound);

    // Without the animation's last section, the flight's end closes the popup.
    const bool endsWithFlight = mpAnimation == nullptr;
    if (mpPieceSprite != nullptr)
    {
        engine::Sprite* sprite = mpPieceSprite;
        // Ends the bobbing, which would otherwise pull against the flight. It also stops the
        // pending callback that starts the loop: a touch in the first half second would else let
        // it run after mpPieceSprite has become null.
        sprite->stopAllActions();
        const engine::Vec2 start = sprite->getPosition();
        const engine::Vec2 target = convertToNodeSpace(kFlightTarget);
        const engine::Vec2 direction = target - start;
        const float length = direction.length();
        // The direction turned a quarter to the left, at length 1. A start exactly on the target
        // has no direction, and the zero vector avoids dividing by 0.
        const engine::Vec2 left = length > 0 ? engine::Vec2(-direction.y / length, direction.x / length) : engine::Vec2::ZERO;
        // The curve passes a point 60 percent along the way and 300 points to the left. From (0,
        // 0) to (100, 0), left is (0, 1) and the middle is (60, 300).
        const engine::Vec2 middle = start + direction * 0.6f + left * kFlightBend;
        const std::array<engine::BezierConfig, 2> legs = GetCurveControlPointsForThreePoints(start, middle, target);
        // Both legs take 0.2 seconds, and the easing spans the whole sequence, so the piece does
        // not slow down at the middle. It is hidden before the discovery is completed and removed
        // last.
        sprite->runAction(engine::EaseSineInOut::create(engine::Sequence::create(
            engine::BezierTo::create(kFlightLeg, legs[0]), engine::BezierTo::create(kFlightLeg, legs[1]),
            engine::ToggleVisibility::create(), engine::CallFunc::create([this, endsWithFlight] {
                CompleteDiscovery();
                if (endsWithFlight)
                    DestroyThisPopupInNextFrame();
            }),
            engine::RemoveSelf::create(true))));
        // Runs beside the flight with the same timing: the piece grows from 1.6 to 2.4 on the
        // first leg and shrinks to 0.4 on the second.
        sprite->runAction(engine::EaseSineInOut::create(engine::Sequence::create(
            engine::ScaleTo::create(kFlightLeg, 2.4f), engine::ScaleTo::create(kFlightLeg, 0.4f))));
        mpPieceSprite = nullptr;
    }
    else if (endsWithFlight)
    {
        // With neither piece nor animation there is nothing left to wait for, so the popup
        // finishes right away.
        CompleteDiscovery();
        DestroyThisPopupInNextFrame();
    }

    if (mpNameLabel != nullptr)
        mpNameLabel->runAction(engine::FadeTo::create(0.2f, 0));
    // Released here just when this popup is the overlay's sole user; with others the count differs
    // from 1 and the overlay stays.
    if (mpScene != nullptr && mbUsesShadowOverlay && mpScene->GetShadowOverlayUsers() == 1)
    {
        mpScene->ReleaseShadowOverlay(kOverlayFade);
        // Released: closing must not cut the fade short.
        mbUsesShadowOverlay = false;
    }
    if (mpAnimation != nullptr)
        mpAnimation->PlaySectionWithCallback("03", [this] { OnAnimationFinished(); }, false);
}

void PuzzleDiscoveryPopup::OnAnimationFinished()
{
    CompleteDiscovery();
    DestroyThisPopupInNextFrame();
}

// Reached from the flight's end and from the animation's end, in either order, so the flag lets
// the first caller do the work. The new unlock is entered before Save so that it is part of what
// is written.
void PuzzleDiscoveryPopup::CompleteDiscovery()
{
    if (mbCompleted)
        return;
    mbCompleted = true;
    Profile* profile = Profile::GetInstance();
    if (profile != nullptr)
        profile->AddNewlyUnlocked(0, mpPuzzle->miID, true, -1);
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEventPuzzleDiscoveryPopupClosed("Puzzle Discovery Popup Closed", kMRWEventPuzzleDiscoveryPopupClosed));
    // One transaction encloses both saves, so it must be opened before the profile's and finished
    // after the village's.
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    if (saves != nullptr)
        saves->startSaveTransaction();
    if (profile != nullptr)
        profile->Save();
    if (mpVillage != nullptr)
        mpVillage->Save();
    if (saves != nullptr)
        saves->finishSaveTransaction();
}

// Closing is left to an action because callers are themselves inside a callback of the piece, the
// animation or a touch, which should return before the popup goes. The flag keeps a second request
// from closing twice.
void PuzzleDiscoveryPopup::DestroyThisPopupInNextFrame()
{
    if (mbClosing)
        return;
    mbClosing = true;
    runAction(engine::Sequence::create(engine::DelayTime::create(0),
                                       engine::CallFunc::create([this] { ClosePopup(); })));
}

void PuzzleDiscoveryPopup::HidePopup(bool remove, float)
{
    // Always passes 0 and ignores the caller's number, as the closing section and the flight have
    // already been the farewell.
    KVPopup::HidePopup(remove, 0.0f);
}

void PuzzleDiscoveryPopup::SetInteractive(bool interactive)
{
    SetTouchBlocking(interactive, 0);
}
