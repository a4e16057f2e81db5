/*
 * Gives the share command its access to the running scene and registers the share popup; each hook
 * looks the scene up anew, so none keeps a stale one.
 */
#include "App/ShareWiring.h"

#include "Online/ShareCommand.h"
#include "Shop/SharePopup.h"
#include "UI/BottomMenuBar.h"
#include "UI/ConfirmationPopupData.h"
#include "UI/KVScene.h"

#include "director/Director.h"

#include <utility>

namespace {

// Null also when the running scene is not a KVScene, so every hook below tests the result before
// using it.
KVScene* runningGameScene()
{
    engine::Director* director = engine::Director::getInstance();
    return dynamic_cast<KVScene*>(director != nullptr ? director->getRunningScene() : nullptr);
}

} // namespace

void ShareWiring::Connect()
{
    using marrowick::korvalle::social::ShareCommand;
    using marrowick::korvalle::social::ShareCommandHooks;

    ShareCommandHooks hooks;
    hooks.isGameSceneRunning = [] { return runningGameScene() != nullptr; };
    // An empty path tells the command that there is no picture.
    hooks.prepareSceneScreenshot = [] {
        KVScene* scene = runningGameScene();
        return scene != nullptr ? scene->PrepareSceneScreenshot() : std::string();
    };
    hooks.restoreShareButton = [] {
        KVScene* scene = runningGameScene();
        if (BottomMenuBar* bar = scene != nullptr ? scene->GetBottomMenuBar() : nullptr)
            bar->RestoreShareButton();
    };
    hooks.showMessage = [](const std::string& header, const std::string& text, const std::string& button) {
        KVScene* scene = runningGameScene();
        if (scene == nullptr)
            return;
        // The scene outlives its popups, and a queued message is dropped with its scene.
        const auto close = [scene] { scene->ClosePopupOfType(KVPopupTypeConfirmation); };
        // Both callbacks are the same close, so either one dismisses the message. Without a
        // running scene the message is dropped, not kept for later.
        scene->TryToAddPopup(KVPopupTypeConfirmation,
                             new ConfirmationPopupData(header, text, close, close, button, false, ""), true);
    };
    ShareCommand::SetHooks(std::move(hooks));
    SharePopup::Register();
}
