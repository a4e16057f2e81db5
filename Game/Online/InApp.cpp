#include "Online/InApp.h"

#include "Foundation/LifecycleLog.h"

InApp* InApp::spInstance = nullptr;

void InApp::InitializeInApps(bool atStartUp, std::function<void()> callback)
{
    if (spInstance == nullptr)
        spInstance = new InApp();
    LifecycleLog::Record("InApp::InitializeInApps");
    if (callback)
        callback();
}

void InApp::Destroy()
{
    LifecycleLog::Record("InApp::Destroy");
    delete spInstance;
    spInstance = nullptr;
}
