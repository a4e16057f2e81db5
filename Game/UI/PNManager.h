#pragma once

// The queue of banners and dialogs. Stands in with its lifetime only.
// Its coming and going is recorded in the lifecycle log.
class PNManager
{
public:
    static void Create();
    static PNManager* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();

private:
    PNManager() = default;

    static PNManager* spInstance;
};
