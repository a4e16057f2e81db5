#pragma once

#include "Online/ITwitter.h"

#include <memory>

class TwitterIOS;

// The short-message network's facade: forwards every call to the platform object it owns.
// One for the process, made on first use.
class TwitterManager : public ITwitter
{
public:
    static TwitterManager* GetInstance();
    // Recorded in the lifecycle log even when there is none, so the tear-down order can be read back.
    static void DestroyInstance();
    // Whether the platform offers the route at all: a compose sheet for the network.
    static bool IsSupported();

    void sharePhoto(const std::string& fileName, std::function<void(bool)> completion) override;

private:
    TwitterManager();
    ~TwitterManager() override;

    std::unique_ptr<TwitterIOS> mpPlatform;

    static TwitterManager* spInstance;
};
