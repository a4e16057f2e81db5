#include "actions/ActionManager.h"

#include "actions/Action.h"
#include "base/RefArray.h"
#include "scene/Node.h"

#include <vector>

namespace engine {

ActionManager::~ActionManager()
{
    removeAllActions();
}

void ActionManager::removeAllActions()
{
    // A released target may free others and their entries with them: every target is held
    // until all are removed.
    std::vector<Node*> targets;
    targets.reserve(_entries.size());
    for (const TargetEntry& entry : _entries)
    {
        entry.target->retain();
        targets.push_back(entry.target);
    }
    for (Node* target : targets)
        removeAllActionsFromTarget(target);
    for (Node* target : targets)
        target->release();
}

ActionManager::TargetEntry* ActionManager::findEntry(const Node* target) const
{
    auto found = _targets.find(target);
    return found == _targets.end() ? nullptr : &*found->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (action == nullptr || target == nullptr)
        return;

    TargetEntry* entry = findEntry(target);
    if (entry == nullptr)
    {
        _entries.emplace_back();
        auto it = std::prev(_entries.end());
        it->paused = paused;
        it->target = target;
        target->retain();
        _targets.emplace(target, it);
        entry = &*it;
    }

    reserveActionSlot(entry);
    refArrayAppendObject(entry->actions, action);
    action->startWithTarget(target);
}

void ActionManager::reserveActionSlot(TargetEntry* entry)
{
    if (entry->actions == nullptr)
        entry->actions = refArrayNew(4);
    else if (entry->actions->count == entry->actions->capacity)
        refArrayDoubleCapacity(entry->actions);
}

void ActionManager::removeActionAtIndex(long index, TargetEntry* entry)
{
    Ref* action = entry->actions->items[index];
    if (action == entry->currentAction && !entry->currentActionRetained)
    {
        // Removed during its own step: it must outlive that step.
        entry->currentAction->retain();
        entry->currentActionRetained = true;
    }

    refArrayRemoveObjectAtIndex(entry->actions, index, true);

    if (entry->actionIndex >= index)
        --entry->actionIndex;

    if (entry->actions->count == 0)
    {
        if (_currentTarget == entry)
            _currentTargetRemoved = true;
        else
            removeTargetEntry(entry);
    }
}

void ActionManager::removeTargetEntry(TargetEntry* entry)
{
    refArrayFree(&entry->actions);
    Node* target = entry->target;
    auto found = _targets.find(target);
    EntryList::iterator it = found->second;
    _targets.erase(found);
    _entries.erase(it);
    target->release();
}

void ActionManager::removeAction(Action* action)
{
    if (action == nullptr)
        return;
    TargetEntry* entry = findEntry(action->getOwnerTarget());
    if (entry == nullptr)
        return;
    std::int64_t index = refArrayGetIndexOfObject(entry->actions, action);
    if (index != -1)
        removeActionAtIndex(static_cast<long>(index), entry);
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    TargetEntry* entry = findEntry(target);
    if (entry == nullptr)
        return;
    for (std::int64_t i = 0; i < entry->actions->count; ++i)
    {
        auto* action = static_cast<Action*>(entry->actions->items[i]);
        if (action->getTag() == tag && action->getOwnerTarget() == target)
        {
            removeActionAtIndex(static_cast<long>(i), entry);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    if (target == nullptr)
        return;
    TargetEntry* entry = findEntry(target);
    if (entry == nullptr)
        return;

    if (entry->currentAction != nullptr && !entry->currentActionRetained &&
        refArrayContainsObject(entry->actions, entry->currentAction))
    {
        entry->currentAction->retain();
        entry->currentActionRetained = true;
    }
    refArrayRemoveAllObjects(entry->actions);

    if (_currentTarget == entry)
        _currentTargetRemoved = true;
    else
        removeTargetEntry(entry);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    TargetEntry* entry = findEntry(target);
    if (entry == nullptr || entry->actions == nullptr)
        return nullptr;
    for (std::int64_t i = 0; i < entry->actions->count; ++i)
    {
        auto* action = static_cast<Action*>(entry->actions->items[i]);
        if (action->getTag() == tag)
            return action;
    }
    return nullptr;
}

long ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    TargetEntry* entry = findEntry(target);
    if (entry == nullptr || entry->actions == nullptr)
        return 0;
    return static_cast<long>(entry->actions->count);
}

void ActionManager::pauseTarget(Node* target)
{
    if (TargetEntry* entry = findEntry(target))
        entry->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (TargetEntry* entry = findEntry(target))
        entry->paused = false;
}

void ActionManager::update(float dt)
{
    for (auto it = _entries.begin(); it != _entries.end();)
    {
        TargetEntry* entry = &*it;
        _currentTarget = entry;
        _currentTargetRemoved = false;

        if (!entry->paused)
        {
            // The count is re-read each pass: actions added meanwhile run this frame too.
            for (entry->actionIndex = 0; entry->actionIndex < entry->actions->count;
                 ++entry->actionIndex)
            {
                entry->currentAction =
                    static_cast<Action*>(entry->actions->items[entry->actionIndex]);
                if (entry->currentAction == nullptr)
                    continue;

                entry->currentActionRetained = false;
                entry->currentAction->step(dt);

                if (entry->currentActionRetained)
                {
                    // It removed itself during its step; drop the reference that kept it.
                    entry->currentAction->release();
                }
                else if (entry->currentAction->isDone())
                {
                    entry->currentAction->stop();
                    Action* finished = entry->currentAction;
                    entry->currentAction = nullptr;
                    if (entry->currentActionRetained)
                        finished->release(); // its stop removed it already; drop the hold
                    else
                        removeAction(finished);
                }
                entry->currentAction = nullptr;
            }
        }

        ++it;
        if (_currentTargetRemoved && entry->actions->count == 0)
            removeTargetEntry(entry);
    }
    _currentTarget = nullptr;
}

} // namespace engine
