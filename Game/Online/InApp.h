#pragma once

#include <functional>

// The in-app store. Stands in with the start-up steps only; its coming and going is recorded
// in the lifecycle log.
class InApp
{
public:
    static bool IsStoreSupported() { return true; }
    // Loads the products; the store is made by the first call.
    static void InitializeInApps(bool atStartUp, std::function<void()> callback);
    static InApp* GetInstance() { return spInstance; }
    // Recorded even when there is none.
    static void Destroy();

private:
    InApp() = default;

    static InApp* spInstance;
};
