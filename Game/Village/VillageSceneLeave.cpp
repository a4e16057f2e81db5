#include "Village/VillageScene.h"

#include "Config/VillageDefinition.h"
#include "UI/TopBar.h"

#include "core/Director.h"

void VillageScene::LeaveVillageAndGoToAnotherScene(std::function<engine::Scene*()> makeScene)
{
    // A second request while the first is under way is dropped.
    if (mfnNextSceneCallback || !makeScene)
        return;
    SetNotificationsAllowed(false);
    CloseAllPopups();
    stopAllActions();
    SetInteractive(false);
    if (TopBar* top = GetTopBar())
        top->setEnabled(false);
    mfnNextSceneCallback = std::move(makeScene);
    CollectAllBonusDrops([this] {
        if (mpVillageDefinition != nullptr)
            mpVillageDefinition->ClearBonusDrops();
        if (engine::Scene* next = mfnNextSceneCallback())
            engine::Director::getInstance()->replaceScene(next);
        if (mpVillageDefinition != nullptr)
            mpVillageDefinition->Save();
    });
}
