#pragma once

#include "Online/IInstagram.h"

#include <memory>

class InstagramIOS;

// The picture network's facade: forwards every call to the platform object it owns. One for
// the process, made on first use.
class InstagramManager : public IInstagram
{
public:
    static InstagramManager* GetInstance();
    // Recorded in the lifecycle log even when there is none, so the tear-down order can be read back.
    static void DestroyInstance();
    // Whether the platform offers the route at all: a document sheet to hand the picture over.
    static bool IsSupported();

    bool isInstagramInstalled() override;
    void sharePhoto(const std::string& fileName, std::function<void(bool)> completion) override;

private:
    InstagramManager();
    ~InstagramManager() override;

    std::unique_ptr<InstagramIOS> mpPlatform;

    static InstagramManager* spInstance;
};
