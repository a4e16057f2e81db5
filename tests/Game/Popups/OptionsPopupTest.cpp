/*
 * Checks the options popup (type 24): its main page with volume sliders and the log-in button, its
 * options page with language and switches, and the questions it asks through other popups. Tests
 * set Settings, AudioManager and the fixture's local cloud and social SDK before opening it, since
 * a page reflects their state when it is built. Controls are then looked up by their text or
 * order, and many actions rebuild the page, so a control found earlier must be looked up again
 * afterwards. Results are read from the live settings, the saved settings, the log and the fake
 * popups.
 */
#include "PopupStage.h"

#include "Foundation/AudioManager.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/DeviceInfo.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/Settings.h"
#include "Online/FacebookImplementationIOS.h"
#include "Online/FacebookManager.h"
#include "Online/ServerManager.h"
#include "Online/SocialManager.h"
#include "Popups/OptionsPopup.h"
#include "UI/KVButton.h"
#include "UI/KVScene.h"
#include "UI/MRWToggle.h"
#include "support/TempDir.h"
#include "support/menu/LocalCloud.h"

#include "LocalSocialSdk.h"

#include "extension/ControlSlider.h"
#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Walks the tree depth first, so a label comes before the labels nested under it and siblings keep
// their order. The starting node itself is not considered.
std::vector<const engine::Label*> labelsUnder(const engine::Node* node)
{
    std::vector<const engine::Label*> found;
    for (const engine::Node* child : node->getChildren())
    {
        if (const auto* label = dynamic_cast<const engine::Label*>(child))
            found.push_back(label);
        const std::vector<const engine::Label*> deeper = labelsUnder(child);
        found.insert(found.end(), deeper.begin(), deeper.end());
    }
    return found;
}

// Returns the first label whose text matches in full, or null, so tests can check for absence as
// well as presence.
const engine::Label* labelReading(const engine::Node* node, const std::string& text)
{
    for (const engine::Label* label : labelsUnder(node))
        if (label->getString() == text)
            return label;
    return nullptr;
}

// Looks at the menu's direct children and matches the normal label exactly. Children that are not
// buttons and buttons without such a label are passed over, so null means that no button reads
// this text.
KVButton* buttonReading(const engine::Menu* menu, const std::string& text)
{
    for (engine::Node* child : menu->getChildren())
    {
        auto* button = dynamic_cast<KVButton*>(child);
        if (button != nullptr && button->GetNormalLabel() != nullptr && button->GetNormalLabel()->getString() == text)
            return button;
    }
    return nullptr;
}

// Keeps the order in which the menu holds its children; tests rely on it when they take the first
// or last switch.
std::vector<MRWToggle*> switchesOf(const engine::Menu* menu)
{
    std::vector<MRWToggle*> found;
    for (engine::Node* child : menu->getChildren())
        if (auto* toggle = dynamic_cast<MRWToggle*>(child))
            found.push_back(toggle);
    return found;
}

// Puts a local social SDK behind the Facebook manager for the length of a test. The manager is a
// singleton that outlives the fixture, so it holds a pointer to a member here and has to let go of
// it in time.
class OptionsPopupTest : public PopupStage
{
protected:
    OptionsPopupTest() { facebook()->setLayer(&_socialSdk); }
    ~OptionsPopupTest() override
    {
        // Runs before the members are destroyed, so the manager is not left pointing at an SDK
        // that no longer exists.
        facebook()->setLayer(nullptr);
        ServerManager::destroyInstance();
    }
    static marrowick::korvalle::social::FacebookImplementationIOS* facebook()
    {
        return marrowick::korvalle::social::FacebookManager::GetInstance()->getImplementation();
    }
    // The network's SDK holds a token, as after a log-in.
    void signInToSocialNetwork() { _socialSdk.setAccessToken("tok", {"public_profile", "user_friends"}); }

    static std::string text(const std::string& key) { return LocalisationManager::GetInstance()->GetString(key); }
    static Settings& settings() { return *Settings::GetInstance(); }

    OptionsPopup* openOptions() { return open<OptionsPopup>(24, nullptr); }
    // Passes on a null popup instead of using it, so that the calling test can fail on its own
    // assertion.
    OptionsPopup* openOptionsPage()
    {
        OptionsPopup* popup = openOptions();
        if (popup != nullptr)
            popup->OptionsCallback(nullptr);
        return popup;
    }
    // The game's cloud storage, its container reached or not; the switch of storage is recorded.
    void useCloud(bool reached)
    {
        // The old cloud is destroyed first. Assigning alone would build the new one while the old
        // one was still there, and the two would overlap.
        _cloud.reset();
        _cloud = std::make_unique<menusupport::LocalCloud>(reached, [this] { ++_storageSwitches; });
        // A fatal assertion here leaves this helper but not the test that called it.
        ASSERT_EQ(_cloud->reached(), reached);
    }
    // Closes the popup and lets the scene destroy it.
    void closeOptions(OptionsPopup* popup)
    {
        // Afterwards the popup's pointer must not be used: the scene drops it while runFor runs.
        popup->CloseCallback(nullptr);
        runFor(0.3f);
        EXPECT_EQ(_scene->GetPopupOfType(24), nullptr);
    }
    // Declared before the cloud, whose callback counts into it, so it is destroyed after the
    // cloud.
    int _storageSwitches = 0;
    std::unique_ptr<menusupport::LocalCloud> _cloud;
    // Has to stay ahead of the SDK, which is initialised from its path; members are set up in the
    // order they are declared.
    testsupport::TempDir _documents;
    LocalSocialSdk _socialSdk{_documents.path(), "", ""};
};

TEST_F(OptionsPopupTest, TheMainPageShowsVersionHeadersSlidersAndTheSocialButtonItMay)
{
    // Volumes run from 0 to 1 and sliders from 0 to 100, so 0.25 is shown as 25. The zero volume
    // makes the sound icon start out in its muted style, 5.
    AudioManager::GetInstance()->SetMusicVolume(0.25f);
    AudioManager::GetInstance()->SetSfxVolume(0.0f);
    OptionsPopup* popup = openOptions();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getContentSize(), engine::Size(835, 590));
    const engine::Node* page = popup->GetContent();
    const engine::Label* version = labelReading(page, "Korvalle 2 ver " + DeviceInfo::GetShortAppVersion());
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->getPosition(), engine::Vec2(417.5f, 545));

    // Each header has the dotted rule under it and a mirrored pair of decorations.
    std::string rule(".");
    // One dot and then eighty more with a space before each make 81 dots. The string is matched
    // exactly, so its length matters.
    for (int dot = 1; dot < 81; ++dot)
        rule += " .";
    const engine::Label* audio = labelReading(page, text("mm_audio"));
    ASSERT_NE(audio, nullptr);
    int rules = 0;
    for (const engine::Label* label : labelsUnder(page))
    {
        if (label->getString() != rule)
            continue;
        ++rules;
        // A rule lies half its header's height below the header's centre, which is at 545 for the
        // version and at 230 for the audio header.
        EXPECT_TRUE(label->getPositionY() == 545 - version->getContentSize().height / 2 ||
                    label->getPositionY() == 230 - audio->getContentSize().height / 2);
    }
    EXPECT_EQ(rules, 2);
    std::vector<const engine::Sprite*> decorations;
    for (const engine::Node* child : page->getChildren())
        if (const auto* sprite = dynamic_cast<const engine::Sprite*>(child))
            if (sprite->getPositionY() == 230)
                decorations.push_back(sprite);
    ASSERT_EQ(decorations.size(), 2u);
    EXPECT_FALSE(decorations[0]->isFlippedX());
    EXPECT_TRUE(decorations[1]->isFlippedX());
    // The page is 835 wide, so its middle is at 417.5. The decorations stand 8 beyond either end
    // of the centred header, however wide its text is.
    EXPECT_EQ(decorations[0]->getPositionX(), 417.5f - audio->getContentSize().width / 2 - 8);
    EXPECT_EQ(decorations[1]->getPositionX(), 417.5f + audio->getContentSize().width / 2 + 8);

    EXPECT_FLOAT_EQ(popup->GetMusicSlider()->getValue(), 25);
    EXPECT_FLOAT_EQ(popup->GetSoundSlider()->getValue(), 0);
    EXPECT_EQ(popup->GetMusicButton()->GetButtonStyle(), 2);
    EXPECT_EQ(popup->GetSoundButton()->GetButtonStyle(), 5);
    EXPECT_FALSE(popup->GetBackButton()->isVisible());
    EXPECT_NE(buttonReading(popup->GetContentMenu(), text("mm_fb_login")), nullptr);
    EXPECT_EQ(buttonReading(popup->GetContentMenu(), text("mm_fb_logout")), nullptr);
    closeOptions(popup);

    // The popup was closed first because the log-in state is read when the page is built; a token
    // set behind an open page would not show.
    signInToSocialNetwork();
    popup = openOptions();
    EXPECT_NE(buttonReading(popup->GetContentMenu(), text("mm_fb_logout")), nullptr);
    closeOptions(popup);

    // Still signed in at this point, so a missing button is due to the age restriction and not to
    // the log-in state.
    settings().meCoppaMode = 2; // age-restricted
    popup = openOptions();
    EXPECT_EQ(buttonReading(popup->GetContentMenu(), text("mm_fb_logout")), nullptr);
    EXPECT_EQ(buttonReading(popup->GetContentMenu(), text("mm_fb_login")), nullptr);
}

TEST_F(OptionsPopupTest, TheOptionsPageShowsLanguageAndSwitchesAsStoredAndTheCloudOnlyWhenReached)
{
    // Together the five fields cover the stored values 0, 1, 2 and a damaged 7. A switch is on for
    // 1 and off for the others, which is what the table of expected states below spells out.
    settings().meNotificationVillageBonusDrop = 7; // a damaged settings entry: neither on nor off
    settings().meNotificationXPBonus = 1;
    settings().meNotificationGiftMessengerRegenerated = 2;
    settings().meNotificationPlayReminder = 1;
    settings().meNotificationDailyReward = 0;
    OptionsPopup* popup = openOptionsPage();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->GetBackButton()->isVisible());
    EXPECT_NE(buttonReading(popup->GetContentMenu(), text("mm_en")), nullptr);
    const std::vector<MRWToggle*> switches = switchesOf(popup->GetContentMenu());
    ASSERT_EQ(switches.size(), 5u) << "the gift switch is there on this platform; no cloud";
    // The rows are 45 apart, from 355 down to 175, in the order in which the menu holds the
    // switches.
    const float ys[] = {355, 310, 265, 220, 175};
    const bool on[] = {false, true, false, true, false};
    for (std::size_t i = 0; i < switches.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(switches[i]->getPosition(), engine::Vec2(118, ys[i]));
        EXPECT_EQ(switches[i]->IsToggled(), on[i]);
    }
    for (const char* key : {"mm_notif1_2", "mm_notif6_7", "mm_notif3", "mm_notif4", "mm_notif5"})
        EXPECT_NE(labelReading(popup->GetContent(), text(key)), nullptr) << key;
    // The fixture has no cloud until useCloud is called, so both the label and the switch have to
    // be missing.
    EXPECT_EQ(labelReading(popup->GetContent(), text("mm_icloud")), nullptr);
    EXPECT_EQ(popup->GetCloudToggle(), nullptr);
    EXPECT_EQ(labelReading(popup->GetContent(), text("gpgs_googleplaygames")), nullptr);
    popup->BackCallback(nullptr);
    EXPECT_FALSE(popup->GetBackButton()->isVisible());
    // Going back rebuilds the main page, and the slider exists again with it.
    EXPECT_NE(popup->GetMusicSlider(), nullptr);
    closeOptions(popup);

    // A cloud that is there but was never reached offers nothing; a reached one offers the switch.
    for (const bool reached : {false, true})
    {
        SCOPED_TRACE(reached);
        useCloud(reached);
        // The stored choice is the same in both passes, so what differs between them comes from
        // the cloud being reached. With a reached cloud, 2 is shown as switched on.
        settings().meSelectedSaveStorage = 2;
        popup = openOptionsPage();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(labelReading(popup->GetContent(), text("mm_icloud")) != nullptr, reached);
        EXPECT_EQ(popup->GetCloudToggle() != nullptr, reached);
        if (reached)
        {
            EXPECT_EQ(popup->GetCloudToggle()->getPosition(), engine::Vec2(118, 65));
            EXPECT_TRUE(popup->GetCloudToggle()->IsToggled());
        }
        EXPECT_EQ(labelReading(popup->GetContent(), text("gpgs_googleplaygames")), nullptr);
        closeOptions(popup);
    }
}

TEST_F(OptionsPopupTest, SlidersSetTheVolumeAtOnceAndTheIconsMuteAndRestoreWithASave)
{
    AudioManager* audio = AudioManager::GetInstance();
    audio->SetMusicVolume(0.5f);
    // The level lives both in the audio manager and in the settings; they start out equal, so the
    // checks below show that a slider move changes both.
    settings().mfMusicLevel = 0.5f;
    settings().mfOldMusicLevel = 0.0f;
    OptionsPopup* popup = openOptions();
    ASSERT_NE(popup, nullptr);
    // Taken after opening, so that only what the sliders do is compared with it.
    const std::string before = savedSettings();

    // Setting the value runs the slider's change callback as a drag would: 40 of 100 becomes a
    // volume of 0.4.
    popup->GetMusicSlider()->setValue(40);
    EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(settings().mfMusicLevel, 0.4f);
    EXPECT_EQ(savedSettings(), before) << "a move saves nothing";

    // Dragged to 0: muted with style 5 and no level remembered, so the icon restores 0.
    popup->GetMusicSlider()->setValue(0);
    EXPECT_FALSE(audio->IsMusicEnabled());
    EXPECT_EQ(popup->GetMusicButton()->GetButtonStyle(), 5);
    EXPECT_FLOAT_EQ(settings().mfOldMusicLevel, 0.0f);
    popup->MusicButtonCallback(nullptr);
    EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 0.0f);
    // Unmuted and silent at once: the icon goes by the enabled state and not by the level, which
    // is still 0.
    EXPECT_EQ(popup->GetMusicButton()->GetButtonStyle(), 2);

    // A tap while on remembers the level, the next one restores it; both save.
    popup->GetSoundSlider()->setValue(70);
    // From 70 the first tap stores 0.7 as the old level and sets the level to 0. The second tap
    // takes the 0.7 back, and the slider follows to 70.
    popup->SoundButtonCallback(nullptr);
    EXPECT_FLOAT_EQ(popup->GetSoundSlider()->getValue(), 0);
    EXPECT_FLOAT_EQ(settings().mfOldSfxLevel, 0.7f);
    EXPECT_FLOAT_EQ(settings().mfSfxLevel, 0.0f);
    EXPECT_EQ(popup->GetSoundButton()->GetButtonStyle(), 5);
    EXPECT_EQ(savedSetting("mfSfxLevel"), 0.0);
    popup->SoundButtonCallback(nullptr);
    EXPECT_FLOAT_EQ(audio->GetSfxVolume(), 0.7f);
    EXPECT_FLOAT_EQ(popup->GetSoundSlider()->getValue(), 70);
    EXPECT_EQ(popup->GetSoundButton()->GetButtonStyle(), 2);
    // The level is a float and the saved number is compared as a double, so 0.7 is matched within
    // a small tolerance.
    EXPECT_NEAR(savedSetting("mfSfxLevel"), 0.7, 1e-6);

    // The callback takes the value from its sender, so a null sender must leave the volume as it
    // is.
    popup->SoundSliderCallback(nullptr, engine::extension::Control::VALUE_CHANGED);
    EXPECT_FLOAT_EQ(audio->GetSfxVolume(), 0.7f) << "no sender, nothing done";
}

TEST_F(OptionsPopupTest, SwitchesCycleTheirFieldWithAClickAndTheSettingsAreWrittenOnClosing)
{
    settings().meNotificationDailyReward = 0;
    OptionsPopup* popup = openOptionsPage();
    ASSERT_NE(popup, nullptr);
    // Taken once the page is open, so that a write before closing would show up as a difference.
    const std::string before = savedSettings();
    // With no cloud set up, the daily reward switch is the last one in the menu.
    MRWToggle* daily = switchesOf(popup->GetContentMenu()).back();
    // Opening the popup may have made sounds already, so the clicks are counted as a difference
    // from here.
    const int clicks = _sounds->plays(1);
    // From 0 the field goes to 1, then 2, then back to 1. The initial 0 does not come back, and 1
    // alone is shown as on.
    for (const int expected : {1, 2, 1})
    {
        daily->activate();
        EXPECT_EQ(settings().meNotificationDailyReward, expected);
        EXPECT_EQ(daily->IsToggled(), expected == 1);
    }
    EXPECT_EQ(_sounds->plays(1) - clicks, 3);
    EXPECT_EQ(savedSettings(), before) << "written only when the popup goes";
    closeOptions(popup);
    EXPECT_EQ(savedSetting("meNotificationDailyReward"), 1);

    // A slider move alone is written on closing too.
    popup = openOptions();
    // Nothing else is touched in this second popup, so the value found after closing has to come
    // from the slider's own change.
    popup->GetMusicSlider()->setValue(30);
    closeOptions(popup);
    EXPECT_NEAR(savedSetting("mfMusicLevel"), 0.3, 1e-6);
}

TEST_F(OptionsPopupTest, ThePlayersTouchesReachTheSlidersThePagesAndTheSwitches)
{
    OptionsPopup* popup = openOptions();
    ASSERT_NE(popup, nullptr);
    const engine::extension::ControlSlider* music = popup->GetMusicSlider();
    const engine::Size track = music->getContentSize();
    // The point is three quarters along the track and half way up, converted to world space
    // because taps are given there. The tolerance of 0.05 leaves room for the exact spot the
    // slider makes of it.
    tapAt(music->convertToWorldSpace(engine::Vec2(track.width * 0.75f, track.height / 2)));
    EXPECT_NEAR(AudioManager::GetInstance()->GetMusicVolume(), 0.75f, 0.05f);
    EXPECT_NEAR(settings().mfMusicLevel, 0.75f, 0.05f);

    tapAt(worldCentre(buttonReading(popup->GetContentMenu(), text("mm_options"))));
    ASSERT_TRUE(popup->IsShowingOptionsPage());
    // Set just before the tap, so the switch has a known value to start from and the step to 1 is
    // certain.
    settings().meNotificationVillageBonusDrop = 0;
    // The first switch in the menu is the one for the village bonus drop.
    tapAt(worldCentre(switchesOf(popup->GetContentMenu()).front()));
    EXPECT_EQ(settings().meNotificationVillageBonusDrop, 1);
    tapAt(worldCentre(popup->GetBackButton()));
    EXPECT_FALSE(popup->IsShowingOptionsPage());
}

TEST_F(OptionsPopupTest, TheLanguageButtonCyclesTheEnabledLanguagesAndRebuildsThePage)
{
    LocalisationManager* texts = LocalisationManager::GetInstance();
    // The expected order below starts after language 0, so the test has to begin in it.
    ASSERT_EQ(texts->GetCurrentLanguage(), 0);
    OptionsPopup* popup = openOptionsPage();
    ASSERT_NE(popup, nullptr);
    // The offered languages in their order, English last again.
    std::vector<int> offered;
    // Builds the expected order from the offer check itself, so it stays right when languages are
    // added or withdrawn. With 1 and 3 offered, for example, the list is 1, 3, 0.
    for (int language = 1; language < kLanguageCount; ++language)
        if (LocalisationManager::IsLanguageOffered(language))
            offered.push_back(language);
    offered.push_back(0);
    std::vector<int> visited;
    for (std::size_t press = 0; press < offered.size(); ++press)
    {
        // A rebuilt page is a new node, so a changed pointer is the sign that it was built again
        // and not just given new texts.
        const engine::Node* before = popup->GetContent();
        // Looked up afresh on each press: the rebuild replaced the button, and its caption follows
        // the current language.
        KVButton* button = buttonReading(popup->GetContentMenu(), text(OptionsPopup::GetLanguageNameKey(texts->GetCurrentLanguage())));
        ASSERT_NE(button, nullptr) << press;
        button->activate();
        visited.push_back(texts->GetCurrentLanguage());
        EXPECT_NE(popup->GetContent(), before);
        EXPECT_TRUE(popup->IsShowingOptionsPage());
        // The page is in the new language: its header and its button.
        EXPECT_NE(labelReading(popup->GetContent(), text("mm_language")), nullptr);
        EXPECT_NE(buttonReading(popup->GetContentMenu(), text(OptionsPopup::GetLanguageNameKey(visited.back()))), nullptr);
        // Each language is named in its own words.
        for (const auto& [language, name] : {std::pair<int, const char*>{kLanguagePolish, "Polski"},
                                             std::pair<int, const char*>{kLanguageRussian, "Русский"}})
        {
            if (visited.back() == language)
            {
                EXPECT_NE(buttonReading(popup->GetContentMenu(), name), nullptr) << name;
            }
        }
    }
    // As many presses as offered languages bring the cycle round once, so a skipped, repeated or
    // withheld language shows up here.
    EXPECT_EQ(visited, offered) << "only the offered languages";
    // English and at least two more are needed; with fewer, cycling would look the same as
    // switching to and fro.
    EXPECT_GE(offered.size(), 3u);
    EXPECT_EQ(settings().miCurrentLanguage, 0);
}

TEST_F(OptionsPopupTest, TheCloudSwitchAsksFirstAndKeepsOrSwitchesTheStorage)
{
    useCloud(true);
    settings().meSelectedSaveStorage = 2;
    // Marks the storage as not yet chosen, which adds an explanation in front of the question when
    // the cloud is turned off.
    settings().mbCloudBeingTurnedOffBefore = false;
    OptionsPopup* popup = openOptionsPage();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetCloudToggle(), nullptr);

    popup->GetCloudToggle()->activate();
    // The options are locked while the question is open, so no second request can be started from
    // them until it is answered.
    EXPECT_FALSE(popup->IsInteractive());
    EXPECT_FALSE(popup->GetContentMenu()->isEnabled());
    menusupport::FakeMenuPopup* question = _popups->last(20);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->header, text("cloud_choose_storage_title_off"));
    // The expected text is the explanation, a blank line, the question and a closing line break,
    // so the break at the end is part of what is compared.
    EXPECT_EQ(question->text, text("cloud_off_t1") + "\n\n" + text("cloud_choose_storage_question_off") + "\n");
    question->no();
    EXPECT_TRUE(popup->IsInteractive());
    // The tap had already turned the switch, so the refusal has to turn it back to match the
    // storage still in use.
    EXPECT_TRUE(popup->GetCloudToggle()->IsToggled()) << "back as it was";
    EXPECT_EQ(logCount("cloud toggling cancelled!"), 1);
    EXPECT_EQ(_storageSwitches, 0);
    runFor(0.3f);
    EXPECT_EQ(_scene->GetPopupOfType(20), nullptr);

    // Once chosen before, only the question; turning on asks the "on" question.
    settings().mbCloudBeingTurnedOffBefore = true;
    popup->GetCloudToggle()->activate();
    EXPECT_EQ(_popups->last(20)->text, text("cloud_choose_storage_question_off"));
    _popups->last(20)->no();
    runFor(0.3f);
    settings().meSelectedSaveStorage = 1;
    settings().mbCloudBeingTurnedOffBefore = false;
    // The page was built while the cloud was selected. The switch is set by hand to match the new
    // setting, so that the tap turns it on.
    popup->GetCloudToggle()->SetToggled(false);
    popup->GetCloudToggle()->activate();
    question = _popups->last(20);
    EXPECT_EQ(question->header, text("cloud_choose_storage_title_on"));
    // The flag is false again, yet turning on shows the bare question: the explanation belongs to
    // turning off.
    EXPECT_EQ(question->text, text("cloud_choose_storage_question_on"));
    question->yes();
    EXPECT_EQ(logCount("toggling cloud!"), 1);
    // Agreeing sets the flag and saves it, while the refusal above left the storage alone.
    EXPECT_TRUE(settings().mbCloudBeingTurnedOffBefore);
    EXPECT_EQ(savedSetting("mbCloudBeingTurnedOffBefore"), 1);
    // Counted by the callback given to the local cloud. After the earlier refusals it is still 0,
    // so the 1 comes from this answer.
    EXPECT_EQ(_storageSwitches, 1);
}

TEST_F(OptionsPopupTest, TheFacebookButtonLogsOutOrOpensThePromptAndRebuildsAfterIt)
{
    SocialManager* social = SocialManager::getInstance();
    // The token has to be there before the popup opens, or the page would be built with the log-in
    // button.
    signInToSocialNetwork();
    OptionsPopup* popup = openOptions();
    ASSERT_NE(popup, nullptr);
    KVButton* logout = buttonReading(popup->GetContentMenu(), text("mm_fb_logout"));
    ASSERT_NE(logout, nullptr);
    logout->activate();
    EXPECT_FALSE(SocialManager::isLoggedInToFacebook());
    // Searched for again, because logging out replaced the page and the pointer to the old button
    // is no longer good.
    KVButton* login = buttonReading(popup->GetContentMenu(), text("mm_fb_login"));
    ASSERT_NE(login, nullptr) << "rebuilt";

    login->activate();
    menusupport::FakeMenuPopup* prompt = _popups->last(34);
    ASSERT_NE(prompt, nullptr);
    const engine::Node* before = popup->GetContent();
    // The new page reads the log-in state while it is built, so the token is set before the prompt
    // reports success.
    signInToSocialNetwork();
    prompt->loggedIn(true);
    EXPECT_EQ(logCount("OptionsPopup - Facebook login finished. success=1"), 1);
    EXPECT_NE(popup->GetContent(), before);
    EXPECT_NE(buttonReading(popup->GetContentMenu(), text("mm_fb_logout")), nullptr);
    // Cancelling is tried on the same prompt after the log-in; it adds its own line to the log.
    prompt->cancel();
    EXPECT_EQ(logCount("OptionsPopup - Facebook login canceled."), 1);

    // The popup's social listener goes with it.
    social->addStatusListener(popup, [](SocialStatus) {});
    ASSERT_TRUE(social->hasStatusListener(popup));
    _scene->CloseAllPopups();
    runFor(0.3f);
    // The popup is gone by now. Its address serves as the key under which the listener was
    // registered and is not followed.
    EXPECT_FALSE(social->hasStatusListener(popup));
}

TEST_F(OptionsPopupTest, TheSignOutWarningAnsweredAfterTheOptionsClosedSignsOutWithoutThem)
{
    // With the warnings on, signing out asks through popup 51 first and does not act at once.
    settings().mbShowGPGCloudWarnings = true;
    settings().meSelectedSaveStorage = 1;
    OptionsPopup* popup = openOptionsPage();
    ASSERT_NE(popup, nullptr);

    // Answered while the options are open: signed out, the page rebuilt.
    const engine::Node* before = popup->GetContent();
    popup->SignOutOfPlayGames();
    ASSERT_NE(_popups->last(51), nullptr);
    // A copy of the answer, so that calling it does not depend on the popup that holds it, which
    // closes as a result.
    const std::function<void()> yes = _popups->last(51)->yes;
    ASSERT_TRUE(yes);
    yes();
    EXPECT_EQ(logCount("Deauthenticated play games"), 1);
    EXPECT_NE(popup->GetContent(), before);
    runFor(0.3f);
    EXPECT_EQ(_scene->GetPopupOfType(51), nullptr);

    // The options close first; the warning's answer comes after they are gone.
    popup->SignOutOfPlayGames();
    ASSERT_NE(_popups->last(51), nullptr);
    // Kept past the closing of the options. The answer then runs without an options popup behind
    // it, so it must not reach for one.
    const std::function<void()> late = _popups->last(51)->yes;
    closeOptions(popup);
    late();
    // The log count runs on from the first part, so 2 means that the late answer signed out once
    // more.
    EXPECT_EQ(logCount("Deauthenticated play games"), 2) << "the player's choice holds";
    // Appears for the late answer only: the count would be 2 if the first sign-out had taken the
    // same path.
    EXPECT_EQ(logCount("signed out after the options closed"), 1);
    runFor(0.3f);
    EXPECT_EQ(_scene->GetPopupOfType(51), nullptr);
}

TEST_F(OptionsPopupTest, APromptThatCannotOpenLeavesThePopupAsItWas)
{
    // Without the prompt's and the question's classes the requests are refused.
    KVScene::SetPopupCreator(34, [](KVScene&, KVPopupType, PopupData*) { return KVPopupCreation(); });
    // An empty KVPopupCreation means that no popup was made, so a request for the type fails
    // although a creator is registered.
    KVScene::SetPopupCreator(20, [](KVScene&, KVPopupType, PopupData*) { return KVPopupCreation(); });
    useCloud(true);
    settings().meSelectedSaveStorage = 2;
    OptionsPopup* popup = openOptions();
    ASSERT_NE(popup, nullptr);
    // The prompt is refused, and the popup has to report that in the log and carry on.
    buttonReading(popup->GetContentMenu(), text("mm_fb_login"))->activate();
    EXPECT_EQ(logCount("the log-in prompt could not be opened"), 1);
    popup->OptionsCallback(nullptr);
    popup->GetCloudToggle()->activate();
    EXPECT_EQ(logCount("the storage question could not be opened"), 1);
    // The lock that goes with an open question must not stay when the question did not open, or
    // the player could no longer use the options.
    EXPECT_TRUE(popup->IsInteractive());
    // The switch and the stored choice are both checked: a switch left turned would no longer
    // match storage 2.
    EXPECT_TRUE(popup->GetCloudToggle()->IsToggled());
    EXPECT_EQ(settings().meSelectedSaveStorage, 2);
}

} // namespace
