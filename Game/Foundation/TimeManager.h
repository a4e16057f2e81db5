#pragma once

#include "Foundation/ISerializable.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {
class Node;
}

// The game's persistent timers. Each event has a 64-bit tag (kind in the low 32 bits, the
// owner's parameters above) and ends at a wall-clock second. Running events are saved as
// "timeManager.mrw"; those that ended while the game was closed finish at the first update.
// Short in-memory delayed actions run beside them and are never saved. Main thread only.
class TimeManager
{
public:
    struct TimeEvent
    {
        std::uint64_t tag = 0;
        bool repeat = false;
        std::int64_t delta = 0;
        std::int64_t start = 0;
        std::int64_t end = 0;
    };

    // Answers true to consume the event: owners with larger keys do not see it.
    using Callback = std::function<bool(const TimeEvent& event, bool finishedNow)>;
    using Clock = std::function<std::int64_t()>;

    static constexpr const char* kEntryName = "timeManager.mrw";

    static void Create();
    static TimeManager* GetInstance() { return mpSharedInstance; }
    static void Destroy();

    // Wall-clock seconds; tests replace the source (an empty one restores the system's).
    static std::int64_t GetCurrentTime();
    static void SetClock(Clock clock);

    void AddEventIn(std::int64_t delta, std::uint64_t tag, bool repeat);
    void AddEventAt(std::int64_t end, std::uint64_t tag);
    void addTimeEvent(const TimeEvent& event);
    void RemoveEvent(std::uint64_t tag);
    void FinishEventNow(std::uint64_t tag);

    bool IsEventRunning(std::uint64_t tag) const { return mmRunningEvents.count(tag) != 0; }
    bool IsEventFinished(std::uint64_t tag) const { return mmFinishedEvents.count(tag) != 0; }
    bool HasEvent(std::uint64_t tag) const { return IsEventRunning(tag) || IsEventFinished(tag); }
    // -1 when the tag is not running.
    float GetTimeLeft(std::uint64_t tag) const;
    // The smallest int64 when the tag is not running.
    std::int64_t GetEventEndTime(std::uint64_t tag) const;

    void addCallback(const void* ownerKey, Callback callback, bool replayFinished);
    void removeCallback(const void* ownerKey);

    void Update(float dt);

    SaveLoadOperationStatus Save(bool inMemoryOnly);
    SaveLoadOperationStatus Load();

    void ScheduleNonPersistentAction(int id, float delay, std::function<void()> callback);
    void CancelNonPersistentAction(int id);

    double GetElapsedTime() const { return mdElapsedTime; }
    std::size_t GetQueuedCount() const { return mqEvents.size(); }

private:
    TimeManager();
    ~TimeManager();
    TimeManager(const TimeManager&) = delete;
    TimeManager& operator=(const TimeManager&) = delete;

    void sortQueue();
    // Calls the callbacks registered now, in key order, skipping any removed meanwhile; stops
    // at the first that consumes unless `everyOne`.
    void notify(const TimeEvent& event, bool finishedNow, bool everyOne);

    static TimeManager* mpSharedInstance;

    std::unordered_map<std::uint64_t, TimeEvent> mmRunningEvents;
    std::unordered_map<std::uint64_t, TimeEvent> mmFinishedEvents;
    std::deque<TimeEvent> mqEvents;
    // Shared, so that a walk over a copy can tell a removed callback from one still there.
    std::map<const void*, std::shared_ptr<Callback>> mmCallbacks;
    std::int64_t miNow = 0;
    double mdElapsedTime = 0.0;
    std::map<int, engine::Node*> mmPendingActions;
    engine::Node* mpActionHost = nullptr; // retained
    bool mbScheduled = false;
};
