#pragma once

#include "Foundation/MRWEventListener.h"

class MRWEvent;
class VillageDefinition;

// Performs the scripted actions that concern the whole game (profile, challenges, dialogs,
// quests) and hands every other one to the village it belongs to. Also keeps the profile in
// step with the friends' data, finished research and the experience bonus's reminders.
// One instance, made on first use and kept until the application goes down.
class ActionConductor : public MRWEventListener
{
public:
    static ActionConductor* GetInstance();
    // Start-up: makes the instance and has it listen on the hub of the moment, which the
    // dynamic clean-up replaces. Safe to call again.
    static void Create();
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();

    // `village` may be null: then the actions the conductor does not know are dropped.
    void RunAction(int actionId, VillageDefinition* village, float parameter1, float parameter2);

    // Never consumes.
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

private:
    ActionConductor();
    ~ActionConductor() override;
    ActionConductor(const ActionConductor&) = delete;
    ActionConductor& operator=(const ActionConductor&) = delete;

    // False for the ids that belong to the village.
    bool RunOwnAction(int actionId, float parameter1, float parameter2);
    // False when the entity is neither a worker nor a tool.
    bool UnlockEntity(int entityId);
    void OnFriendsDataRefreshed(const MRWEvent& event);
    void OnPuzzleResearched(const MRWEvent& event);
    void OnXPBonusAdded();

    static ActionConductor* spInstance;
};
