/*
 * Runs per-frame callbacks, per-target timers and queued functions, all from `update`. Per-frame
 * entries sit in three linked lists, for negative, zero and positive priorities, and a hash table
 * finds each by its target; timers sit in one array per target, behind a second table. Callbacks
 * may schedule and unschedule while these are walked, so removal is put off: per-frame entries are
 * marked and purged after the timers, and the target whose timers are running keeps its table
 * entry until its loop ends. The queue runs last, when neither restriction holds.
 */
#include "base/Scheduler.h"

#include "base/Macros.h"
#include "base/RefArray.h"
#include "base/TimerTargetCallback.h"
#include "base/TimerTargetSelector.h"

#include <uthash.h>
#include <utlist.h>

#include <utility>

namespace engine {

// Doubly linked; the head's `prev` points to the tail.
struct UpdateListEntry
{
    UpdateListEntry* prev = nullptr;
    UpdateListEntry* next = nullptr;
    ScheduleCallback callback;
    void* target = nullptr;
    int priority = 0;
    bool paused = false;
    bool removalPending = false;
};

// Leads from a target to its list entry without a walk. Record and entry are made and deleted
// together.
struct UpdateTableRecord
{
    UpdateListEntry** list = nullptr; // the head of the list that holds the entry
    UpdateListEntry* entry = nullptr;
    void* target = nullptr;
    UT_hash_handle hh;
};

// The timers of one target, plus the position of the loop in `runTimers`, kept here so that a
// removal during the loop can correct it.
struct TimerTableEntry
{
    RefArray* timers = nullptr;
    void* target = nullptr;
    // Has meaning only while this target's timers run; each run starts it at 0 again.
    int runningIndex = 0;
    Timer* runningTimer = nullptr;
    bool runningTimerKept = false; // the running timer was removed and is kept until it returns
    bool paused = false;
    UT_hash_handle hh;
};

namespace {

constexpr std::int64_t kFirstTimerCapacity = 10;
// Room set aside up front, not a limit on the queue.
constexpr std::size_t kMainThreadQueueCapacity = 30;

// Before the first entry of greater priority, so equal priorities keep their order.
void insertUpdateByPriority(UpdateListEntry*& list, UpdateListEntry* entry)
{
    for (UpdateListEntry* element = list; element != nullptr; element = element->next)
    {
        // With 1, 3, 3, 5 in the list, a new 3 passes both 3s and goes in front of the 5.
        if (element->priority > entry->priority)
        {
            DL_PREPEND_ELEM(list, element, entry);
            return;
        }
    }
    // Reached when the list is empty or holds no greater priority.
    DL_APPEND(list, entry);
}

bool sameSelector(const Timer* timer, ScheduleSelector selector)
{
    // Selector and keyed timers of a target share one array; the cast gives null for the other
    // kind, so they never match each other.
    auto* selectorTimer = dynamic_cast<const TimerTargetSelector*>(timer);
    return selectorTimer != nullptr && selectorTimer->getSelector() == selector;
}

bool sameKey(const Timer* timer, const std::string& key)
{
    auto* callbackTimer = dynamic_cast<const TimerTargetCallback*>(timer);
    return callbackTimer != nullptr && callbackTimer->getKey() == key;
}

template <typename Match>
std::int64_t findTimer(const TimerTableEntry* entry, Match&& match)
{
    // Accepting a null entry lets callers pass the result of `findTimerEntry` unchecked: an
    // unknown target simply has no match.
    if (entry == nullptr || entry->timers == nullptr)
        return -1;
    for (std::int64_t i = 0; i < entry->timers->count; ++i)
    {
        if (match(static_cast<const Timer*>(entry->timers->items[i])))
            return i;
    }
    return -1;
}

} // namespace

Scheduler::Scheduler()
{
    _mainThreadQueue.reserve(kMainThreadQueueCapacity);
}

Scheduler::~Scheduler()
{
    // The lowest possible priority, so no timer or per-frame update is left behind.
    unscheduleAllWithMinPriority(kPrioritySystem);
}

// ---- per-frame updates

void Scheduler::scheduleFrameUpdate(ScheduleCallback callback, void* target, int priority,
                                    bool paused)
{
    // The string literal is always true; it only puts its words into the printed condition.
    ENGINE_ASSERT(target != nullptr && "a per-frame update needs a target");
    if (UpdateTableRecord* record = findUpdate(target))
    {
        // A marked entry stays linked until the purge, so clearing the mark is enough to keep it.
        record->entry->removalPending = false;
        return;
    }

    auto* entry = new UpdateListEntry();
    entry->callback = std::move(callback);
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;

    auto* record = new UpdateTableRecord();
    record->entry = entry;
    record->target = target;
    if (priority == 0)
    {
        DL_APPEND(_zeroUpdates, entry);
        record->list = &_zeroUpdates;
    }
    else
    {
        record->list = priority < 0 ? &_negativeUpdates : &_positiveUpdates;
        insertUpdateByPriority(*record->list, entry);
    }
    // The table is keyed by the address stored in `record->target`, which must therefore be set
    // before this and not change after.
    HASH_ADD_PTR(_updateTable, target, record);
}

void Scheduler::unscheduleFrameUpdate(void* target)
{
    if (target == nullptr)
        return;
    UpdateTableRecord* record = findUpdate(target);
    if (record == nullptr)
        return;
    // During `update` a list walk may be standing on this entry or remember it as the next one,
    // and its callback may be the one running now; deleting it would pull both away.
    if (_updateLocked)
        record->entry->removalPending = true;
    else
        removeUpdateFromTable(record);
}

UpdateTableRecord* Scheduler::findUpdate(const void* target) const
{
    UpdateTableRecord* record = nullptr;
    // uthash wants the address of the key, and the key is itself a pointer.
    HASH_FIND_PTR(_updateTable, &target, record);
    return record;
}

void Scheduler::removeUpdateFromTable(UpdateTableRecord* record)
{
    // Goes through the pointer to the list head, since unlinking the first entry has to change the
    // head as well.
    DL_DELETE(*record->list, record->entry);
    delete record->entry;
    HASH_DEL(_updateTable, record);
    delete record;
}

// ---- timers

TimerTableEntry* Scheduler::findTimerEntry(const void* target) const
{
    TimerTableEntry* entry = nullptr;
    HASH_FIND_PTR(_timerTable, &target, entry);
    return entry;
}

// `paused` counts only for a new entry. Both callers add a timer next: `runTimers` reads `timers`
// on an entry that is not paused.
TimerTableEntry* Scheduler::timerEntryFor(void* target, bool paused)
{
    if (TimerTableEntry* entry = findTimerEntry(target))
        return entry;
    auto* entry = new TimerTableEntry();
    entry->target = target;
    entry->paused = paused;
    HASH_ADD_PTR(_timerTable, target, entry);
    return entry;
}

void Scheduler::addTimer(TimerTableEntry* entry, Timer* timer)
{
    if (entry->timers == nullptr)
        entry->timers = refArrayNew(kFirstTimerCapacity);
    else
        refArrayEnsureExtraCapacity(entry->timers, 1);
    // Appending raises the new timer's count from 1 to 2, and the release brings it back to 1.
    refArrayAppendObject(entry->timers, timer);
    timer->release(); // the array holds the only reference
}

void Scheduler::scheduleSelector(ScheduleSelector selector, Ref* target, float interval,
                                 std::uint32_t repeat, float delay, bool paused)
{
    ENGINE_ASSERT(selector != nullptr && target != nullptr && "a timer needs a target and a selector");
    TimerTableEntry* entry = timerEntryFor(target, paused);
    std::int64_t index = findTimer(entry, [&](const Timer* t) { return sameSelector(t, selector); });
    if (index >= 0)
    {
        static_cast<Timer*>(entry->timers->items[index])->setInterval(interval);
        return;
    }
    addTimer(entry, new TimerTargetSelector(this, target, selector, interval, repeat, delay));
}

void Scheduler::scheduleSelectorForever(ScheduleSelector selector, Ref* target, float interval,
                                        bool paused)
{
    scheduleSelector(selector, target, interval, kRepeatForever, 0.0f, paused);
}

void Scheduler::scheduleKey(ScheduleCallback callback, void* target, float interval,
                            std::uint32_t repeat, float delay, bool paused, const std::string& key)
{
    ENGINE_ASSERT(target != nullptr && !key.empty() && "a keyed timer needs a target and a key");
    TimerTableEntry* entry = timerEntryFor(target, paused);
    std::int64_t index = findTimer(entry, [&](const Timer* t) { return sameKey(t, key); });
    if (index >= 0)
    {
        static_cast<Timer*>(entry->timers->items[index])->setInterval(interval);
        return;
    }
    addTimer(entry, new TimerTargetCallback(this, target, std::move(callback), key, interval,
                                            repeat, delay));
}

void Scheduler::scheduleKeyForever(ScheduleCallback callback, void* target, float interval,
                                   bool paused, const std::string& key)
{
    scheduleKey(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::unscheduleSelector(ScheduleSelector selector, Ref* target)
{
    if (target == nullptr || selector == nullptr)
        return;
    TimerTableEntry* entry = findTimerEntry(target);
    std::int64_t index = findTimer(entry, [&](const Timer* t) { return sameSelector(t, selector); });
    if (index >= 0)
        removeTimerAt(entry, index);
}

void Scheduler::unscheduleKey(const std::string& key, void* target)
{
    if (target == nullptr || key.empty())
        return;
    TimerTableEntry* entry = findTimerEntry(target);
    std::int64_t index = findTimer(entry, [&](const Timer* t) { return sameKey(t, key); });
    if (index >= 0)
        removeTimerAt(entry, index); // may delete the timer that owns `key`: nothing reads it after
}

void Scheduler::removeTimerAt(TimerTableEntry* entry, std::int64_t index)
{
    Ref* timer = entry->timers->items[index];
    // A timer removed by its own function must outlive the call that removed it.
    if (timer == entry->runningTimer && !entry->runningTimerKept)
    {
        // One extra reference, given back by `runTimers` after the call returns. The count goes
        // from 1 to 2 here, to 1 when the array lets go, and to 0 there.
        timer->retain();
        entry->runningTimerKept = true;
    }
    refArrayRemoveObjectAtIndex(entry->timers, index, true);
    // The timer that moves into the freed place must not be skipped.
    if (entry->runningIndex >= index)
        --entry->runningIndex;

    if (entry->timers->count > 0)
        return;
    // `runTimers` still uses the running entry, so it only gets a flag and is deleted there after
    // its loop; other entries can go at once.
    if (entry == _runningEntry)
        _runningEntryEmptied = true;
    else
        removeTimerEntry(entry);
}

void Scheduler::removeTimerEntry(TimerTableEntry* entry)
{
    refArrayFree(&entry->timers);
    HASH_DEL(_timerTable, entry);
    delete entry;
}

void Scheduler::unscheduleAllForTarget(void* target)
{
    if (target == nullptr)
        return;
    if (TimerTableEntry* entry = findTimerEntry(target))
    {
        // The same protection as in `removeTimerAt`: emptying the array must not delete the timer
        // whose function is making this call.
        if (entry->runningTimer != nullptr && !entry->runningTimerKept &&
            refArrayContainsObject(entry->timers, entry->runningTimer))
        {
            entry->runningTimer->retain();
            entry->runningTimerKept = true;
        }
        refArrayRemoveAllObjects(entry->timers);
        if (entry == _runningEntry)
            _runningEntryEmptied = true;
        else
            removeTimerEntry(entry);
    }
    unscheduleFrameUpdate(target);
}

void Scheduler::unscheduleAll()
{
    unscheduleAllWithMinPriority(kPrioritySystem);
}

void Scheduler::unscheduleAllWithMinPriority(int minPriority)
{
    for (TimerTableEntry* entry = _timerTable; entry != nullptr;)
    {
        // Read first, because the call below may delete `entry`.
        auto* next = static_cast<TimerTableEntry*>(entry->hh.next);
        // This also drops the target's per-frame update, whatever its priority.
        unscheduleAllForTarget(entry->target);
        entry = next;
    }

    auto unscheduleFrom = [this](UpdateListEntry* list, auto&& wanted) {
        for (UpdateListEntry* element = list; element != nullptr;)
        {
            UpdateListEntry* next = element->next;
            if (wanted(element))
                unscheduleFrameUpdate(element->target);
            element = next;
        }
    };
    auto atLeast = [minPriority](const UpdateListEntry* e) { return e->priority >= minPriority; };
    // The sign of `minPriority` tells which lists can hold a match. With -5, negative entries from
    // -5 up go, and so do all zero and positive ones; with 1, only the positive list is searched.
    if (minPriority < 0)
        unscheduleFrom(_negativeUpdates, atLeast);
    if (minPriority <= 0)
        unscheduleFrom(_zeroUpdates, [](const UpdateListEntry*) { return true; });
    unscheduleFrom(_positiveUpdates, atLeast);
}

// Takes effect at once for a per-frame update not yet reached in this frame. Timers already being
// run for the target finish their round, since `runTimers` reads the flag once beforehand.
void Scheduler::pauseTarget(void* target)
{
    if (TimerTableEntry* entry = findTimerEntry(target))
        entry->paused = true;
    if (UpdateTableRecord* record = findUpdate(target))
        record->entry->paused = true;
}

void Scheduler::resumeTarget(void* target)
{
    if (TimerTableEntry* entry = findTimerEntry(target))
        entry->paused = false;
    if (UpdateTableRecord* record = findUpdate(target))
        record->entry->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const
{
    // Timers and the per-frame update carry separate flags; when the target has both, the timers'
    // flag decides.
    if (const TimerTableEntry* entry = findTimerEntry(target))
        return entry->paused;
    if (const UpdateTableRecord* record = findUpdate(target))
        return record->entry->paused;
    return false;
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    return findTimer(findTimerEntry(target), [&](const Timer* t) { return sameKey(t, key); }) >= 0;
}

bool Scheduler::isScheduled(ScheduleSelector selector, const Ref* target) const
{
    return findTimer(findTimerEntry(target),
                     [&](const Timer* t) { return sameSelector(t, selector); }) >= 0;
}

bool Scheduler::hasTimerEntry(const void* target) const
{
    // Stays true for a target that empties its own timers from a timer function, until `runTimers`
    // is done with it.
    return findTimerEntry(target) != nullptr;
}

// ---- main-thread queue

void Scheduler::performInMainThread(std::function<void()> function)
{
    std::lock_guard<std::mutex> lock(_mainThreadQueueLock);
    _mainThreadQueue.push_back(std::move(function));
    // Set under the lock, together with the push, so the flag cannot be cleared between the two
    // and leave a function waiting unnoticed.
    _mainThreadQueuePending.store(true, std::memory_order_release);
}

void Scheduler::runMainThreadQueue()
{
    // A function pushed just after this check waits for the next update.
    if (!_mainThreadQueuePending.load(std::memory_order_acquire))
        return;

    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_mainThreadQueueLock);
        functions.swap(_mainThreadQueue);
        // The swap left the queue with the storage of an empty vector, so the room is set aside
        // again.
        _mainThreadQueue.reserve(kMainThreadQueueCapacity);
        _mainThreadQueuePending.store(false, std::memory_order_release);
    }
    // Outside the lock, so a function may queue another one (it runs next frame).
    for (const std::function<void()>& function : functions)
        function();
}

// ---- frame

void Scheduler::update(float dt)
{
    _updateLocked = true;
    // Scales per-frame updates and timers alike: at 0.5, a frame of 0.02 seconds counts as 0.01.
    if (_timeScale != 1.0f)
        dt *= _timeScale;

    runFrameUpdates(dt);
    runTimers(dt);
    purgeRemovedUpdates();

    // Both are reset before the queue runs, so whatever its functions unschedule is removed
    // immediately.
    _updateLocked = false;
    _runningEntry = nullptr;

    runMainThreadQueue();
}

void Scheduler::runFrameUpdates(float dt)
{
    // Each head is read when its walk starts: earlier callbacks may have changed it.
    for (UpdateListEntry** list : {&_negativeUpdates, &_zeroUpdates, &_positiveUpdates})
    {
        // Entries are only marked for removal meanwhile, so the remembered next one stays valid.
        for (UpdateListEntry* entry = *list; entry != nullptr;)
        {
            // Taken before the callback: an entry appended by the last callback of a list waits
            // for the next frame, while one appended earlier in the walk is still reached.
            UpdateListEntry* next = entry->next;
            if (!entry->paused && !entry->removalPending)
                entry->callback(dt);
            entry = next;
        }
    }
}

void Scheduler::runTimers(float dt)
{
    for (TimerTableEntry* entry = _timerTable; entry != nullptr;)
    {
        _runningEntry = entry;
        _runningEntryEmptied = false;
        // A copy, so a function that pauses its own target does not keep an emptied entry from
        // being deleted below.
        const bool paused = entry->paused;
        const bool hadTimers = entry->timers != nullptr && entry->timers->count > 0;

        if (!paused)
        {
            // Count and index are read afresh: the functions may add or remove timers.
            for (entry->runningIndex = 0; entry->runningIndex < entry->timers->count;
                 ++entry->runningIndex)
            {
                // The array may have been reallocated by the previous function, so the item is
                // fetched through the entry each time. A timer added meanwhile goes to the end,
                // where this loop can still reach it in the same frame.
                entry->runningTimer = static_cast<Timer*>(entry->timers->items[entry->runningIndex]);
                entry->runningTimerKept = false;
                entry->runningTimer->update(dt);
                if (entry->runningTimerKept)
                    entry->runningTimer->release();
                entry->runningTimer = nullptr;
            }
        }

        // Read only after the timers have run, since their functions may delete the entry that
        // followed, and before `entry` itself may go.
        auto* next = static_cast<TimerTableEntry*>(entry->hh.next);
        // The count is checked again because a function may have emptied the entry and then
        // scheduled a new timer on it.
        if (!paused && hadTimers && _runningEntryEmptied && entry->timers->count == 0)
            removeTimerEntry(entry);
        entry = next;
    }
}

void Scheduler::purgeRemovedUpdates()
{
    for (UpdateListEntry** list : {&_negativeUpdates, &_zeroUpdates, &_positiveUpdates})
    {
        for (UpdateListEntry* entry = *list; entry != nullptr;)
        {
            UpdateListEntry* next = entry->next;
            // An entry scheduled again since it was marked has lost its mark and stays.
            if (entry->removalPending)
                removeUpdateFromTable(findUpdate(entry->target));
            entry = next;
        }
    }
}

} // namespace engine
