#pragma once

#include "UI/KVScene.h"

#include <cstdint>
#include <functional>
#include <string>

// The kingdom map scene and its tutorial hooks.
class LandLayer;

class KingdomScene : public KVScene
{
public:
    void SetInteractive(bool) override {}
    void OnKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) override {}
    static KingdomScene* create();
    bool init() override;
    VillageDefinition* GetVillageDefinition() override { return nullptr; }

    bool HasLandLayer();
    bool HasCastle();
    void EnableCastlePurchase();
    // Called when the touch ended on the spot or when the scene changes.
    void TutorialSuggestClickingOnSpot(std::int32_t spotId, std::function<void()> callback);
    // Called when the castle popup has opened; a scene change does not call it.
    void TutorialSuggestBuyingCastle(std::int32_t castleId, std::function<void()> callback);
    // Called when the kingdom was renamed; a scene change does not call it.
    void TutorialSuggestChangingKingdomName(std::function<void()> callback);
    void RunCaravanArrival(std::int32_t caravanId, std::function<void()> callback);
    void TryToBuildNextCastle();
    // Leaves the debug menu out of the picture.
    std::string PrepareSceneScreenshot() override;
    void HideUI();
    void ShowUI();
    LandLayer* GetLandLayer() const { return mpLandLayer; }

protected:
    KingdomScene();
    ~KingdomScene() override;

    LandLayer* mpLandLayer = nullptr; // a child
};
