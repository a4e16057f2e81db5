#pragma once

#include "base/Ref.h"

#include <list>
#include <unordered_map>

namespace engine {

class Action;
class Node;
struct RefArray;

// Holds every running action, filed by target node, and steps them once per frame.
class ActionManager : public Ref
{
public:
    ActionManager() = default;
    ~ActionManager() override;

    // The action starts at once but is first stepped by the next `update`. A target that
    // already has actions keeps its paused state; `paused` only applies to a new target.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    // Removes at most one action: the earliest with this tag.
    void removeActionByTag(int tag, Node* target);
    // Removed actions are released, not stopped.
    void removeAllActionsFromTarget(Node* target);
    // Of every target, as the manager's end does; the targets it held are released.
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    // Paused actions count too.
    long getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct TargetEntry
    {
        RefArray* actions = nullptr; // each action retained
        Node* target = nullptr;      // retained: a node with actions stays alive
        long actionIndex = 0;
        Action* currentAction = nullptr;
        bool currentActionRetained = false;
        bool paused = false;
    };
    using EntryList = std::list<TargetEntry>;

    TargetEntry* findEntry(const Node* target) const;
    void removeActionAtIndex(long index, TargetEntry* entry);
    void removeTargetEntry(TargetEntry* entry);
    void reserveActionSlot(TargetEntry* entry);

    // The list keeps creation order across removals; the index finds an entry by node.
    EntryList _entries;
    std::unordered_map<const Node*, EntryList::iterator> _targets;
    TargetEntry* _currentTarget = nullptr;
    bool _currentTargetRemoved = false;
};

} // namespace engine
