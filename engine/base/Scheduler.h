#pragma once

#include "base/Ref.h"
#include "base/Timer.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

struct TimerTableEntry;
struct UpdateListEntry;
struct UpdateTableRecord;

// Makes things happen over time on the main thread: per-frame updates ordered by priority,
// timers per target, and functions handed over by other threads. Targets are plain addresses
// and are never retained. Everything but `performInMainThread` is for the main thread only.
class Scheduler : public Ref
{
public:
    // The action manager's priority: stepped before every other per-frame update.
    static constexpr int kPrioritySystem = INT_MIN;

    Scheduler();
    ~Scheduler() override;

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale; }

    // At most one per-frame update per target. Scheduling a target that already has one only
    // cancels a pending removal: the old callback, priority and paused flag stay.
    void scheduleFrameUpdate(ScheduleCallback callback, void* target, int priority, bool paused);
    // Calls `target->update(dt)` every frame.
    template <typename T>
    void scheduleUpdate(T* target, int priority, bool paused)
    {
        scheduleFrameUpdate([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    // Inside `update` the entry is only marked and goes after the timers.
    void unscheduleFrameUpdate(void* target);

    // Scheduling the same selector (or key) twice on a target only changes its interval.
    // A target whose timers are paused gets a paused timer, whatever `paused` says.
    void scheduleSelector(ScheduleSelector selector, Ref* target, float interval,
                          std::uint32_t repeat, float delay, bool paused);
    void scheduleSelectorForever(ScheduleSelector selector, Ref* target, float interval,
                                 bool paused);
    void scheduleKey(ScheduleCallback callback, void* target, float interval,
                     std::uint32_t repeat, float delay, bool paused, const std::string& key);
    void scheduleKeyForever(ScheduleCallback callback, void* target, float interval, bool paused,
                            const std::string& key);

    // Removing what is not scheduled does nothing.
    void unscheduleSelector(ScheduleSelector selector, Ref* target);
    void unscheduleKey(const std::string& key, void* target);
    // Every timer of the target and its per-frame update.
    void unscheduleAllForTarget(void* target);
    // Everything, the action manager's update included.
    void unscheduleAll();
    // Every timer, and the per-frame updates of at least `minPriority`.
    void unscheduleAllWithMinPriority(int minPriority);

    // Paused timers and updates keep their state and do not advance.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    bool isScheduled(const std::string& key, const void* target) const;
    bool isScheduled(ScheduleSelector selector, const Ref* target) const;
    // Whether the target still has its table entry of timers.
    bool hasTimerEntry(const void* target) const;

    // Any thread. The function runs on the main thread during the next update, after the timers.
    void performInMainThread(std::function<void()> function);

    // Called by the director once per drawn frame; `dt` in seconds, before the time scale.
    void update(float dt);

private:
    TimerTableEntry* findTimerEntry(const void* target) const;
    TimerTableEntry* timerEntryFor(void* target, bool paused);
    void addTimer(TimerTableEntry* entry, Timer* timer);
    void removeTimerAt(TimerTableEntry* entry, std::int64_t index);
    void removeTimerEntry(TimerTableEntry* entry);
    UpdateTableRecord* findUpdate(const void* target) const;
    void removeUpdateFromTable(UpdateTableRecord* record);

    void runFrameUpdates(float dt);
    void runTimers(float dt);
    void purgeRemovedUpdates();
    void runMainThreadQueue();

    float _timeScale = 1.0f;
    UpdateListEntry* _negativeUpdates = nullptr;
    UpdateListEntry* _zeroUpdates = nullptr;
    UpdateListEntry* _positiveUpdates = nullptr;
    UpdateTableRecord* _updateTable = nullptr;
    TimerTableEntry* _timerTable = nullptr;
    TimerTableEntry* _runningEntry = nullptr;
    bool _runningEntryEmptied = false;
    bool _updateLocked = false;
    std::vector<std::function<void()>> _mainThreadQueue;
    std::mutex _mainThreadQueueLock;
    // Lets an empty queue cost one load and no lock, without racing the writers.
    std::atomic<bool> _mainThreadQueuePending{false};
};

} // namespace engine
