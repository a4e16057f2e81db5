#pragma once

#include <functional>
#include <string>

namespace marrowick {
namespace korvalle {
namespace social {

// What a share asks of the running scene; the application connects it. Unset, no game scene runs.
struct ShareCommandHooks
{
    // Whether the running scene is one of the game's scenes.
    std::function<bool()> isGameSceneRunning;
    // Renders the running scene and writes its picture into the documents directory before it
    // returns; the file name, "" when the scene makes no picture or it could not be written.
    std::function<std::string()> prepareSceneScreenshot;
    // The share button of the running scene's bottom bar shown again, when there is a bar.
    std::function<void()> restoreShareButton;
    // Queues a one-button message (type 20) on the running scene; its button and its corner
    // close button close it.
    std::function<void(const std::string& header, const std::string& text, const std::string& button)> showMessage;
};

// Shares the running scene's picture to one network (1 the social network, 2 the short-message
// network, 3 the picture network) and reports the outcome to the caller, or in a message of its
// own when the caller asks for one instead. One for the process, made by the first share.
class ShareCommand
{
public:
    static constexpr int kFacebook = 1;
    static constexpr int kTwitter = 2;
    static constexpr int kInstagram = 3;

    static void SetHooks(ShareCommandHooks hooks);
    static const ShareCommandHooks& GetHooks();

    static void Share(int service, std::function<void(bool)> onFinished, bool showResultPopup);
    static ShareCommand* GetInstance() { return spInstance; }
    // Recorded in the lifecycle log even when there is none. A share still under way then
    // reports to nobody.
    static void DestroyInstance();

    // A share replaces the request of one still under way, whose outcome then reaches this
    // one's callback. `onFinished` is called at most once.
    void Execute(int service, std::function<void(bool)> onFinished, bool showResultPopup);
    // The service's completion.
    void ShareCallback(bool success);

    int GetService() const { return meService; }

private:
    ShareCommand() = default;

    int meService = 0;
    std::function<void(bool)> mOnFinished;
    bool mbShowResultPopup = false;

    static ShareCommand* spInstance;
};

} // namespace social
} // namespace korvalle
} // namespace marrowick
