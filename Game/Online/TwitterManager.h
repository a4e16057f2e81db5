#pragma once

// Sharing to the short-message network. Stands in with its lifetime only.
// Its coming and going is recorded in the lifecycle log.
class TwitterManager
{
public:
    static void Create();
    static TwitterManager* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void DestroyInstance();

private:
    TwitterManager() = default;

    static TwitterManager* spInstance;
};
