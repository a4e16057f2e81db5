#pragma once

// Sharing to the picture network. Stands in with its lifetime only.
// Its coming and going is recorded in the lifecycle log.
class InstagramManager
{
public:
    static void Create();
    static InstagramManager* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void DestroyInstance();

private:
    InstagramManager() = default;

    static InstagramManager* spInstance;
};
