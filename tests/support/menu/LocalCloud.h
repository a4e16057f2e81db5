#pragma once

#include "support/TempDir.h"

#include "platform/MainQueue.h"

#include <functional>
#include <memory>

class CloudDocuments;

namespace menusupport {

// The game's own cloud-document storage over a container directory of its own, put under the
// save container as in a started game with the storage the settings hold: signed in and
// reached, or signed in with the container out of reach. The look-up's answer is waited for
// here; `switched` counts the storage switches that go through the cloud transition. The save
// container goes with it.
class LocalCloud
{
public:
    explicit LocalCloud(bool reached, std::function<void()> switched = nullptr);
    ~LocalCloud();
    LocalCloud(const LocalCloud&) = delete;
    LocalCloud& operator=(const LocalCloud&) = delete;

    bool reached() const { return mbReached; }

private:
    testsupport::TempDir mContainer;
    engine::MainQueue mQueue;
    std::shared_ptr<CloudDocuments> mpDocuments;
    bool mbReached = false;
};

} // namespace menusupport
