/*
 * Turns the steps that scripts share into calls on the tutorial manager and the scene, and finds
 * the scene those scripts act on. What follows a step is passed in as a callback and moved on to
 * the dialog, popup or action that will run it. The lookups ask the director anew on each call, so
 * a callback that runs late sees the scene of that moment.
 */
#include "Tutorial/TutorialSteps.h"

#include "Config/Config.h"
#include "Tutorial/TutorialManager.h"
#include "UI/KVScene.h"
#include "UI/MessagePopupData.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "director/Director.h"

#include <utility>

bool ShowTutorialDialog(TutorialManager& manager, std::int32_t dialogId, std::function<void()> next,
                        std::function<void()> nothingShown)
{
    const Config* config = Config::GetInstance();
    DialogDefinition* dialog = config != nullptr ? config->GetDialogDefinition(dialogId) : nullptr;
    // Returns before either callback is handed over, so neither `next` nor `nothingShown` runs for
    // an unknown id.
    if (dialog == nullptr)
    {
        engine::log("TutorialSteps: no dialog %d", dialogId);
        return false;
    }
    return manager.DisplayDialog(dialog, -1, true, std::move(next), std::move(nothingShown));
}

bool ShowTutorialMessagePopup(KVScene* scene, KVPopupType type, std::function<void()> pressed)
{
    if (scene == nullptr)
        return false;
    return scene->TryToAddPopup(type, new MessagePopupData(std::move(pressed)), true);
}

void RunOnNextFrame(KVScene* scene, std::function<void()> next)
{
    if (scene == nullptr)
        return;
    scene->runAction(engine::Sequence::create(engine::DelayTime::create(0.0f), engine::CallFunc::create(std::move(next))));
}

KVScene* RunningScene()
{
    engine::Director* director = engine::Director::getInstance();
    // The cast gives null when no scene runs or when the running one is no KVScene.
    return director == nullptr ? nullptr : dynamic_cast<KVScene*>(director->getRunningScene());
}

VillageScene* RunningVillageScene()
{
    KVScene* scene = RunningScene();
    const TutorialManagerHooks& hooks = TutorialManager::GetHooks();
    // The hook is tested first because it may be unbound, and calling it then would fail.
    return scene != nullptr && hooks.asVillageScene ? hooks.asVillageScene(scene) : nullptr;
}

KingdomScene* RunningKingdomScene()
{
    KVScene* scene = RunningScene();
    const TutorialManagerHooks& hooks = TutorialManager::GetHooks();
    return scene != nullptr && hooks.asKingdomScene ? hooks.asKingdomScene(scene) : nullptr;
}

BoardScene* RunningBoardScene()
{
    KVScene* scene = RunningScene();
    const TutorialManagerHooks& hooks = TutorialManager::GetHooks();
    return scene != nullptr && hooks.asBoardScene ? hooks.asBoardScene(scene) : nullptr;
}
