#pragma once

#include "UI/KVPopupType.h"

#include "scene/Scene.h"

#include <string>

class KVPopup;
class PopupData;
class VillageDefinition;

// Base of every game scene, with its open popups and its queue of refused popup requests.
class KVScene : public engine::Scene
{
public:
    // The village scene's and the board scene's village; null in other scenes.
    virtual VillageDefinition* GetVillageDefinition();

    // The first open popup of the type, or null.
    KVPopup* GetPopupOfType(KVPopupType type);
    KVPopup* GetTopPopup();
    bool HasOpenPopups();
    bool HasQueuedPopups();
    bool IsPopupQueued(KVPopupType type);
    // Takes `data` over. True when the popup opened; a refused request is kept for later when
    // `queueIfRefused`, else dropped.
    bool TryToAddPopup(KVPopupType type, PopupData* data, bool queueIfRefused);
    // The running scene's popup when the running scene is a KVScene.
    static KVPopup* GetPopupOfTypeInRunningScene(KVPopupType type);

    // Either bar may be absent (null).
    engine::Node* GetTopBar() const;
    engine::Node* GetBottomMenuBar() const;
    // The file name of a fresh screenshot, empty when the scene has none.
    virtual std::string PrepareSceneScreenshot();

protected:
    KVScene();
    ~KVScene() override;
};
