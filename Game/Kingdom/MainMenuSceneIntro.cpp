// The new player's intro on the main menu: curtain, story lines on the ribbon, timed sounds and
// the skip sign.
#include "Kingdom/MainMenuScene.h"

#include "Foundation/AudioManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/PlaySoundAction.h"
#include "Foundation/SamAnimNode.h"
#include "Progress/Profile.h"
#include "UI/KVButton.h"
#include "UI/RibbonLabel.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseInOut.h"
#include "actions/EaseSineInOut.h"
#include "actions/MoveBy.h"
#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"
#include "actions/Sequence.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "scene/Menu.h"
#include "scene/MenuItemLabel.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <utility>

namespace {

constexpr float kSkipSlide = 0.3f;
constexpr float kSkipEaseRate = 3.0f;
// Turns the frame numbers in the sound table into seconds: frame 231 falls at 7.7 s.
constexpr float kIntroFramesPerSecond = 30.0f;

struct IntroLine
{
    // The localisation key, looked up only when the line is shown.
    const char* key;
    // Seconds since the line before, not since the start of the intro, so changing one value
    // shifts every later line.
    float afterPrevious;
};

// Added up, the lines appear at 3.3, 6.03, 8.8, 11.43, 12.93, 15.6 and 18.27 s. The total has to
// stay below kIntroLength (22.23 s) for the last line to be read before the curtain closes.
const IntroLine kIntroLines[] = {
    {"intro_01", 3.3f}, {"intro_02", 2.73f}, {"intro_03", 2.77f}, {"intro_04", 2.63f},
    {"intro_05", 1.5f}, {"intro_06", 2.67f}, {"intro_07", 2.67f},
};

// Can be null, so each caller tests it and the intro then runs silently.
AudioManager* audio()
{
    return AudioManager::GetInstance();
}

} // namespace

void MainMenuScene::buildSkipSign()
{
    mpSkipSign = engine::Sprite::createWithSpriteFrameName("intro_skip_bg.png");
    if (mpSkipSign == nullptr)
        return;
    // Without the menu animation the width counts as 0 and the middle of the window stands in for
    // its position.
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const float animationWidth = mpMenuAnimation != nullptr ? mpMenuAnimation->getContentSize().width : 0.0f;
    const float animationX = mpMenuAnimation != nullptr ? mpMenuAnimation->getPositionX() : window.width / 2;
    const engine::Size sign = mpSkipSign->getContentSize();
    mpSkipSign->setAnchorPoint(engine::Vec2(0.5f, 0.1f));
    mpSkipSign->setRotation(-3.75f);
    // Horizontally halfway between the right window edge and a quarter of the animation's width
    // past its position: window 480, position 240 and width 320 give 400. Vertically the sign
    // starts out of sight: with the anchor at a tenth of its height, its top lies about 0.1 of a
    // height below the window's bottom edge.
    mpSkipSign->setPosition(engine::Vec2((window.width + animationX + animationWidth / 4) / 2, -sign.height));
    addChild(mpSkipSign, 4);
    // Starting from -3.75 degrees, the swing of 7.5 and back rocks the sign evenly around upright.
    // It runs on the sign, beside the slide of showSkip and hideSkip.
    mpSkipSign->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseSineInOut::create(engine::RotateBy::create(1.25f, 7.5f)),
                                 engine::EaseSineInOut::create(engine::RotateBy::create(1.25f, -7.5f)))));

    mpSkipMenu = engine::Menu::create();
    mpSkipMenu->setPosition(engine::Vec2(sign.width / 2, sign.height * 0.81f));
    mpSkipMenu->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpSkipSign->addChild(mpSkipMenu, 4);

    LocalisationManager* texts = LocalisationManager::GetInstance();
    mpSkipLabel = texts != nullptr
                      ? texts->CreateLabel(texts->GetString("_skip"), 6, engine::TextHAlignment::CENTER, 0)
                      : engine::Label::createWithSystemFont("_skip", "sans", 24.0f);
    if (mpSkipLabel == nullptr)
        return;
    mpSkipLabel->setColor(engine::Color3B(155, 122, 76));
    mpSkipItem = engine::MenuItemLabel::create(
        mpSkipLabel, KVButton::CreateMenuCallbackWithSound([this](engine::Ref*) { onSkipClicked(); }));
    if (mpSkipItem == nullptr)
        return;
    mpSkipItem->setPosition(engine::Vec2(0, 0));
    mpSkipItem->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpSkipMenu->addChild(mpSkipItem);
}

void MainMenuScene::showSkip()
{
    // The slide is relative, so a second one in the same direction would push the sign too far;
    // the state check lets a rise start only after a hide. The rise of 0.6 heights brings the top
    // to about half a height above the window's bottom edge.
    if (mpSkipSign == nullptr || (meSkipState != Hiding && meSkipState != Hidden))
        return;
    meSkipState = Showing;
    mpSkipSign->runAction(engine::Sequence::create(
        engine::EaseInOut::create(
            engine::MoveBy::create(kSkipSlide, engine::Vec2(0, 0.6f * mpSkipSign->getContentSize().height)),
            kSkipEaseRate),
        engine::CallFunc::create([this] { meSkipState = Shown; })));
}

void MainMenuScene::hideSkip()
{
    if (mpSkipSign == nullptr || (meSkipState != Showing && meSkipState != Shown))
        return;
    meSkipState = Hiding;
    // Travels the same 0.6 heights as showSkip, which brings the sign back to where it began. The
    // action belongs to the sign, so stopAllActions on the scene in onSkipClicked leaves it
    // running.
    mpSkipSign->runAction(engine::Sequence::create(
        engine::EaseInOut::create(
            engine::MoveBy::create(kSkipSlide, engine::Vec2(0, -0.6f * mpSkipSign->getContentSize().height)),
            kSkipEaseRate),
        engine::CallFunc::create([this] { meSkipState = Hidden; })));
}

void MainMenuScene::ShowIntroText(const std::string& key)
{
    LocalisationManager* texts = LocalisationManager::GetInstance();
    // An empty key clears the ribbon without a lookup; without a localisation manager the key
    // itself is shown.
    msLastIntroText = key.empty() || texts == nullptr ? key : texts->GetString(key);
    if (mpRibbonLabel != nullptr)
        mpRibbonLabel->setTextWithFade(msLastIntroText, 7);
}

void MainMenuScene::startPlayingIntro()
{
    // Read before the volume is raised to full, since both the normal end and onSkipClicked
    // restore this value.
    mfSavedSfxVolume = audio() != nullptr ? audio()->GetSfxVolume() : 1.0f;
    if (audio() != nullptr)
        audio()->SetSfxVolume(1.0f);
    ENGINE_ASSERT(meState == State::DisplayingMenu && "meState == State::DisplayingMenu");
    meState = State::PlayingIntro;
    mbIntroRunning = true;
    mbLeavingMenu = true;
    SetInteractive(false);
    showSkip();

    if (mpMenuAnimation != nullptr)
    {
        SamAnim::SamAnimNode* animation = mpMenuAnimation;
        // Section 08 follows once 07 has finished.
        animation->PlaySectionWithCallback(
            "07", [animation] { animation->PlaySectionWithCallback("08", nullptr, false); }, false);
    }
    if (mpCurtainAnimation != nullptr)
        mpCurtainAnimation->PlaySection("01", false);
    if (mpIntroAnimation != nullptr)
        mpIntroAnimation->PlaySection("01", false);

    // The normal end: at 22.23 s the volume returns and the curtain closes, and 2.6 s later the
    // already hidden intro animation is removed. Skipping cancels this whole sequence, so
    // onSkipClicked has to do the same work itself.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kIntroLength), engine::CallFunc::create([this] {
            if (audio() != nullptr)
            {
                audio()->SetSfxVolume(mfSavedSfxVolume);
                audio()->PlaySound(86, false, 0.0f, 1.0f);
            }
            if (mpIntroAnimation != nullptr)
                mpIntroAnimation->setVisible(false);
            CloseCurtainAndStart();
        }),
        engine::DelayTime::create(2.6f), engine::CallFunc::create([this] {
            if (mpIntroAnimation != nullptr)
            {
                mpIntroAnimation->removeFromParentAndCleanup(true);
                mpIntroAnimation = nullptr;
            }
        })));
    // Fires 0.23 s before the end. The state leaves Shown at once, so a press in that last stretch
    // is ignored even though the sign is still sliding.
    runAction(engine::Sequence::create(engine::DelayTime::create(kSkipHiddenAt),
                                       engine::CallFunc::create([this] { hideSkip(); })));
    scheduleIntroSounds();

    engine::Vector<engine::FiniteTimeAction*> lines;
    lines.pushBack(engine::CallFunc::create([this] { ShowIntroText(""); }));
    for (const IntroLine& line : kIntroLines)
    {
        const std::string key = line.key;
        lines.pushBack(engine::DelayTime::create(line.afterPrevious));
        lines.pushBack(engine::CallFunc::create([this, key] { ShowIntroText(key); }));
    }
    runAction(engine::Sequence::create(lines));
}

void MainMenuScene::scheduleIntroSounds()
{
    if (audio() != nullptr)
        audio()->PlayMusicTrack(kIntroMusicId, true, true);
    // Sound 20 plays at 3.5 s and sound 173 at 11.73 s, as the second delay counts from the first
    // sound.
    runAction(engine::Sequence::create(engine::DelayTime::create(3.5f), PlaySoundAction::create(20),
                                       engine::DelayTime::create(8.23f), PlaySoundAction::create(173)));
    // Rows are sound, play or stop, loop, frame. Each looping sound needs a later stop row: 81
    // runs from frame 50 to 540 (1.67 to 18 s), 82 from 284 to 570 (9.47 to 19 s).
    IntroSoundStruct sounds[] = {
        {80, true, false, 19},   {149, true, false, 39},  {81, true, true, 50},   {138, true, false, 231},
        {138, true, false, 242}, {138, true, false, 258}, {82, true, true, 284},  {83, true, false, 540},
        {81, false, false, 540}, {82, false, false, 570},
    };
    for (IntroSoundStruct& sound : sounds)
        ScheduleSingleSoundForIntro(sound, 0, kIntroFramesPerSecond);
}

void MainMenuScene::ScheduleSingleSoundForIntro(IntroSoundStruct& sound, int frameOffset, float framesPerSecond)
{
    // The callback runs long after the caller's local array is gone, so it must hold a copy and
    // not the reference.
    const IntroSoundStruct copy = sound;
    runAction(engine::Sequence::create(
        engine::DelayTime::create(static_cast<float>(frameOffset + sound.miFrame) / framesPerSecond),
        engine::CallFunc::create([copy] {
            if (audio() == nullptr)
                return;
            if (copy.mbPlay)
                audio()->PlaySound(copy.miSoundId, copy.mbLoop, 0.0f, 1.0f);
            else
                audio()->StopSound(copy.miSoundId);
        })));
}

void MainMenuScene::CloseCurtainAndStart()
{
    // Reached from both the timed end and the skip; the flag lets only the first one start the
    // game.
    if (mbIntroEnded)
        return;
    mbIntroEnded = true;
    // If there is no curtain, or the section reports that it did not play, the fade starts
    // directly so that the intro cannot get stuck.
    if (mpCurtainAnimation == nullptr ||
        !mpCurtainAnimation->PlaySectionWithCallback("03", [this] { FadeCloudsThenGoToGame(true); }, false))
        FadeCloudsThenGoToGame(true);
}

void MainMenuScene::onSkipClicked()
{
    if (meSkipState != Shown)
        return;
    if (audio() != nullptr)
    {
        // Also silences loops 81 and 82, whose scheduled stops are cancelled below.
        audio()->StopAllSounds();
        audio()->SetSfxVolume(mfSavedSfxVolume);
    }
    hideSkip();
    // Drops the pending story lines, sounds and timed end. It must come before the curtain and the
    // delayed clean-up, or it would cancel the actions they queue on the scene.
    stopAllActions();
    msLastIntroText.clear();
    if (mpRibbonLabel != nullptr)
        mpRibbonLabel->setText("", 7);
    CloseCurtainAndStart();
    // Stands in for the cancelled removal, and puts the menu animation in section 08, where the
    // full intro would have left it.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.6f), engine::CallFunc::create([this] {
                                           if (mpIntroAnimation != nullptr)
                                           {
                                               mpIntroAnimation->removeFromParentAndCleanup(true);
                                               mpIntroAnimation = nullptr;
                                           }
                                           if (mpMenuAnimation != nullptr)
                                               mpMenuAnimation->PlaySectionWithCallback("08", nullptr, false);
                                       })));
}
