#pragma once

// The tutorial's dialogs and steps. Stands in with its lifetime only.
// Its coming and going is recorded in the lifecycle log.
class TutorialManager
{
public:
    static void Create();
    static TutorialManager* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();

private:
    TutorialManager() = default;

    static TutorialManager* spInstance;
};
