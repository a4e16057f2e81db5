/*
 * Builds the settings popup and turns its controls into changes on the shared managers for audio,
 * language, social log-in and cloud saves. A page change is two calls, ClearContent and then
 * ShowPage, which has one of the two Fill methods build fresh widgets from the managers' current
 * state; the callbacks go the same way when a text or a log-in state has changed. Slider moves and
 * notification switches change the Settings object in memory, and the destructor writes it out.
 * Answers from other prompts can come after this popup has gone, so those that touch it first ask
 * IsStillOpen.
 */
#include "Popups/OptionsPopup.h"

#include "Foundation/AudioManager.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/DeviceInfo.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/Settings.h"
#include "Online/SocialManager.h"
#include "UI/ConfirmationPopupData.h"
#include "UI/GPGCloudWarningPopupData.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScene.h"
#include "UI/LoginToFacebookPopupData.h"
#include "UI/LoginToPlayGamesPopupData.h"
#include "UI/MRWToggle.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "extension/ControlSlider.h"
#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <any>
#include <cstdio>

namespace {

// Middle of the book: 835 / 2 = 417.5. Headers and the wide buttons are centred on it.
constexpr float kCentreX = OptionsPopup::kWidth / 2;
const engine::Color3B kInk(97, 62, 34);
const engine::Color3B kRuleColour(150, 115, 90);
const engine::Color4B kLoginOutline(30, 100, 105, 255);
constexpr float kButtonWidth = 365.0f;
constexpr float kDecorationGap = 8.0f;
constexpr int kDottedRuleDots = 81;
// 835 - 140 = 695, which leaves 70 free on both sides of a centred rule.
constexpr float kRuleWidth = OptionsPopup::kWidth - 140;
// The value of Settings::meSelectedSaveStorage that stands for the cloud; the code here treats
// other values as the cloud being off.
constexpr int kCloudStorage = 2;

// Indexed by the number LocalisationManager gives for the current language, so the order matters:
// 0 gives "mm_en" and 3 gives "mm_ko". A key inserted in the middle would put the wrong name on
// the language button for the languages after it.
const char* const kLanguageKeys[] = {"mm_en", "mm_de", "mm_pl", "mm_ko", "mm_fr",
                                     "mm_zh_hans", "mm_zh_hant", "mm_ru", "mm_es", "mm_it"};

// Looks a key up in the current language. Without a localisation manager the key itself comes
// back, so the popup can still be built and shows raw keys.
std::string text(const std::string& key)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    return texts != nullptr ? texts->GetString(key) : key;
}

// The style number picks a look from the localisation manager. Without that manager the style is
// ignored and a plain system font of size 20 is used. Callers check the result for null before
// they use it.
engine::Label* makeLabel(const std::string& value, int style)
{
    if (const LocalisationManager* texts = LocalisationManager::GetInstance())
        return texts->CreateLabel(value, style, engine::TextHAlignment::CENTER, 0);
    return engine::Label::createWithSystemFont(value, "sans", 20.0f);
}

// Starts with one dot and adds a space and a dot for each of the others, so 81 dots make a string
// of 1 + 80 * 2 = 161 characters with no space at either end.
std::string dottedRule()
{
    std::string rule(".");
    for (int dot = 1; dot < kDottedRuleDots; ++dot)
        rule += " .";
    return rule;
}

void saveSettings()
{
    if (Settings* settings = Settings::GetInstance())
        settings->Save();
}

// Whether the options page shows its own cloud section. The support check comes first, so the
// manager instance is used only where the cloud is supported. Where Play Games is supported the
// answer is false, because its section offers the cloud switch and takes the same place on the
// page.
bool cloudAvailable()
{
    return CloudSaveManager::IsCloudSupported() && CloudSaveManager::GetInstance()->isCloudTurnedOnForApp() &&
           !SocialManager::IsPlayGamesSupported();
}

} // namespace

void OptionsPopup::Register()
{
    // The factory passes its arguments as std::any, so the first one must hold exactly a KVScene*.
    // A pointer to a derived scene type, or a bare nullptr, makes any_cast throw
    // std::bad_any_cast.
    KVPopupFactory::SetCreateFunction("OptionsPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)));
    });
}

std::string OptionsPopup::GetLanguageNameKey(int language)
{
    // The bound comes from the table's size, so a language added to the table is accepted without
    // a change here. The cast keeps the comparison between signed numbers.
    if (language < 0 || language >= static_cast<int>(sizeof kLanguageKeys / sizeof kLanguageKeys[0]))
        return std::string();
    return kLanguageKeys[language];
}

OptionsPopup* OptionsPopup::create(KVScene* scene)
{
    auto* popup = new OptionsPopup(scene);
    return Created(popup, popup->init());
}

OptionsPopup::~OptionsPopup()
{
    // This is the write that keeps slider moves and notification switches, which change the
    // settings in memory and do not save them.
    saveSettings();
    // The social manager must not keep a pointer to a popup that is being destroyed.
    if (SocialManager* social = SocialManager::getInstance())
        social->removeStatusListener(this);
}

// Sets up what both pages share, the book and the menu with the close and back buttons, and then
// shows the main page. It fails when the base class fails or the book cannot be made; a missing
// close or back button is tolerated.
bool OptionsPopup::init()
{
    if (!KVPopup::init())
        return false;
    const engine::Size size(kWidth, kHeight);
    setContentSize(size);
    KVScale9Node* book = KVScale9Node::createWithSixPieces("gui_book_01.png", "gui_book_05.png", "gui_book_06.png",
                                                           "gui_book_02.png", "gui_book_12.png", "gui_book_09.png", size);
    if (book == nullptr)
        return false;
    addChild(book);

    mpPopupMenu = engine::Menu::create();
    mpPopupMenu->setAnchorPoint(engine::Vec2(0, 0));
    // The shared menu hangs on the book and not on a page, so ClearContent leaves it and its
    // buttons in place.
    book->addChild(mpPopupMenu, 6);
    mpPopupMenu->setPosition(engine::Vec2(0, 0));
    if (KVButton* close = CreateCloseButton())
    {
        close->SetCallbackWithSound([this](engine::Ref* sender) { CloseCallback(sender); });
        // The scene centres the popup; on a short window the button's touch area would pass
        // the top edge, so it comes down the corner by as much.
        const float window = engine::Director::getInstance()->getWinSize().height;
        // The button's top edge in window coordinates: the bottom of the centred popup, plus the
        // button's height in the popup, plus half the button. In a window 590 high the bottom is
        // (590 + 590) / 2 - 590 = 0, so a button 80 high at y 560 reaches 600 and is moved down by
        // 10.
        const float boxTop = (window + kHeight) / 2 - kHeight + close->getPositionY() + close->getContentSize().height / 2;
        if (boxTop > window)
            close->setPositionY(close->getPositionY() - (boxTop - window));
        mpPopupMenu->addChild(close);
    }

    engine::Sprite* back = engine::Sprite::createWithSpriteFrameName("topbar_back_btn.png");
    engine::Sprite* backPressed = engine::Sprite::createWithSpriteFrameName("topbar_back_btn.png");
    // If either image is missing, mpBackButton stays null, which ShowPage allows for.
    if (back != nullptr && backPressed != nullptr)
    {
        mpBackButton = engine::MenuItemSprite::create(back, backPressed,
                                                      [this](engine::Ref* sender) { BackCallback(sender); });
        // Hidden at first, since the popup opens on the main page; ShowPage shows it on the
        // options page. It must exist before the first ShowPage call below.
        mpBackButton->setPosition(engine::Vec2(54, kHeight - 40.8f));
        mpBackButton->setVisible(false);
        mpPopupMenu->addChild(mpBackButton);
    }

    ShowPage(false);
    RegisterForEvents();
    // mbInteractive starts as false, so ShowPage has just made the page's menu disabled. This call
    // enables it; without it the page would not react to touches.
    SetInteractive(true);
    return true;
}

// Enables or disables both menus together, the shared one and the current page's. The sliders are
// children of the page and not of a menu, so this does not reach them.
void OptionsPopup::SetInteractive(bool interactive)
{
    // The early return relies on the menus already matching the flag. ShowPage keeps that true by
    // applying the flag to the menu of every new page.
    if (interactive == mbInteractive)
        return;
    if (mpPopupMenu != nullptr)
        mpPopupMenu->setEnabled(interactive);
    if (mpContentMenu != nullptr)
        mpContentMenu->setEnabled(interactive);
    mbInteractive = interactive;
}

// Builds and attaches a page but does not remove the one before it. Call ClearContent first when a
// page is showing, or the old one stays attached while mpContent and the widget pointers move on
// to the new one.
void OptionsPopup::ShowPage(bool options)
{
    mpContent = options ? FillWithOptionsContent() : FillWithMainContent();
    mbOptionsPage = options;
    // A page built while the popup is not interactive, for example behind an open question, must
    // not start to take touches.
    if (mpContentMenu != nullptr)
        mpContentMenu->setEnabled(mbInteractive);
    if (mpBackButton != nullptr)
        mpBackButton->setVisible(options);
    addChild(mpContent);
}

void OptionsPopup::ClearContent()
{
    // These point at widgets inside the page that is about to be removed, so they are cleared with
    // it. The Fill methods set only the ones their page has, and the rest must read as null: after
    // a change to the options page there are no sliders, for instance. Calling this with no page
    // is harmless.
    mpMusicButton = nullptr;
    mpSoundButton = nullptr;
    mpSoundSlider = nullptr;
    mpMusicSlider = nullptr;
    mpContentMenu = nullptr;
    mpCloudToggle = nullptr;
    if (mpContent != nullptr)
        removeChild(mpContent, true);
    mpContent = nullptr;
}

// Makes an empty page as large as the book and centred on it, and points mpContentMenu at a new
// menu inside it. The Fill methods call this first because AddSwitch and the buttons add to
// mpContentMenu without a null check.
engine::Node* OptionsPopup::NewPage()
{
    engine::Node* page = engine::Node::create();
    page->setContentSize(engine::Size(kWidth, kHeight));
    page->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    page->setPosition(engine::Vec2(kCentreX, kHeight / 2));
    mpContentMenu = engine::Menu::create();
    // With the menu at the page's origin, the positions of its items are page coordinates, the
    // same as those of the labels and sliders.
    mpContentMenu->setPosition(engine::Vec2(0, 0));
    page->addChild(mpContentMenu, 4);
    return page;
}

// Adds a centred title with a dotted rule and an ornament at either side. Returns null, with
// nothing added, if the title label cannot be made; a missing rule leaves the title on its own.
engine::Label* OptionsPopup::AddHeader(const std::string& value, float y, engine::Node* page)
{
    engine::Label* header = makeLabel(value, 7);
    if (header == nullptr)
        return nullptr;
    header->setColor(kInk);
    header->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    header->setPosition(engine::Vec2(kCentreX, y));
    page->addChild(header);
    if (engine::Label* rule = makeLabel(dottedRule(), 1))
    {
        rule->setColor(kRuleColour);
        // The dots of a wide font would pass the book's edges.
        const float width = rule->getContentSize().width;
        // Only the width is squeezed, and only when it is too large: a rule 1390 wide gets a scale
        // of 695 / 1390 = 0.5, while one of 600 is left as it is.
        if (width > kRuleWidth)
            rule->setScaleX(kRuleWidth / width);
        // The rule is centred on the title's lower edge, so it follows the height of the font: a
        // title 40 high at y 545 has its rule at 525.
        rule->setPosition(engine::Vec2(kCentreX, y - header->getContentSize().height / 2));
        page->addChild(rule);
    }
    AddHeaderDecorations(header, page);
    return header;
}

void OptionsPopup::AddHeaderDecorations(engine::Label* header, engine::Node* page)
{
    if (header == nullptr || page == nullptr)
        return;
    // Distance from the title's centre to the inner edge of an ornament. A title 200 wide gives
    // 200 / 2 + 8 = 108, so around 417.5 the left one ends at 309.5 and the right one starts at
    // 525.5.
    const float offset = header->getContentSize().width / 2 + kDecorationGap;
    engine::Sprite* left = engine::Sprite::createWithSpriteFrameName("text_decoration.png");
    engine::Sprite* right = engine::Sprite::createWithSpriteFrameName("text_decoration.png");
    // Both ornaments or neither, so a title is not decorated on one side only.
    if (left == nullptr || right == nullptr)
        return;
    right->setFlippedX(true);
    // Anchored at the edge that faces the title, so the gap stays the same whatever the width of
    // the image.
    left->setAnchorPoint(engine::Vec2(1, 0.5f));
    left->setPosition(header->getPosition() - engine::Vec2(offset, 0));
    right->setAnchorPoint(engine::Vec2(0, 0.5f));
    right->setPosition(header->getPosition() + engine::Vec2(offset, 0));
    page->addChild(left);
    page->addChild(right);
}

// Adds a toggle and its caption to the current page. The toggle goes into the content menu, where
// SetInteractive reaches it, and the caption goes on the page. Returns null, without a caption, if
// an image or the toggle cannot be made. The callback is not told the new state; it works that out
// from the settings.
MRWToggle* OptionsPopup::AddSwitch(const std::string& labelKey, const engine::Vec2& position, bool on,
                                   void (OptionsPopup::*callback)(engine::Ref*), engine::Node* page)
{
    engine::Sprite* off = engine::Sprite::createWithSpriteFrameName("options_uncheck_icon.png");
    engine::Sprite* checked = engine::Sprite::createWithSpriteFrameName("options_check_icon.png");
    if (off == nullptr || checked == nullptr)
        return nullptr;
    // The toggle lays out images anchored at their corner.
    off->setAnchorPoint(engine::Vec2(0, 0));
    checked->setAnchorPoint(engine::Vec2(0, 0));
    MRWToggle* toggle =
        MRWToggle::createWithOffAndOn(off, checked, [this, callback](engine::Ref* sender) { (this->*callback)(sender); });
    if (toggle == nullptr)
        return nullptr;
    toggle->setPosition(position);
    toggle->SetToggled(on);
    mpContentMenu->addChild(toggle);
    if (engine::Label* label = makeLabel(text(labelKey), 2))
    {
        label->setColor(kInk);
        label->setAnchorPoint(engine::Vec2(0, 0.5f));
        label->setPosition(position + engine::Vec2(toggle->getContentSize().width, 0));
        page->addChild(label);
    }
    return toggle;
}

// Adds a volume slider with a scale of 0 to 100, while the audio manager and the settings use 0 to
// 1; callers multiply by 100 and SliderMoved divides again. The position is the middle of the
// slider's left edge.
engine::extension::ControlSlider* OptionsPopup::AddSlider(const engine::Vec2& position, float value,
                                                          engine::extension::Control::Handler callback,
                                                          engine::Node* page)
{
    using engine::Sprite;
    auto* slider = engine::extension::ControlSlider::create(
        Sprite::createWithSpriteFrameName("options_soundlvl.png"), Sprite::createWithSpriteFrameName("options_soundlvl.png"),
        Sprite::createWithSpriteFrameName("options_soundlvl_03.png"),
        Sprite::createWithSpriteFrameName("options_soundlvl_03.png"));
    if (slider == nullptr)
        return nullptr;
    // The range is set before the value, so that a value such as 70 is placed on the scale of 0 to
    // 100.
    slider->setMinimumValue(0);
    slider->setMaximumValue(100);
    slider->setValue(value);
    slider->setAnchorPoint(engine::Vec2(0, 0.5f));
    slider->setPosition(position);
    // Registered after the first value, which is no move of the player's.
    slider->addTargetWithActionForControlEvents(this, callback, engine::extension::Control::VALUE_CHANGED);
    page->addChild(slider);
    return slider;
}

// Builds the main page from the current audio and log-in state. It stores the widgets in the
// members but does not attach the page; ShowPage does that.
engine::Node* OptionsPopup::FillWithMainContent()
{
    engine::Node* page = NewPage();
    AddHeader("Korvalle 2 ver " + DeviceInfo::GetShortAppVersion(), 545, page);
    AddHeader(text("mm_audio"), 230, page);

    const engine::Vec2 optionsAt(kCentreX, 420);
    if (KVButton* options =
            KVButton::create(2, "", text("mm_options"), [this](engine::Ref* sender) { OptionsCallback(sender); },
                             kButtonWidth))
    {
        options->setPosition(optionsAt);
        mpContentMenu->addChild(options);
    }
    if (SocialManager::isFacebookAllowed())
    {
        // The log-in state is read while the page is built, so the caption changes only when the
        // page is rebuilt, as FacebookCallback does after a log-in or log-out.
        const char* key = SocialManager::isLoggedInToFacebook() ? "mm_fb_logout" : "mm_fb_login";
        if (KVButton* facebook =
                KVButton::create(6, "", text(key), [this](engine::Ref* sender) { FacebookCallback(sender); }, kButtonWidth))
        {
            facebook->setPosition(optionsAt - engine::Vec2(0, 72));
            // White on this light teal reads only when outlined.
            for (engine::Label* label : {facebook->GetNormalLabel(), facebook->GetPressedLabel()})
                if (label != nullptr)
                    label->enableOutline(kLoginOutline, 2);
            mpContentMenu->addChild(facebook);
        }
    }

    // Without an audio manager both levels count as 0, so the sliders stand at the left and the
    // icons have the muted look.
    const AudioManager* audio = AudioManager::GetInstance();
    const float music = audio != nullptr ? audio->GetMusicVolume() : 0.0f;
    const float sound = audio != nullptr ? audio->GetSfxVolume() : 0.0f;
    const engine::Vec2 soundAt(325, 155);
    // The music row lies 70 below the sound row, at (325, 85). The icon buttons are anchored at
    // their right edge and placed 25 to the left of their slider, at x 300.
    const engine::Vec2 musicAt = soundAt - engine::Vec2(0, 70);
    // The cast turns a pointer to a method of this class into the control's general handler type.
    // That is valid because AddSlider registers this popup as the target.
    mpSoundSlider = AddSlider(soundAt, sound * 100,
                              static_cast<engine::extension::Control::Handler>(&OptionsPopup::SoundSliderCallback), page);
    mpMusicSlider = AddSlider(musicAt, music * 100,
                              static_cast<engine::extension::Control::Handler>(&OptionsPopup::MusicSliderCallback), page);

    mpMusicButton = KVButton::create(2, "options_music_icon.png", "",
                                     [this](engine::Ref* sender) { MusicButtonCallback(sender); }, 0);
    if (mpMusicButton != nullptr)
    {
        mpMusicButton->setAnchorPoint(engine::Vec2(1, 0.5f));
        mpMusicButton->setPosition(musicAt - engine::Vec2(25, 0));
        // Style 5 is the muted look and style 2 the normal one; SliderMoved and IconPressed use
        // the same pair.
        mpMusicButton->SetButtonStyle(music == 0.0f ? 5 : 2);
        mpContentMenu->addChild(mpMusicButton);
    }
    mpSoundButton = KVButton::create(2, "options_sound_icon.png", "",
                                     [this](engine::Ref* sender) { SoundButtonCallback(sender); }, 0);
    if (mpSoundButton != nullptr)
    {
        mpSoundButton->setAnchorPoint(engine::Vec2(1, 0.5f));
        mpSoundButton->setPosition(soundAt - engine::Vec2(25, 0));
        mpSoundButton->SetButtonStyle(sound == 0.0f ? 5 : 2);
        mpContentMenu->addChild(mpSoundButton);
    }
    return page;
}

// Builds the options page from the settings and the social state, and sets mpCloudToggle only if a
// cloud switch is shown. Like the main page, it is attached by ShowPage.
engine::Node* OptionsPopup::FillWithOptionsContent()
{
    engine::Node* page = NewPage();
    AddHeader(text("mm_language"), 545, page);
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    // Without a localisation manager the index is 0, so the button uses "mm_en".
    const int language = texts != nullptr ? texts->GetCurrentLanguage() : 0;
    const std::string languageKey = GetLanguageNameKey(language);
    // The foundation refuses a stored index outside the table.
    if (languageKey.empty())
        ENGINE_ASSERT(false);
    if (KVButton* button = KVButton::create(2, "", text(languageKey),
                                            [this](engine::Ref* sender) { LanguageCallback(sender); }, kButtonWidth))
    {
        button->setPosition(engine::Vec2(kCentreX, 470));
        mpContentMenu->addChild(button);
    }

    AddHeader(text("mm_notifications"), 406, page);
    const Settings* settings = Settings::GetInstance();
    // A notification is on only when its field is 1; 2, 0 or missing settings show the switch as
    // off. ToggleNotification follows the same rule.
    const auto on = [settings](int Settings::*field) { return settings != nullptr && settings->*field == 1; };
    AddSwitch("mm_notif1_2", engine::Vec2(118, 355), on(&Settings::meNotificationVillageBonusDrop),
              &OptionsPopup::VillageBonusDropToggleCallback, page);
    AddSwitch("mm_notif6_7", engine::Vec2(118, 310), on(&Settings::meNotificationXPBonus),
              &OptionsPopup::XPBonusToggleCallback, page);
    // Without a social service the gift row is left out and the two rows below it move up by 45:
    // the reminder from 220 to 265 and the daily reward from 175 to 220.
    const bool gifts = SocialManager::isAnySocialServiceAvailable();
    if (gifts)
        AddSwitch("mm_notif3", engine::Vec2(118, 265), on(&Settings::meNotificationGiftMessengerRegenerated),
                  &OptionsPopup::GiftMessengerToggleCallback, page);
    AddSwitch("mm_notif4", engine::Vec2(118, gifts ? 220 : 265), on(&Settings::meNotificationPlayReminder),
              &OptionsPopup::PlayReminderToggleCallback, page);
    AddSwitch("mm_notif5", engine::Vec2(118, gifts ? 175 : 220), on(&Settings::meNotificationDailyReward),
              &OptionsPopup::DailyRewardToggleCallback, page);

    const bool cloudChosen = settings != nullptr && settings->meSelectedSaveStorage == kCloudStorage;
    // This section and the Play Games one share the same place, with the header at 140 and the row
    // at 65. They cannot both appear, because cloudAvailable is false where Play Games is
    // supported.
    if (cloudAvailable())
    {
        AddHeader(text("mm_icloud"), 140, page);
        mpCloudToggle = AddSwitch("mm_icloud", engine::Vec2(118, 65), cloudChosen, &OptionsPopup::CloudToggleCallback, page);
    }
    if (SocialManager::IsPlayGamesSupported())
    {
        AddHeader(text("gpgs_googleplaygames"), 140, page);
        const bool signedIn = SocialManager::isLoggedInToPlayGames();
        // The cloud switch needs a signed-in player. Without one mpCloudToggle stays null, and
        // KeepStorage checks for that.
        if (signedIn)
            mpCloudToggle =
                AddSwitch("gpgs_cloudsave", engine::Vec2(118, 65), cloudChosen, &OptionsPopup::CloudToggleCallback, page);
        if (KVButton* button = KVButton::create(4, "", text(signedIn ? "gpgs_signout" : "gpgs_signin"),
                                                [this](engine::Ref* sender) { PlayGamesCallback(sender); }, kButtonWidth))
        {
            // When signed in, the button moves right to 835 * 0.68 = 567.8 to leave room for the
            // switch; otherwise it is centred at 417.5.
            button->setPosition(engine::Vec2(kWidth * (signedIn ? 0.68f : 0.5f), 65));
            mpContentMenu->addChild(button);
        }
    }
    return page;
}

void OptionsPopup::CloseCallback(engine::Ref*)
{
    if (KVScene* scene = GetScene())
        scene->ClosePopupOfType(kType);
}

void OptionsPopup::BackCallback(engine::Ref*)
{
    ClearContent();
    ShowPage(false);
}

void OptionsPopup::OptionsCallback(engine::Ref*)
{
    ClearContent();
    ShowPage(true);
}

// Static, and it compares the popup pointer without following it, so it can be called for a popup
// that has been destroyed. The token is checked first; the scene is then used, so it must still
// exist whenever the token does.
bool OptionsPopup::IsStillOpen(KVScene* scene, const std::weak_ptr<bool>& alive, const OptionsPopup* popup)
{
    // The token tells a popup that is gone (another may have its address now); the scene, which
    // outlives the prompts it shows, tells one that is closing.
    return !alive.expired() && scene != nullptr && scene->GetPopupOfType(kType) == popup;
}

// A logged-in player is logged out at once and the page rebuilt for the new caption. Otherwise a
// prompt is opened, and the rest happens in its answer.
void OptionsPopup::FacebookCallback(engine::Ref*)
{
    if (SocialManager::isLoggedInToFacebook())
    {
        SocialManager::getInstance()->logOutFromFacebook();
        ClearContent();
        ShowPage(false);
        return;
    }
    KVScene* scene = GetScene();
    if (scene == nullptr)
        return;
    auto* data = new LoginToFacebookPopupData(
        [this, scene, alive = std::weak_ptr<bool>(mpAlive)](bool success) {
            engine::log("OptionsPopup - Facebook login finished. success=%d", success ? 1 : 0);
            if (!IsStillOpen(scene, alive, this))
                return;
            // The page is rebuilt whether or not the log-in worked, since the main page reads the
            // log-in state again. ShowPage gives the new menu the current flag, and SetInteractive
            // then enables both menus if they were disabled.
            ClearContent();
            ShowPage(false);
            SetInteractive(true);
        },
        [] { engine::log("OptionsPopup - Facebook login canceled."); });
    // Refused only when the prompt cannot be made: the page stays as it is.
    if (!scene->TryToAddPopup(KVPopupTypeLoginToFacebook, data, true))
        engine::log("OptionsPopup::FacebookCallback - the log-in prompt could not be opened");
}

// Applies a slider move to the volume, the icon and the settings in memory. With the slider at 70
// the level is 0.7 and the icon has style 2; at 0 the icon has style 5. Nothing is saved here, so
// a drag does not write the settings at every step.
void OptionsPopup::SliderMoved(engine::Ref* sender, bool music)
{
    if (sender == nullptr || mbSettingSlider)
        return;
    const auto* slider = dynamic_cast<engine::extension::ControlSlider*>(sender);
    if (slider == nullptr)
        return;
    const float value = slider->getValue();
    const float level = value / 100;
    if (AudioManager* audio = AudioManager::GetInstance())
        music ? audio->SetMusicVolume(level) : audio->SetSfxVolume(level);
    if (KVButton* button = music ? mpMusicButton : mpSoundButton)
        button->SetButtonStyle(value != 0.0f ? 2 : 5);
    // The conditional picks the field itself, not a copy, so the assignment goes into the
    // settings.
    if (Settings* settings = Settings::GetInstance())
        (music ? settings->mfMusicLevel : settings->mfSfxLevel) = level;
}

void OptionsPopup::MusicSliderCallback(engine::Ref* sender, engine::extension::Control::EventType)
{
    SliderMoved(sender, true);
}

void OptionsPopup::SoundSliderCallback(engine::Ref* sender, engine::extension::Control::EventType)
{
    SliderMoved(sender, false);
}

// Mutes or restores one channel. With music on at 0.6, a press remembers 0.6, sets volume and
// slider to 0 and gives the icon style 5. A press while music is off brings 0.6 back, moves the
// slider to 60 and gives the icon style 2.
void OptionsPopup::IconPressed(bool music)
{
    AudioManager* audio = AudioManager::GetInstance();
    Settings* settings = Settings::GetInstance();
    if (audio == nullptr || settings == nullptr)
        return;
    // Read before the volume changes below, since the rest of the method depends on the state at
    // the time of the press.
    const bool wasOn = music ? audio->IsMusicEnabled() : audio->IsSfxEnabled();
    // References into the settings, so the code below serves both channels. The current level must
    // be copied to the remembered one before it is overwritten at the end.
    float& current = music ? settings->mfMusicLevel : settings->mfSfxLevel;
    float& remembered = music ? settings->mfOldMusicLevel : settings->mfOldSfxLevel;
    float level = 0.0f;
    if (wasOn)
        remembered = current;
    else
        level = remembered;
    music ? audio->SetMusicVolume(level) : audio->SetSfxVolume(level);
    if (engine::extension::ControlSlider* slider = music ? mpMusicSlider : mpSoundSlider)
    {
        // The flag covers just this one setValue call. Left set, it would make SliderMoved ignore
        // the player's own moves.
        mbSettingSlider = true;
        slider->setValue(level * 100);
        mbSettingSlider = false;
    }
    if (KVButton* button = music ? mpMusicButton : mpSoundButton)
        button->SetButtonStyle(wasOn ? 5 : 2);
    current = level;
    settings->Save();
}

void OptionsPopup::MusicButtonCallback(engine::Ref*)
{
    IconPressed(true);
}

void OptionsPopup::SoundButtonCallback(engine::Ref*)
{
    IconPressed(false);
}

// Steps to the next enabled language and rebuilds the options page. Labels keep the text they were
// made with, so the language must be set before the page is built again.
void OptionsPopup::LanguageCallback(engine::Ref*)
{
    if (LocalisationManager* texts = LocalisationManager::GetInstance())
        texts->SetLanguage(texts->GetNextEnabledLanguage());
    ClearContent();
    ShowPage(true);
}

// Flips a notification field in place between 1 (on) and 2 (off). Any other value, such as 0,
// becomes 1, which fits the page, where it was shown as off. The change is saved when the popup
// goes.
void OptionsPopup::ToggleNotification(int& field)
{
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(1, false, 0.0f, 1.0f);
    field = field == 1 ? 2 : 1;
}

// This and the four callbacks below differ only in the field they pass. Without settings there is
// no field to flip, so neither the sound nor a change happens.
void OptionsPopup::VillageBonusDropToggleCallback(engine::Ref*)
{
    if (Settings* settings = Settings::GetInstance())
        ToggleNotification(settings->meNotificationVillageBonusDrop);
}

void OptionsPopup::XPBonusToggleCallback(engine::Ref*)
{
    if (Settings* settings = Settings::GetInstance())
        ToggleNotification(settings->meNotificationXPBonus);
}

void OptionsPopup::GiftMessengerToggleCallback(engine::Ref*)
{
    if (Settings* settings = Settings::GetInstance())
        ToggleNotification(settings->meNotificationGiftMessengerRegenerated);
}

void OptionsPopup::PlayReminderToggleCallback(engine::Ref*)
{
    if (Settings* settings = Settings::GetInstance())
        ToggleNotification(settings->meNotificationPlayReminder);
}

void OptionsPopup::DailyRewardToggleCallback(engine::Ref*)
{
    if (Settings* settings = Settings::GetInstance())
        ToggleNotification(settings->meNotificationDailyReward);
}

// Ends a cloud question that changed nothing: the menus work again and the switch goes back to the
// stored choice. The argument is true when the cloud was, and so still is, the chosen storage.
void OptionsPopup::KeepStorage(bool wasOn)
{
    SetInteractive(true);
    if (mpCloudToggle != nullptr)
        mpCloudToggle->SetToggled(wasOn);
}

// Asks before the save storage changes. The popup is disabled while the question is open;
// declining, a cloud that has gone or a question that cannot be opened leads to KeepStorage, which
// enables it again.
void OptionsPopup::CloudToggleCallback(engine::Ref*)
{
    Settings* settings = Settings::GetInstance();
    KVScene* scene = GetScene();
    if (settings == nullptr || scene == nullptr)
        return;
    SetInteractive(false);
    // The direction comes from the stored choice and not from the switch: a stored 2 means that
    // the player is turning the cloud off.
    const bool turningOff = settings->meSelectedSaveStorage == kCloudStorage;
    const bool firstTimeOff = turningOff && !settings->mbCloudBeingTurnedOffBefore;
    const std::string suffix = turningOff ? "off" : "on";
    const bool playGames = SocialManager::IsPlayGamesSupported();
    // The text keys are put together from platform and direction. With Play Games, turning off
    // gives "gpgs_choose_storage_title_off" and the matching question key; the first time, the
    // text of "gpgs_off_t1" goes above the question with a blank line between.
    const std::string prefix = playGames ? "gpgs_" : "cloud_";
    const std::string title = text(prefix + "choose_storage_title_" + suffix);
    const std::string question = text(prefix + "choose_storage_question_" + suffix);
    const std::string body =
        firstTimeOff ? text(playGames ? "gpgs_off_t1" : "cloud_off_t1") + "\n\n" + question + "\n" : question;

    const std::weak_ptr<bool> alive = mpAlive;
    const auto choose = [this, scene, alive] {
        if (!IsStillOpen(scene, alive, this))
            return;
        // The cloud may have gone while the question was open; the storage then stays.
        if (!CloudSaveManager::IsCloudSupported() || !CloudSaveManager::GetInstance()->isCloudTurnedOnForApp())
        {
            engine::log("OptionsPopup::CloudToggleCallback - the cloud is no longer available, keeping the storage");
            KeepStorage(Settings::GetInstance()->meSelectedSaveStorage == kCloudStorage);
            if (KVScene* owner = GetScene())
                owner->ClosePopupOfType(KVPopupTypeConfirmation);
            return;
        }
        engine::log("toggling cloud!");
        // The flag is set whichever way the storage changes, so later questions leave out the
        // first-time paragraph. It is saved before the call that goes on to the main menu.
        if (Settings* shared = Settings::GetInstance())
        {
            shared->mbCloudBeingTurnedOffBefore = true;
            shared->Save();
        }
        CloudSaveManager::GetInstance()->toggleSaveSourceWithTransitionToMainMenu();
    };
    const auto keep = [this, scene, alive, turningOff] {
        if (!IsStillOpen(scene, alive, this))
            return;
        // The captured value is the state from when the question was asked, so the switch returns
        // to on if the player was about to turn the cloud off.
        KeepStorage(turningOff);
        if (KVScene* owner = GetScene())
            owner->ClosePopupOfType(KVPopupTypeConfirmation);
        engine::log("cloud toggling cancelled!");
    };
    const bool success = scene->TryToAddPopup(
        KVPopupTypeConfirmation, new ConfirmationPopupData(title, body, choose, keep, "", false, ""), true);
    if (!success)
    {
        // No question could be asked: nothing changes.
        engine::log("OptionsPopup::CloudToggleCallback - the storage question could not be opened");
        KeepStorage(turningOff);
    }
}

// Signs out directly or after a warning, with the same lambda for both ways. If the warning cannot
// be opened, the player stays signed in.
void OptionsPopup::SignOutOfPlayGames()
{
    KVScene* scene = GetScene();
    if (scene == nullptr)
        return;
    // The warning may be answered after this popup has gone: the player's choice still holds,
    // only the page is not rebuilt.
    const auto signOut = [this, scene, alive = std::weak_ptr<bool>(mpAlive)] {
        // Closing the warning and signing out need only the scene and the social manager, so they
        // come before the check on this popup. Only the rebuild below needs the popup itself.
        scene->ClosePopupOfType(KVPopupTypeGPGCloudWarning);
        if (SocialManager* social = SocialManager::getInstance())
            social->logOutFromPlayGames();
        if (!IsStillOpen(scene, alive, this))
        {
            engine::log("OptionsPopup::SignOutOfPlayGames - signed out after the options closed");
            return;
        }
        ClearContent();
        ShowPage(true);
    };
    const Settings* settings = Settings::GetInstance();
    // Without settings, or with the warnings turned off, there is nothing to ask and the sign-out
    // runs at once.
    if (settings == nullptr || !settings->mbShowGPGCloudWarnings)
    {
        signOut();
        return;
    }
    if (!scene->TryToAddPopup(
            KVPopupTypeGPGCloudWarning,
            new GPGCloudWarningPopupData(signOut, [scene] { scene->ClosePopupOfType(KVPopupTypeGPGCloudWarning); }),
            false))
        engine::log("OptionsPopup::SignOutOfPlayGames - the warning could not be opened; still signed in");
}

// Signs a signed-in player out through SignOutOfPlayGames and opens the sign-in prompt for the
// others.
void OptionsPopup::PlayGamesCallback(engine::Ref*)
{
    KVScene* scene = GetScene();
    if (scene == nullptr)
        return;
    if (SocialManager::isLoggedInToPlayGames())
    {
        SignOutOfPlayGames();
        return;
    }
    auto* data = new LoginToPlayGamesPopupData(
        [](bool success) {
            engine::log("loginCallback success=%d", success ? 1 : 0);
            if (success)
            {
                if (Settings* settings = Settings::GetInstance())
                {
                    settings->mbCloudBeingTurnedOffBefore = true;
                    settings->mbCloudLoginMessagePending = true;
                    settings->Save();
                    settings->meSelectedSaveStorage = 0;
                }
                CloudSaveManager::GetInstance()->toggleSaveSourceWithTransitionToMainMenu();
                return;
            }
            // The failure message goes to whichever scene is running now, which need not be the
            // one that opened the prompt. If that is not a KVScene, the cast gives null and no
            // message is shown.
            auto* running = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene());
            if (running == nullptr)
                return;
            running->TryToAddPopup(KVPopupTypeConfirmation,
                                   new ConfirmationPopupData(
                                       text("sq_warning"), text("gpgs_login_failed"),
                                       [running] { running->ClosePopupOfType(KVPopupTypeConfirmation); }, nullptr, "",
                                       true, ""),
                                   false);
        },
        [] { engine::log("OptionsPopup - PlayGames login canceled."); });
    if (!scene->TryToAddPopup(KVPopupTypeLoginToPlayGames, data, true))
        engine::log("OptionsPopup::PlayGamesCallback - the sign-in prompt could not be opened");
}
