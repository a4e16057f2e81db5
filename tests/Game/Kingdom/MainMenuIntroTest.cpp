/*
 * Plays the main menu's intro frame by frame and checks what the player hears, reads and can tap,
 * and when. startIntro brings up the menu and starts the intro; runUntil then steps frames, and
 * after each one stamp copies the new entries of _sounds->calls into _timed with the time reached,
 * while changed story texts go into _texts. The tests read those two lists, or ask when() for a
 * sound's first time. _stamped counts into _sounds->calls, so the two must be reset together when
 * one test plays the intro twice.
 */
#include "MenuStage.h"

#include "Foundation/AudioManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/SamAnimNode.h"
#include "Progress/Profile.h"
#include "UI/RibbonLabel.h"

#include "platform/FileUtilsApple.h"
#include "scene/Menu.h"
#include "scene/MenuItemLabel.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A sound call and when, from the start of the intro, it reached the player.
struct TimedCall
{
    menusupport::SoundCall call;
    float at;
};

class MainMenuIntroTest : public MenuStage
{
protected:
    // A new player's menu, the developers' message answered, the intro started.
    MainMenuScene* startIntro(float sfxVolume = 1.0f)
    {
        // Set before the intro starts, so that the intro finds it as the player's own setting.
        AudioManager::GetInstance()->SetSfxVolume(sfxVolume);
        _menu = runMenu(false, true);
        runFor(0.3f);
        _menu->CloseAllPopups();
        runFor(0.3f);
        // Drops the menu's own sounds; the first entry from here on belongs to the intro.
        _sounds->calls.clear();
        _menu->startPlayingIntro();
        _elapsed = 0;
        // Sounds made inside startPlayingIntro itself get the time 0, such as the music 9 in the
        // timeline.
        stamp();
        return _menu;
    }

    // Frames of 1/60 s until `seconds` from the start of the intro; the sounds stamped on the way,
    // and the ribbon texts as they change.
    void runUntil(float seconds)
    {
        // The half frame absorbs rounding in the summed time. For 0.5 s, after 29 frames 0.483 +
        // 0.008 is still below, so a 30th runs; then 0.5 + 0.008 is not, and the loop ends. A time
        // already reached runs no frame.
        while (_elapsed + kFrame / 2 < seconds)
        {
            // One frame per round, so that a stamp is exact to a frame.
            menusupport::runFor(kFrame, false);
            _elapsed += kFrame;
            stamp();
            // The first round stores whatever text is there before any story line, so the lines
            // themselves begin at index 1.
            if (_texts.empty() || _texts.back().first != _menu->GetLastIntroText())
                _texts.emplace_back(_menu->GetLastIntroText(), _elapsed);
        }
    }

    // Copies only what was added since the last call: with 3 entries stamped and 5 in the list,
    // entries 3 and 4 get the present time.
    void stamp()
    {
        for (std::size_t i = _stamped; i < _sounds->calls.size(); ++i)
            _timed.push_back({_sounds->calls[i], _elapsed});
        _stamped = _sounds->calls.size();
    }

    // When the call was stamped, -1 when never.
    float when(const std::string& what, int id) const
    {
        // The first match wins, so for a sound played several times only its first time is
        // reported.
        for (const TimedCall& timed : _timed)
        {
            if (timed.call.what == what && timed.call.id == id)
                return timed.at;
        }
        // No real stamp is negative, so a sound that never came fails each comparison with an
        // expected time.
        return -1;
    }

    static std::string text(const std::string& key) { return LocalisationManager::GetInstance()->GetString(key); }

    MainMenuScene* _menu = nullptr;
    // Seconds of stepped frames since the intro began, not real time.
    float _elapsed = 0;
    std::size_t _stamped = 0;
    std::vector<TimedCall> _timed;
    // Each new text with the time at which it was first seen.
    std::vector<std::pair<std::string, float>> _texts;
};

// Within two frames: the first frame of an action only starts its clock.
constexpr float kSlack = 2.5f * kFrame;

TEST_F(MainMenuIntroTest, WithoutATapTheIntroPlaysItsTimelineAndStartsTheGameOnce)
{
    MainMenuScene* menu = startIntro();
    EXPECT_EQ(menu->GetState(), MainMenuScene::State::PlayingIntro);
    EXPECT_EQ(menu->GetSkipState(), MainMenuScene::Showing);
    runUntil(0.4f);
    EXPECT_EQ(menu->GetSkipState(), MainMenuScene::Shown);
    runUntil(30.0f);

    const std::pair<const char*, float> lines[] = {{"intro_01", 3.3f},  {"intro_02", 6.03f}, {"intro_03", 8.8f},
                                                   {"intro_04", 11.43f}, {"intro_05", 12.93f}, {"intro_06", 15.6f},
                                                   {"intro_07", 18.27f}};
    // Has to stop the test if it fails, because the loop below reads up to index 7: one text from
    // before the story and seven lines.
    ASSERT_GE(_texts.size(), 8u);
    for (std::size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(_texts[i + 1].first, text(lines[i].first));
        EXPECT_NEAR(_texts[i + 1].second, lines[i].second, kSlack) << lines[i].first;
    }

    struct Expected
    {
        const char* what;
        int id;
        float at;
    };
    // The time of the first such call. The two stops end the sounds 81 and 82, which loop.
    const Expected sounds[] = {
        {"music", 9, 0.0f},   {"play", 80, 0.633f}, {"play", 149, 1.3f},  {"play", 81, 1.667f}, {"play", 20, 3.5f},
        {"play", 138, 7.7f},  {"play", 82, 9.467f}, {"play", 173, 11.73f}, {"play", 83, 18.0f}, {"stop", 81, 18.0f},
        {"stop", 82, 19.0f},  {"play", 86, 22.23f},
    };
    for (const Expected& sound : sounds)
        EXPECT_NEAR(when(sound.what, sound.id), sound.at, kSlack) << sound.what << " " << sound.id;
    // when() sees only the first of these, so the repeats are counted apart.
    EXPECT_EQ(_sounds->plays(138), 3);
    EXPECT_FALSE(_sounds->isLooping(81));
    EXPECT_FALSE(_sounds->isLooping(82));
    // Any other looping sound would have no stop in the table above.
    for (const TimedCall& timed : _timed)
    {
        if (timed.call.what == "play" && timed.call.loop)
        {
            EXPECT_TRUE(timed.call.id == 81 || timed.call.id == 82) << timed.call.id;
        }
    }

    EXPECT_EQ(menu->GetSkipState(), MainMenuScene::Hidden) << "the sign slid out at 22 s";
    EXPECT_EQ(_sounds->plays(148), 1) << "play started once, for a fresh start";
    EXPECT_FALSE(Profile::GetInstance()->IsFreshStart);
    EXPECT_FALSE(menu->IsIntroRunning());
    EXPECT_EQ(menu->GetCloudsBackground()->getOpacity(), 0);
    EXPECT_EQ(menu->GetIntroAnimation(), nullptr) << "removed 2.6 s after the end";
}

// A popup that closes during the intro hands the scene back its touches; the start item among
// them would start the intro a second time.
TEST_F(MainMenuIntroTest, APopupClosingDuringTheIntroLeavesTheStartItemOff)
{
    MainMenuScene* menu = startIntro();
    // Off already before the popup comes, so the last check shows that closing it did not switch
    // the item on.
    EXPECT_FALSE(menu->GetMainMenu()->isEnabled());
    ASSERT_TRUE(menu->TryToAddPopup(24, nullptr, false));
    runUntil(0.5f);
    menu->CloseAllPopups();
    runUntil(1.5f);
    // Shows that the popup has really gone by now; otherwise the item would be off for another
    // reason.
    EXPECT_EQ(menu->GetOpenPopupsCount(), 0u);
    EXPECT_FALSE(menu->GetMainMenu()->isEnabled());
}

TEST_F(MainMenuIntroTest, TheBannerStaysOnScreenToCarryEveryStoryLine)
{
    MainMenuScene* menu = startIntro();
    const RibbonLabel* ribbon = menu->GetRibbonLabel();
    ASSERT_NE(ribbon, nullptr);
    // Measured before the first line appears, as the yardstick for every line after it.
    const float created = ribbon->GetWidth();
    const std::pair<const char*, float> lines[] = {{"intro_01", 3.3f},  {"intro_02", 6.03f}, {"intro_03", 8.8f},
                                                   {"intro_04", 11.43f}, {"intro_05", 12.93f}, {"intro_06", 15.6f},
                                                   {"intro_07", 18.27f}};
    for (const auto& line : lines)
    {
        SCOPED_TRACE(line.first);
        // Half a second and more into each line, yet before the next: the shortest gap is from
        // 11.43 s to 12.93 s, and 12.03 s lies within it.
        runUntil(line.second + 0.6f); // faded in
        ASSERT_NE(ribbon->GetLabel(), nullptr);
        EXPECT_EQ(ribbon->GetLabel()->getString(), text(line.first));
        EXPECT_TRUE(ribbon->isVisible()) << "the banner is drawn";
        // The banner is drawn in its two halves, and the line fits it unsqueezed, clear of its tails.
        const float spanned =
            ribbon->GetQuad(RibbonLabel::kRightQuad).br.position.x - ribbon->GetQuad(RibbonLabel::kLeftQuad).bl.position.x;
        EXPECT_NEAR(spanned, created, 2.0f);
        EXPECT_EQ(ribbon->GetWidth(), created) << "the text did not grow the ribbon";
        EXPECT_LE(ribbon->GetTextWidth(), 0.93f * created);
        for (RibbonLabel::QuadIndex quad : {RibbonLabel::kLeftQuad, RibbonLabel::kRightQuad})
        {
            const engine::TexturedQuad& corners = ribbon->GetQuad(quad);
            for (const engine::TexturedVertex* corner : {&corners.bl, &corners.tl, &corners.br, &corners.tr})
            {
                // Quad corners are in the ribbon's own space; only in world space do its place and
                // scale count towards being on screen.
                const engine::Vec2 at = ribbon->convertToWorldSpace(engine::Vec2(corner->position.x, corner->position.y));
                EXPECT_TRUE(at.x >= 0 && at.x <= kWidth && at.y >= 0 && at.y <= kHeight) << at.x << ", " << at.y;
            }
        }
    }
}

TEST_F(MainMenuIntroTest, TheSkipSignTakesATapOnlyOnceItRests)
{
    MainMenuScene* menu = startIntro();
    // The sign is still sliding in at 0.1 s, so this tap must change nothing: the state stays and
    // 148 is not played.
    runUntil(0.1f);
    menu->onSkipClicked();
    EXPECT_EQ(menu->GetState(), MainMenuScene::State::PlayingIntro);
    EXPECT_EQ(_sounds->plays(148), 0);
    // Late enough for the loop 81, which starts at 1.667 s, and well before it stops by itself at
    // 18 s, so the skip has a sound to silence.
    runUntil(4.0f);
    ASSERT_EQ(menu->GetSkipState(), MainMenuScene::Shown);
    EXPECT_TRUE(_sounds->isLooping(81));
    // Index of the first call made after the tap, as everything up to now is already stamped.
    const std::size_t before = _timed.size();
    menu->onSkipClicked();
    EXPECT_EQ(menu->GetSkipState(), MainMenuScene::Hiding);
    runUntil(30.0f);

    // The silence has to come before any other sound call, or it would cut off what the game
    // starts with.
    EXPECT_EQ(_timed[before].call.what, "stop all");
    EXPECT_FALSE(_sounds->isLooping(81));
    EXPECT_FALSE(_sounds->isLooping(82));
    // The sounds of the timeline that may not begin after a skip. 20 is not among them, so it
    // would not fail the test.
    const std::set<int> intro = {80, 81, 82, 83, 86, 138, 149, 173};
    for (std::size_t i = before; i < _timed.size(); ++i)
    {
        if (_timed[i].call.what == "play")
        {
            EXPECT_EQ(intro.count(_timed[i].call.id), 0u) << _timed[i].call.id << " at " << _timed[i].at;
        }
    }
    EXPECT_EQ(_texts.back().first, "") << "no later text";
    EXPECT_EQ(_sounds->plays(148), 1) << "the game starts once";
    EXPECT_FALSE(Profile::GetInstance()->IsFreshStart);
    EXPECT_EQ(menu->GetIntroAnimation(), nullptr);
    EXPECT_EQ(menu->GetSkipState(), MainMenuScene::Hidden);
}

TEST_F(MainMenuIntroTest, APlayerAtVolume0HearsTheIntroAtFullVolumeAndIsAt0Afterwards)
{
    for (const bool skip : {false, true})
    {
        SCOPED_TRACE(skip ? "skipped" : "watched");
        // The second pass starts over. startIntro empties the sound list, so an old _stamped would
        // skip the new entries.
        _timed.clear();
        _texts.clear();
        _stamped = 0;
        startIntro(0.0f);
        EXPECT_FLOAT_EQ(AudioManager::GetInstance()->GetSfxVolume(), 1.0f);
        runUntil(2.0f);
        // 80 is due at 0.633 s. Without at least one played sound the loop below would check
        // nothing.
        ASSERT_GE(_sounds->plays(80), 1);
        for (const TimedCall& timed : _timed)
        {
            if (timed.call.what == "play")
            {
                EXPECT_FLOAT_EQ(timed.call.volume, 1.0f);
            }
        }
        if (skip)
            _menu->onSkipClicked();
        // Past the last sound of a watched intro at 22.23 s, so the volume is read after the end
        // in both passes.
        runUntil(25.0f);
        EXPECT_FLOAT_EQ(AudioManager::GetInstance()->GetSfxVolume(), 0.0f);
        EXPECT_FALSE(AudioManager::GetInstance()->IsSfxEnabled());
    }
}

TEST_F(MainMenuIntroTest, WithoutItsAnimationsTheMenuStaysUsableAndTheIntroGoesOnSilently)
{
    // The demo pack without its animations.
    testsupport::TempDir bundle;
    // Everything but the animations is linked into a temporary bundle; an entry the pack does not
    // have is passed over.
    for (const char* entry : {"Atlases", "Config", "Particles", "Sfx", "Music", "savekey.bin", "error_texture.png",
                              "fonts.conf"})
    {
        const std::string target = std::string(KV2_SOURCE_DIR "/Resources/") + entry;
        if (std::filesystem::exists(target))
            std::filesystem::create_symlink(target, bundle.file(entry));
    }
    // A new instance takes both paths before startIntro builds the menu, which would otherwise
    // find the animations of the full pack.
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(bundle.path());
    engine::FileUtilsApple::getInstance()->setWritablePath(_documents.path());

    MainMenuScene* menu = startIntro();
    EXPECT_EQ(menu->GetMenuAnimation(), nullptr);
    EXPECT_EQ(menu->GetCurtainAnimation(), nullptr);
    EXPECT_TRUE(menu->GetStartItem()->isVisible()) << "the start item can still be tapped";
    EXPECT_TRUE(menu->GetOptionsItem()->isVisible());
    runUntil(25.0f);
    // The text from before the story and the seven lines, as with the animations.
    EXPECT_EQ(_texts.size(), 8u) << "the story lines still come";
    EXPECT_EQ(_sounds->plays(86), 1);
    EXPECT_EQ(_sounds->plays(148), 1);
    EXPECT_FALSE(Profile::GetInstance()->IsFreshStart);
}

} // namespace
