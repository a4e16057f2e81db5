#pragma once

#include "Foundation/MRWEventListener.h"
#include "UI/KVPopup.h"

#include "extension/Control.h"

#include <memory>
#include <string>

namespace engine {
class Label;
class Menu;
class MenuItemSprite;
class Node;
namespace extension {
class ControlSlider;
}
}

class KVButton;
class MRWToggle;

// The settings dialog (popup type 24), drawn as an open book with two pages that replace each
// other: the main page (version, music and sound, the options button, the social log-in) and the
// options page (language, notification switches, cloud save). Every change takes effect at once;
// the settings are written when the popup goes (and at once by the mute buttons and the cloud
// choice).
class OptionsPopup : public KVPopup, public MRWEventListener
{
public:
    static constexpr KVPopupType kType = KVPopupTypeOptions;
    static constexpr float kWidth = 835.0f;
    static constexpr float kHeight = 590.0f;

    static OptionsPopup* create(KVScene* scene);
    // Gives the popup factory the creation function.
    static void Register();
    // The key of the language's name on the language button; empty outside 0 to 9.
    static std::string GetLanguageNameKey(int language);

    ~OptionsPopup() override;

    bool HandleEvent(const MRWEvent&) override { return false; }
    void RegisterEvents() override {}
    void SetInteractive(bool interactive) override;

    engine::Node* FillWithMainContent();
    engine::Node* FillWithOptionsContent();
    void ClearContent();
    void AddHeaderDecorations(engine::Label* header, engine::Node* page);

    void CloseCallback(engine::Ref* sender);
    void BackCallback(engine::Ref* sender);
    void OptionsCallback(engine::Ref* sender);
    void FacebookCallback(engine::Ref* sender);
    void MusicButtonCallback(engine::Ref* sender);
    void SoundButtonCallback(engine::Ref* sender);
    void MusicSliderCallback(engine::Ref* sender, engine::extension::Control::EventType event);
    void SoundSliderCallback(engine::Ref* sender, engine::extension::Control::EventType event);
    void LanguageCallback(engine::Ref* sender);
    void VillageBonusDropToggleCallback(engine::Ref* sender);
    void XPBonusToggleCallback(engine::Ref* sender);
    void GiftMessengerToggleCallback(engine::Ref* sender);
    void PlayReminderToggleCallback(engine::Ref* sender);
    void DailyRewardToggleCallback(engine::Ref* sender);
    void CloudToggleCallback(engine::Ref* sender);
    void PlayGamesCallback(engine::Ref* sender);
    // The signed-in player's sign-out: after the cloud warning when the settings ask for it.
    void SignOutOfPlayGames();

    engine::Menu* GetPopupMenu() const { return mpPopupMenu; }
    MRWToggle* GetCloudToggle() const { return mpCloudToggle; }
    engine::Node* GetContent() const { return mpContent; }
    KVButton* GetMusicButton() const { return mpMusicButton; }
    KVButton* GetSoundButton() const { return mpSoundButton; }
    engine::MenuItemSprite* GetBackButton() const { return mpBackButton; }
    engine::extension::ControlSlider* GetSoundSlider() const { return mpSoundSlider; }
    engine::extension::ControlSlider* GetMusicSlider() const { return mpMusicSlider; }
    engine::Menu* GetContentMenu() const { return mpContentMenu; }
    bool IsInteractive() const { return mbInteractive; }
    bool IsShowingOptionsPage() const { return mbOptionsPage; }

private:
    explicit OptionsPopup(KVScene* scene) : KVPopup(scene, kType) {}

    bool init() override;
    void ShowPage(bool options);
    engine::Node* NewPage();
    engine::Label* AddHeader(const std::string& text, float y, engine::Node* page);
    MRWToggle* AddSwitch(const std::string& labelKey, const engine::Vec2& position, bool on,
                         void (OptionsPopup::*callback)(engine::Ref*), engine::Node* page);
    engine::extension::ControlSlider* AddSlider(const engine::Vec2& position, float value,
                                                engine::extension::Control::Handler callback, engine::Node* page);
    void ToggleNotification(int& field);
    // The slider or the icon button moved the volume of music (or of the sound effects).
    void SliderMoved(engine::Ref* sender, bool music);
    void IconPressed(bool music);
    // True while `popup`, whose token `alive` is, is still the open options popup of `scene`.
    static bool IsStillOpen(KVScene* scene, const std::weak_ptr<bool>& alive, const OptionsPopup* popup);
    void KeepStorage(bool wasOn);

    bool mbInteractive = false;
    engine::Menu* mpPopupMenu = nullptr;
    MRWToggle* mpCloudToggle = nullptr;
    engine::Node* mpContent = nullptr;
    KVButton* mpMusicButton = nullptr;
    KVButton* mpSoundButton = nullptr;
    engine::MenuItemSprite* mpBackButton = nullptr;
    engine::extension::ControlSlider* mpSoundSlider = nullptr;
    engine::extension::ControlSlider* mpMusicSlider = nullptr;
    engine::Menu* mpContentMenu = nullptr;
    bool mbOptionsPage = false;
    // Set while the popup itself moves a slider, so the slider's own callback stays out.
    bool mbSettingSlider = false;
    // Expires with the popup; the prompts' answers check it before they touch the popup.
    std::shared_ptr<bool> mpAlive = std::make_shared<bool>(true);
};
