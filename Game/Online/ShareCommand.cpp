/*
 * Runs one picture share at a time through a single lazily made instance. Share passes the request
 * to Execute, which stores it, has the scene's picture written through a hook and hands the file
 * to the chosen network's manager. That manager's completion comes back through ShareCallback,
 * which restores the share button and then tells either the caller or the player. The hooks live
 * apart from the instance, so they outlast DestroyInstance.
 */
#include "Online/ShareCommand.h"

#include "Foundation/LifecycleLog.h"
#include "Foundation/LocalisationManager.h"
#include "Online/FacebookManager.h"
#include "Online/InstagramManager.h"
#include "Online/TwitterManager.h"

#include "base/Log.h"

#include <utility>

namespace marrowick {
namespace korvalle {
namespace social {

namespace {

// Made on first use, so hooks can be set before any share and whatever the order of static
// initialisation.
ShareCommandHooks& hooks()
{
    static ShareCommandHooks instance;
    return instance;
}

bool isGameSceneRunning()
{
    // An empty std::function throws when called, hence the test in front.
    return hooks().isGameSceneRunning && hooks().isGameSceneRunning();
}

} // namespace

ShareCommand* ShareCommand::spInstance = nullptr;

void ShareCommand::SetHooks(ShareCommandHooks value)
{
    hooks() = std::move(value);
}

const ShareCommandHooks& ShareCommand::GetHooks()
{
    return hooks();
}

void ShareCommand::Share(int service, std::function<void(bool)> onFinished, bool showResultPopup)
{
    if (spInstance == nullptr)
        spInstance = new ShareCommand();
    spInstance->Execute(service, std::move(onFinished), showResultPopup);
}

void ShareCommand::DestroyInstance()
{
    LifecycleLog::Record("ShareCommand::DestroyInstance");
    delete spInstance;
    spInstance = nullptr;
}

void ShareCommand::Execute(int service, std::function<void(bool)> onFinished, bool showResultPopup)
{
    // Comes before the request is stored, so a call refused here leaves a share still under way
    // with its own callback.
    if (!isGameSceneRunning())
    {
        if (onFinished)
            onFinished(false);
        return;
    }
    meService = service;
    mOnFinished = std::move(onFinished);
    mbShowResultPopup = showResultPopup;

    const std::string fileName = hooks().prepareSceneScreenshot ? hooks().prepareSceneScreenshot() : std::string();
    if (fileName.empty())
    {
        engine::log("ShareCommand::Execute: the scene has no picture to share");
        std::function<void(bool)> report = std::move(mOnFinished);
        // A moved-from std::function has no specified content, so it is emptied explicitly. Both
        // steps precede the call because the callback may start a new share, whose request must
        // not be wiped.
        mOnFinished = nullptr;
        if (report)
            report(false);
        return;
    }
    // Bound to the one instance, whichever it is when the service answers.
    const auto completion = [](bool success) {
        if (spInstance != nullptr)
            spInstance->ShareCallback(success);
    };
    switch (service)
    {
    case kFacebook:
        FacebookManager::GetInstance()->sharePhoto(fileName, completion);
        break;
    case kTwitter:
        TwitterManager::GetInstance()->sharePhoto(fileName, completion);
        break;
    case kInstagram:
        InstagramManager::GetInstance()->sharePhoto(fileName, completion);
        break;
    default:
        break;
    }
}

void ShareCommand::ShareCallback(bool success)
{
    if (!isGameSceneRunning())
        return;
    if (hooks().restoreShareButton)
        hooks().restoreShareButton();
    // Reported once: a later completion (of a share this one replaced) finds nobody to tell.
    std::function<void(bool)> report = std::move(mOnFinished);
    mOnFinished = nullptr;
    const bool showResult = mbShowResultPopup;
    // Cleared before the callback runs, for a share started inside it sets the flag anew. A second
    // completion then finds neither a callback nor the flag, and only the button is restored.
    mbShowResultPopup = false;
    if (report)
    {
        // The callback takes precedence: with one given, no message is shown even when the caller
        // asked for it.
        report(success);
        return;
    }
    if (showResult && hooks().showMessage)
        hooks().showMessage(LocalisationManager::Localised(success ? "share_success_h" : "share_failed_h"),
                            LocalisationManager::Localised(success ? "share_success_t" : "share_failed_t"),
                            LocalisationManager::Localised("ok_button"));
}

} // namespace social
} // namespace korvalle
} // namespace marrowick
