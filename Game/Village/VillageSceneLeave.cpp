#include "Village/VillageScene.h"

#include "Config/VillageDefinition.h"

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
    mfnNextSceneCallback = std::move(makeScene);
    CollectAllBonusDrops([this] {
        // The drops stay in the definition until collecting them credits them: they lie there
        // again on the next visit rather than being lost.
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
