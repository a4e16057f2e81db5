/*
 * Runs the cloud storage against a local directory and blocks in the constructor until the first
 * look-up answers or the wait runs out. The main queue is private, so its tasks run only when the
 * constructor drains it.
 */
#include "support/menu/LocalCloud.h"

#include "Foundation/CloudSaveImplementationApple.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/Settings.h"
#include "Foundation/platform/CloudDocuments.h"

#include <chrono>
#include <optional>
#include <thread>

namespace menusupport {

LocalCloud::LocalCloud(bool reached, std::function<void()> switched)
    : mpDocuments(std::make_shared<CloudDocuments>(mContainer.path()))
{
    mpDocuments->setIdentityToken("account-1");
    mpDocuments->setReachable(reached);
    // The storage's state is class-wide: the old container goes before the new one is made.
    CloudSaveManager::DestroyInstance();
    // The implementation keeps the address of mQueue, so the manager must be destroyed before this
    // object's members.
    CloudSaveManager::CreateInstance(std::make_unique<CloudSaveImplementationApple>(mpDocuments, &mQueue));
    CloudSaveHooks hooks;
    hooks.isSaveInitialized = [] { return true; };
    hooks.isStaticConfigInitialized = [] { return true; };
    hooks.getSelectedSaveStorage = [] {
        const Settings* settings = Settings::GetInstance();
        return settings != nullptr ? settings->meSelectedSaveStorage : 1;
    };
    // The scene factory is dropped: a switch is reported but no scene is replaced.
    hooks.replaceSceneWithClouds = [switched](std::function<engine::Scene*()>) {
        if (switched)
            switched();
    };
    CloudSaveManager::GetInstance()->setHooks(std::move(hooks));

    std::optional<bool> answer;
    CloudSaveManager::GetInstance()->authenticateCloud([&answer](bool found) { answer = found; });
    // At most 500 waits of 10 ms, about five seconds; no answer by then counts as not reached.
    for (int wait = 0; wait < 500 && !answer.has_value(); ++wait)
    {
        mQueue.waitForTask(std::chrono::milliseconds(10));
        mQueue.drain();
    }
    mbReached = answer.value_or(false);
}

LocalCloud::~LocalCloud()
{
    // Gives running look-ups at least two seconds to end before the storage goes.
    for (int wait = 0; wait < 2000 && CloudSaveImplementationApple::runningLookUps() > 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CloudSaveManager::DestroyInstance();
}

} // namespace menusupport
