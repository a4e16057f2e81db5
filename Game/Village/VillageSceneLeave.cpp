#include "Village/VillageScene.h"

#include "Config/VillageDefinition.h"
#include "UI/TopBar.h"

#include "core/Director.h"
#include "core/Log.h"
#include "scene/Scene.h"

#include <utility>

void VillageScene::LeaveVillageAndGoToAnotherScene(std::function<engine::Scene*()> makeScene)
{
    if (mfnNextSceneCallback || !makeScene)
        return;
    SetNotificationsAllowed(false);
    CloseAllPopups();
    stopAllActions();
    SetInteractive(false);
    mbTouchEnabled = false;
    if (TopBar* top = GetTopBar())
        top->setEnabled(false);
    mfnNextSceneCallback = std::move(makeScene);
    CollectAllBonusDrops([this] {
        // Each drop takes its record out of the definition once it is credited; one still in
        // flight keeps its record, so it lies there again on the next visit rather than being lost.
        VillageDefinition* village = GetVillageDefinition();
        engine::Scene* next = mfnNextSceneCallback();
        if (next == nullptr)
            engine::log("VillageScene::LeaveVillageAndGoToAnotherScene: no next scene; the village stays");
        else
            engine::Director::getInstance()->replaceScene(next);
        if (village != nullptr)
            village->Save();
    });
}
