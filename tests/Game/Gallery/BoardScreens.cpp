/*
 * Puts the first village's board on the gallery stage in modes 1, 2 and 3, one screen for each
 * mode. The screens share showBoard, which creates the managers, registers their teardown and then
 * builds the scene, so a missing village ends the screen early with the teardown already in place.
 */
#include "Gallery.h"

#include "BoardScene/BoardScene.h"
#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Foundation/TimeManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/CustomShaderManager.h"
#include "support/RunningScene.h"

#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"

namespace {

// A board of the first village as a player first sees it, with the managers play asks for; they
// go after the board has left the stage.
void showBoard(gallery::Screen& screen, int mode)
{
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/background.plist");
    CustomShaderManager::Create();
    TimeManager::Create();
    ChallengeManager::Create();
    AchievementManager::Create();
    TutorialManager::Create();
    screen.cleanUps.push_back([] {
        // An empty scene takes the stage and the pool is drained first, so that the board is let
        // go while its managers still exist. They are then destroyed in the reverse of the order
        // they were created in.
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        TutorialManager::Destroy();
        AchievementManager::Destroy();
        ChallengeManager::Destroy();
        TimeManager::Destroy();
        CustomShaderManager::Destroy();
    });
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    if (village == nullptr)
        return;
    village->GetGameRuleset()->ActivatePuzzleGroups();
    screen.show(BoardScene::create(mode, -1, village));
    screen.settle = 1.5f;
}

} // namespace

GALLERY_SCREEN("boards", "farm")
{
    showBoard(screen, 1);
}

GALLERY_SCREEN("boards", "mine")
{
    showBoard(screen, 2);
}

GALLERY_SCREEN("boards", "sea")
{
    showBoard(screen, 3);
}
