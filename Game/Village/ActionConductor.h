#pragma once

#include <functional>

class VillageDefinition;

// Runs the villages' scripted actions. Its coming and going is recorded in the lifecycle log.
class ActionConductor
{
public:
    using Handler = std::function<bool(int actionId, VillageDefinition* village, float first, float second)>;

    static void Create();
    static ActionConductor* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();

    // One scripted action for the village (null: none); answers whether it was handled.
    bool RunAction(int actionId, VillageDefinition* village, float first, float second);
    // The actions' own handlers come with the village logic; until then whoever sets this
    // answers (unset: nothing is handled).
    static Handler& ActionHandler();

private:
    ActionConductor() = default;

    static ActionConductor* spInstance;
};
