#pragma once

// The developer menu. Stands in with its lifetime only.
// Its coming and going is recorded in the lifecycle log.
class DebugMenu
{
public:
    static void Create();
    static DebugMenu* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();

private:
    DebugMenu() = default;

    static DebugMenu* spInstance;
};
