#pragma once

#include "UI/KVScene.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GameRuleset;
class MRWEvent;

// The village scene and the tutorial hooks through which scripts point at its elements. The
// hooks that wait for the banner queue show their pointer only once it is idle.
class VillageScene : public KVScene
{
public:
    void SetInteractive(bool) override {}
    void OnKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) override {}
    static VillageScene* create(VillageDefinition* village, std::int32_t first, std::int32_t second,
                                GameRuleset* ruleset);

    VillageDefinition* GetVillageDefinition() override;
    // Takes the event over: it waits until the enter transition has finished, then goes out.
    void SendOrQueueEvent(MRWEvent* event);
    void onEnterTransitionDidFinish() override;
    // The arguments the scene was created with.
    bool IsFromKingdom();
    std::int32_t GetPreviousSceneType();
    GameRuleset* GetCreationRuleset();
    // The events still waiting, oldest first.
    const std::vector<MRWEvent*>& GetQueuedEvents();
    // Holds the map's child nodes by tag (151 and 202 among them).
    engine::Node* GetVillageMap();

    // True when the touch ended on the entity, false when the scene changed first.
    void TutorialSuggestClickingOnEntity(std::int32_t entityId, std::function<void(bool)> callback);
    // Called when the entity was bought or placed, or when the scene changes.
    void TutorialSuggestBuyingEntity(std::int32_t entityId, std::function<void()> callback);
    // Called when the scene changes.
    void TutorialSuggestEnteringFields(std::function<void()> callback);
    void TutorialSuggestOpeningEnterSeaPopup();
    void TutorialSuggestOpeningPortalPopup();
    // With `removeWhenClosed` the pointer goes for good once the mine entry popup closes.
    void TutorialSuggestOpeningEnterMinePopup(bool removeWhenClosed);
    // Called when the shop switches to its resources mode; a scene change does not call it.
    void TutorialSuggestOpeningMarket(std::function<void()> callback);
    void TutorialSuggestOpeningLeaderboardsPopup();
    // Called on the first scroll, slot selection, cancelled build mode or scene change.
    void TutorialSuggestSwipe(std::function<void()> callback);

    bool HasMineButton();
    bool HasLeaderboardsButton();
    void SetCaravanAllowed(bool allowed);
    // `callback` may be empty.
    void CollectAllBonusDrops(std::function<void()> callback);
    bool ConstructNextBuilding(bool finish);
    void ConstructWholeVillage();
    // Leaves the debug menu out of the picture.
    std::string PrepareSceneScreenshot() override;
    void HideUI();
    void ShowUI();
    void Wipeout();

protected:
    VillageScene();
    ~VillageScene() override;
};
