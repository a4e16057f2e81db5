#pragma once

#include <vector>

class VillageDefinition;

// Runs the villages' scripted actions. Stands in with its lifetime only.
// Its coming and going is recorded in the lifecycle log.
class ActionConductor
{
public:
    static void Create();
    static ActionConductor* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();

    // Recorded in order until the scripted actions exist.
    struct RecordedAction
    {
        int miActionId;
        VillageDefinition* mpVillage;
        float mfFirst;
        float mfSecond;
    };
    void RunAction(int actionId, VillageDefinition* village, float first, float second);
    std::vector<RecordedAction> mvRecordedActions;

private:
    ActionConductor() = default;

    static ActionConductor* spInstance;
};
