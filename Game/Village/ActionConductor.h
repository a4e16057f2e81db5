#pragma once

// Runs the villages' scripted actions. Stands in with its lifetime only.
// Its coming and going is recorded in the lifecycle log.
class ActionConductor
{
public:
    static void Create();
    static ActionConductor* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();

private:
    ActionConductor() = default;

    static ActionConductor* spInstance;
};
