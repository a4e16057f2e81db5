/*
 * Answers with the override while one is set, and otherwise builds a fresh profile from the screen
 * and the window on each call.
 */
#include "Foundation/DeviceProfile.h"

#include "director/Director.h"
#include "platform/Device.h"
#include "platform/GLView.h"

#include <memory>

namespace {

std::unique_ptr<DeviceProfile>& overrideProfile()
{
    static std::unique_ptr<DeviceProfile> profile;
    return profile;
}

} // namespace

DeviceProfile DeviceProfile::Current()
{
    if (overrideProfile())
        return *overrideProfile();
    DeviceProfile desktop;
    const engine::ScreenInfo screen = engine::queryScreen();
    if (screen.answersScale)
        desktop.scale = screen.scale;
    if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView())
    {
        // The scale has to be settled before this division: a frame 2048 wide at scale 2 gives
        // 1024.
        const engine::Size frame = view->getFrameSize();
        desktop.screenWidth = frame.width / desktop.scale;
        desktop.screenHeight = frame.height / desktop.scale;
    }
    return desktop;
}

void DeviceProfile::SetOverride(const DeviceProfile* profile)
{
    // Stores a copy, so the caller's profile need not outlive the call; null removes the override.
    overrideProfile() = profile != nullptr ? std::make_unique<DeviceProfile>(*profile) : nullptr;
}
