#pragma once

#include "UI/KVScene.h"

#include "Foundation/TimeManager.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class EventListenerTouchOneByOne;
}
class KVPopup;
class LandLayer;

// The kingdom map: the land layer of land 1 under the two bars, the checks that follow the
// scene's arrival, the tutorial's hooks on the map, and the one way out (ChangeScene).
class KingdomScene : public KVScene
{
public:
    static KingdomScene* create();
    bool init() override;

    VillageDefinition* GetVillageDefinition() override { return nullptr; }
    void SetInteractive(bool interactive) override;
    void OnPopupShown(KVPopup* popup) override;
    bool CanShowNotificationType(int bannerType) override;
    std::string GetActiveVillageDesc() override;
    // Writes the decorated picture of the map (interface hidden, the kingdom's name on its
    // banner); the file name, or empty when no picture could be written.
    std::string PrepareSceneScreenshot() override;
    // While set, the picture's name ribbon no longer follows its banner.
    static bool sbScreenshotLabelFrozen;
    void OnKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;
    bool HandleBackButton() override;
    void onEnterTransitionDidFinishAfterAchievementCheck() override;
    int GetSceneMusicId() override;

    virtual bool IsInteractive() const { return mbInteractive; }
    // Called when the map stops taking touches.
    virtual void OnInteractionDisabled() {}

    // The time event of the experience bonus ends here; other kinds go on.
    bool OnTimeEvent(const TimeManager::TimeEvent& event);

    // Leaves the kingdom for the factory's scene: later requests are ignored.
    void ChangeScene(std::function<engine::Scene*()> factory);
    bool IsChangingScene() const { return static_cast<bool>(mPendingSceneFactory); }

    bool HasLandLayer();
    LandLayer* GetLandLayer() const { return mpLandLayer; }

    // Tutorial hooks.
    // `done` runs when a touch began and ended on the spot, or when the scene changes.
    void TutorialSuggestClickingOnSpot(std::int32_t spotId, std::function<void()> done);
    // `done` runs when the rating popup opens; a scene change does not call it.
    void TutorialSuggestBuyingCastle(std::int32_t value, std::function<void()> done);
    // `done` runs when the kingdom was renamed; a scene change does not call it.
    void TutorialSuggestChangingKingdomName(std::function<void()> done);
    void TutorialEnableCastleButton();
    void TutorialMoveCaravanToObstacle(std::int32_t obstacleIndex, std::function<void()> done);
    bool HasDecoration1();
    bool IsVillageSpoilerBubbleVisible();
    // The names the tutorial scripts call these by.
    bool HasCastle();
    void EnableCastlePurchase();
    void RunCaravanArrival(std::int32_t obstacleIndex, std::function<void()> done);

    int GetCastleTaxAmount();
    int GetCastleTaxInterval();

    // Debug menu.
    void HideUiForPhoto();
    void ShowUiAfterPhoto();
    void DebugBuildOrderedCastleEntity();
    void HideUI();
    void ShowUI();
    void TryToBuildNextCastle();

    // The spot suggestion's touch listener while one runs, else null.
    static engine::EventListenerTouchOneByOne* GetSpotSuggestionListener() { return sTouchListener; }

protected:
    KingdomScene();
    ~KingdomScene() override;

private:
    static engine::EventListenerTouchOneByOne* sTouchListener;
    static bool sTouchStartedOnSpot;

    bool mbInteractive = true;
    LandLayer* mpLandLayer = nullptr; // a child
    std::function<engine::Scene*()> mPendingSceneFactory;
    bool mbTimeCallbackAdded = false;
};
