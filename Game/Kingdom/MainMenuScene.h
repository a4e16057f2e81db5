#pragma once

#include "Kingdom/MainMenuSceneHooks.h"
#include "UI/KVScene.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class ClippingNode;
class Label;
class Menu;
class MenuItemLabel;
class MenuItemSprite;
class ParticleSystem;
class Scene;
class Sprite;
}

namespace SamAnim {
class SamAnimNode;
struct SamAnimTransformation;
}

class MRWEventListenerFunctional;
class RibbonLabel;

// The title screen after the splash, and the screen the kingdom map goes back to. It runs the
// dynamic loading stages behind the loading popup, greets a new player (gender, message from the
// developers, intro) and starts play through goToGame. Main thread only.
class MainMenuScene : public KVScene
{
public:
    enum class State : std::int32_t
    {
        None = -1,
        Initialization = 0,
        DisplayingMenu = 1,
        PlayingIntro = 2,
    };

    enum SkipState : std::int32_t
    {
        Showing = 0,
        Hiding = 1,
        Shown = 2,
        Hidden = 3,
    };

    struct IntroSoundStruct
    {
        std::int32_t miSoundId;
        bool mbPlay;
        bool mbLoop;
        std::int32_t miFrame;
    };

    static constexpr int kMusicId = 7;
    static constexpr int kIntroMusicId = 9;
    // Played in the frame a new player leaves the menu in, which builds the next scene too.
    static constexpr int kFreshStartSound = 148;
    static constexpr float kIntroLength = 22.23f;
    static constexpr float kSkipHiddenAt = 22.0f;
    static constexpr int kNewPlayerRunes = 10;
    static constexpr int kNewPlayerGold = 500;

    static MainMenuScene* create(bool initialize);
    ~MainMenuScene() override;

    void onEnter() override;
    VillageDefinition* GetVillageDefinition() override { return nullptr; }
    void SetInteractive(bool interactive) override;
    void OnPopupHidden(KVPopup* popup) override;
    void OnPopupWillOpen(KVPopup* popup) override;
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;
    bool AreNotificationsAllowed() override { return false; }
    void OnKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;
    // The key is always taken: the menu has nothing to go back to.
    bool HandleBackButton() override { return true; }
    void onEnterTransitionDidFinishBeforeAchievementCheck() override;
    void onEnterTransitionDidFinishAfterAchievementCheck() override;
    int GetSceneMusicId() override { return kMusicId; }

    void startInitialization();
    void startDisplayingMenu();
    void startPlayingIntro();
    void showSkip();
    void hideSkip();
    void onSkipClicked();
    void scheduleIntroSounds();
    void ScheduleSingleSoundForIntro(IntroSoundStruct& sound, int frameOffset, float framesPerSecond);
    void goToGame();

    void onStartClicked();
    void onOptionsClicked();
    void onKingdomNameClicked();
    void onGPGSClicked();
    // The answer of the games-service log-in prompt.
    void OnPlayGamesLogin(bool success);
    void refreshTexts();
    // One scale for both items, so that the wider fits 152 points; never above 1.
    static float ItemScaleFor(float startWidth, float optionsWidth);
    void showSideButtons();
    void hideSideButtons();
    void createGameServiceButton();

    // The three sprite attachments of the menu animation; the list is null when the sprite was
    // not drawn. Points are the animation's, from its lower-left corner.
    void OnBannerDrawn(const std::vector<SamAnim::SamAnimTransformation>* drawn);
    void OnSignBoardsDrawn(const std::vector<SamAnim::SamAnimTransformation>* drawn);
    void OnLevelPlateDrawn(const std::vector<SamAnim::SamAnimTransformation>* drawn);

    // What goToGame would build for the profile as it stands, without changing scenes.
    static std::function<engine::Scene*()> ChooseSceneBuilder();
    // Starts decoding the sheets of the scene goToGame would build; true once they are in. Called
    // as the menu shows, so that they arrive over its frames, and again at play.
    static std::function<bool()> RequestNextSceneSheets();
    // Decodes the menu's own sheet off the main thread for a menu built later; true once it is
    // cached, so that building the menu decodes nothing.
    static std::function<bool()> RequestSheet();

    static void SetHooks(MainMenuSceneHooks hooks);
    static const MainMenuSceneHooks& GetHooks();

    State GetState() const { return meState; }
    SkipState GetSkipState() const { return meSkipState; }
    bool IsIntroRunning() const { return mbIntroRunning; }

    engine::Sprite* GetCloudsBackground() const { return mpCloudsBackground; }
    SamAnim::SamAnimNode* GetMenuAnimation() const { return mpMenuAnimation; }
    SamAnim::SamAnimNode* GetIntroAnimation() const { return mpIntroAnimation; }
    SamAnim::SamAnimNode* GetCurtainAnimation() const { return mpCurtainAnimation; }
    engine::Label* GetLevelLabel() const { return mpLevelLabel; }
    RibbonLabel* GetRibbonLabel() const { return mpRibbonLabel; }
    engine::Menu* GetMainMenu() const { return mpMainMenu; }
    engine::Label* GetStartLabel() const { return mpStartLabel; }
    engine::Label* GetOptionsLabel() const { return mpOptionsLabel; }
    engine::MenuItemLabel* GetStartItem() const { return mpStartItem; }
    engine::MenuItemLabel* GetOptionsItem() const { return mpOptionsItem; }
    engine::Label* GetSkipLabel() const { return mpSkipLabel; }
    engine::MenuItemLabel* GetSkipItem() const { return mpSkipItem; }
    engine::Sprite* GetSkipSign() const { return mpSkipSign; }
    engine::ClippingNode* GetButtonsClip() const { return mpButtonsClip; }
    engine::MenuItemSprite* GetKingdomNameItem() const { return mpKingdomNameItem; }
    engine::Menu* GetKingdomNameMenu() const { return mpKingdomNameMenu; }
    engine::Menu* GetSideMenu() const { return mpSideMenu; }
    engine::MenuItemSprite* GetGameServiceItem() const { return mpGameServiceItem; }
    engine::ParticleSystem* GetSnowParticle() const { return mpSnowParticle; }
    // The ribbon text the intro shows last, empty before the first.
    const std::string& GetLastIntroText() const { return msLastIntroText; }

protected:
    MainMenuScene();
    bool init(bool initialize);

private:
    void buildSkipSign();
    // The menu animation's lower-left corner in the scene.
    engine::Vec2 MenuAnimationOrigin() const;
    // A point of the menu animation, taken from its lower-left corner, in the clip's space.
    engine::Vec2 ToButtonsClip(const engine::Vec2& animationPoint) const;
    void ShowIntroText(const std::string& key);
    // Without the menu animation.
    void PlaceWithoutAnimation();
    // The curtain closes, the clouds fade, then play starts and the intro is over for good.
    void CloseCurtainAndStart();
    void FadeCloudsThenGoToGame(bool clearFreshStart);

    State meState = State::None;
    bool mbInitializeOnEnter = false;
    engine::Sprite* mpCloudsBackground = nullptr;
    SamAnim::SamAnimNode* mpMenuAnimation = nullptr;
    SamAnim::SamAnimNode* mpIntroAnimation = nullptr;
    SamAnim::SamAnimNode* mpCurtainAnimation = nullptr;
    engine::Label* mpLevelLabel = nullptr;
    RibbonLabel* mpRibbonLabel = nullptr;
    engine::Menu* mpMainMenu = nullptr;
    engine::Label* mpStartLabel = nullptr;
    engine::Label* mpOptionsLabel = nullptr;
    engine::MenuItemLabel* mpStartItem = nullptr;
    engine::MenuItemLabel* mpOptionsItem = nullptr;
    SkipState meSkipState = Hidden;
    engine::Label* mpSkipLabel = nullptr;
    engine::Menu* mpSkipMenu = nullptr;
    engine::MenuItemLabel* mpSkipItem = nullptr;
    engine::Sprite* mpSkipSign = nullptr;
    engine::ClippingNode* mpButtonsClip = nullptr;
    engine::MenuItemSprite* mpKingdomNameItem = nullptr;
    engine::Menu* mpKingdomNameMenu = nullptr;
    engine::Menu* mpSideMenu = nullptr;
    engine::MenuItemSprite* mpGameServiceItem = nullptr;
    engine::ParticleSystem* mpSnowParticle = nullptr;
    bool mbIntroRunning = false;
    // Set once the menu hands over to the intro or the game: a popup closing after that must not
    // give back the start item, whose second press would start them again.
    bool mbLeavingMenu = false;

    // The loading's waits for its popup, owned until they fire: a menu that goes first takes them along.
    MRWEventListenerFunctional* mpLoadingOpenedWait = nullptr;
    MRWEventListenerFunctional* mpLoadingClosedWait = nullptr;

    bool mbSheetAdded = false;
    bool mbIntroEnded = false;
    float mfSavedSfxVolume = 1.0f;
    std::string msLastIntroText;
};
