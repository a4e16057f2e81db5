/*
 * Keeps timers that end at wall-clock seconds and tells registered owners when they do. A running
 * event sits in a map under its tag and in a queue sorted by end; Update takes due events off the
 * front, moves them to the finished map or queues repeating ones again, and then notifies. Times
 * are measured from miNow, the second read at the latest Update. Save writes both maps as JSON,
 * and Load refills the queue from the running events. Short delayed actions run apart from this,
 * on child nodes of a private host node.
 */
#include "Foundation/TimeManager.h"

#include "Foundation/CloudSaveManager.h"
#include "Foundation/JsonText.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/RemoveSelf.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "base/Scheduler.h"
#include "director/Director.h"
#include "scene/Node.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <set>
#include <vector>

TimeManager* TimeManager::mpSharedInstance = nullptr;

namespace {

// A function-local static is made on first use, so a clock can be set before the manager exists.
// While it is empty, GetCurrentTime uses the system's time.
TimeManager::Clock& clockSource()
{
    static TimeManager::Clock source;
    return source;
}

bool endThenTag(const TimeManager::TimeEvent& a, const TimeManager::TimeEvent& b)
{
    // The tag settles ties, so the order does not depend on when events were added: ends 50, 50
    // and 40 with tags 7, 3 and 9 come out as tags 9, 3, 7.
    return a.end != b.end ? a.end < b.end : a.tag < b.tag;
}

// The same order as a type, for the set in Update, where two events count as one when both end and
// tag match.
struct EndThenTag
{
    bool operator()(const TimeManager::TimeEvent& a, const TimeManager::TimeEvent& b) const { return endThenTag(a, b); }
};

rapidjson::Value eventToJson(const TimeManager::TimeEvent& event, rapidjson::Document::AllocatorType& allocator)
{
    // Signed fields go out as their two's-complement unsigned value.
    rapidjson::Value object(rapidjson::kObjectType);
    object.AddMember("tag", rapidjson::Value(event.tag), allocator);
    object.AddMember("start", rapidjson::Value(static_cast<std::uint64_t>(event.start)), allocator);
    object.AddMember("delta", rapidjson::Value(static_cast<std::uint64_t>(event.delta)), allocator);
    // An end of -1 is written as 18446744073709551615, and eventFromJson casts it back to -1.
    object.AddMember("end", rapidjson::Value(static_cast<std::uint64_t>(event.end)), allocator);
    object.AddMember("repeat", rapidjson::Value(event.repeat), allocator);
    return object;
}

// Leaves the output untouched on failure. IsUint64 also refuses negative and fractional numbers.
bool uint64Member(const rapidjson::Value& object, const char* name, std::uint64_t* out)
{
    const auto found = object.FindMember(name);
    if (found == object.MemberEnd() || !found->value.IsUint64())
        return false;
    *out = found->value.GetUint64();
    return true;
}

// Each field has to be present with the right type. On false the event may already hold the tag,
// so the caller has to drop it.
bool eventFromJson(const rapidjson::Value& object, TimeManager::TimeEvent* event)
{
    if (!object.IsObject())
        return false;
    std::uint64_t start = 0;
    std::uint64_t delta = 0;
    std::uint64_t end = 0;
    if (!uint64Member(object, "tag", &event->tag) || !uint64Member(object, "start", &start) ||
        !uint64Member(object, "delta", &delta) || !uint64Member(object, "end", &end))
        return false;
    const auto repeat = object.FindMember("repeat");
    if (repeat == object.MemberEnd() || !repeat->value.IsBool())
        return false;
    event->repeat = repeat->value.GetBool();
    event->start = static_cast<std::int64_t>(start);
    event->delta = static_cast<std::int64_t>(delta);
    event->end = static_cast<std::int64_t>(end);
    return true;
}

} // namespace

void TimeManager::Create()
{
    ENGINE_ASSERT(mpSharedInstance == nullptr);
    mpSharedInstance = new TimeManager();
    // After the pointer is set: owners asked from the first update may look the manager up.
    mpSharedInstance->Load();
    // No callback is registered yet, so events that end here are only recorded as finished; an
    // owner learns of them through the replay in addCallback.
    mpSharedInstance->Update(0.0f);
}

void TimeManager::Destroy()
{
    delete mpSharedInstance;
    mpSharedInstance = nullptr;
}

std::int64_t TimeManager::GetCurrentTime()
{
    const Clock& source = clockSource();
    return source ? source() : static_cast<std::int64_t>(std::time(nullptr));
}

void TimeManager::SetClock(Clock clock)
{
    clockSource() = std::move(clock);
}

TimeManager::TimeManager()
{
    // Set before any event can be added, because new events count from miNow and not from the
    // clock.
    miNow = GetCurrentTime();
    if (engine::Director* director = engine::Director::getInstance())
    {
        engine::Scheduler* scheduler = director->getScheduler();
        // Both scheduled lambdas hold this, so the destructor has to unschedule them. The second
        // one saves every 5 seconds, in memory only.
        scheduler->scheduleFrameUpdate([this](float dt) { Update(dt); }, this, 0, false);
        scheduler->scheduleKeyForever([this](float) { Save(true); }, this, 5.0f, false, "updateElapsedTime");
        mbScheduled = true;
    }
}

TimeManager::~TimeManager()
{
    engine::Director* director = engine::Director::getInstance();
    // Undoes only what the constructor scheduled, and only while the director and its scheduler
    // still exist.
    if (mbScheduled && director != nullptr && director->getScheduler() != nullptr)
    {
        director->getScheduler()->unscheduleFrameUpdate(this);
        director->getScheduler()->unscheduleKey("updateElapsedTime", this);
    }
    if (mpActionHost != nullptr)
    {
        // The host was entered by hand and belongs to no scene, so it is exited by hand too, and
        // release gives back the retain made when it was created. Removing the children with
        // cleanup stops delayed actions, whose lambdas hold this.
        mpActionHost->onExit();
        mpActionHost->removeAllChildrenWithCleanup(true);
        mpActionHost->release();
        mpActionHost = nullptr;
    }
    mmPendingActions.clear();
}

// With miNow at 1000, a delta of 90 gives an end of 1090. A delta of zero or less is due at the
// next Update.
void TimeManager::AddEventIn(std::int64_t delta, std::uint64_t tag, bool repeat)
{
    TimeEvent event;
    event.tag = tag;
    event.repeat = repeat;
    event.delta = delta;
    event.start = miNow;
    event.end = miNow + delta;
    addTimeEvent(event);
}

void TimeManager::AddEventAt(std::int64_t end, std::uint64_t tag)
{
    TimeEvent event;
    event.tag = tag;
    // Derived so that the event looks like one from AddEventIn: an end of 1090 at time 1000 gives
    // 90. The repeat flag keeps its default, so such an event runs once.
    event.delta = end - miNow;
    event.start = miNow;
    event.end = end;
    addTimeEvent(event);
}

// A tag may be queued only once, so a running event has to be removed or finished before its tag
// is used again. A finished record under the same tag stays as it is.
void TimeManager::addTimeEvent(const TimeEvent& event)
{
    const auto it = std::find_if(mqEvents.begin(), mqEvents.end(),
                                 [&event](const TimeEvent& queued) { return queued.tag == event.tag; });
    ENGINE_ASSERT(it == mqEvents.end());
    mmRunningEvents[event.tag] = event;
    mqEvents.push_back(event);
    sortQueue();
}

void TimeManager::sortQueue()
{
    std::sort(mqEvents.begin(), mqEvents.end(), endThenTag);
}

// Forgets the tag whether it is running or finished, without telling the callbacks. An unknown tag
// changes nothing.
void TimeManager::RemoveEvent(std::uint64_t tag)
{
    mmRunningEvents.erase(tag);
    mmFinishedEvents.erase(tag);
    mqEvents.erase(std::remove_if(mqEvents.begin(), mqEvents.end(),
                                  [tag](const TimeEvent& queued) { return queued.tag == tag; }),
                   mqEvents.end());
}

// Ends a running event early and tells the callbacks, whatever they return. A repeating event
// stops for good here, as it is not queued again.
void TimeManager::FinishEventNow(std::uint64_t tag)
{
    const auto running = mmRunningEvents.find(tag);
    if (running == mmRunningEvents.end())
        return;
    // A copy, because the map entry is erased below and notify still needs the event.
    const TimeEvent event = running->second;
    mmFinishedEvents.emplace(tag, event);
    mmRunningEvents.erase(running);
    // Its queue entry goes too, so the tag can be added again at once.
    mqEvents.erase(std::remove_if(mqEvents.begin(), mqEvents.end(),
                                  [tag](const TimeEvent& queued) { return queued.tag == tag; }),
                   mqEvents.end());
    notify(event, true, true);
}

// Measured from the latest Update, so the value does not move between two updates.
float TimeManager::GetTimeLeft(std::uint64_t tag) const
{
    const auto running = mmRunningEvents.find(tag);
    return running == mmRunningEvents.end() ? -1.0f : static_cast<float>(running->second.end - miNow);
}

std::int64_t TimeManager::GetEventEndTime(std::uint64_t tag) const
{
    const auto running = mmRunningEvents.find(tag);
    return running == mmRunningEvents.end() ? std::numeric_limits<std::int64_t>::min() : running->second.end;
}

void TimeManager::addCallback(const void* ownerKey, Callback callback, bool replayFinished)
{
    if (!callback)
        return;
    // A key that is already registered keeps its first callback, since emplace does not replace.
    // The replay below still goes to the callback passed in.
    const bool wasAdded = mmCallbacks.emplace(ownerKey, std::make_shared<Callback>(callback)).second;
    if (replayFinished)
    {
        // A copy: the callback may remove finished events while it is told about them.
        std::vector<TimeEvent> finished;
        finished.reserve(mmFinishedEvents.size());
        for (const auto& entry : mmFinishedEvents)
            finished.push_back(entry.second);
        // The result is ignored, as there is no other owner here to keep the event from.
        for (const TimeEvent& event : finished)
            callback(event, false);
    }
    engine::log("TimeManager::addCallback wasAdded: %s, listenersCount: %lu", wasAdded ? "TRUE" : "FALSE",
                static_cast<unsigned long>(mmCallbacks.size()));
}

void TimeManager::removeCallback(const void* ownerKey)
{
    const std::size_t removed = mmCallbacks.erase(ownerKey);
    if (engine::Director::getInstance() != nullptr)
        engine::log("TimeManager::removeCallback removedCount: %i, listenersLeft: %lu", static_cast<int>(removed),
                    static_cast<unsigned long>(mmCallbacks.size()));
}

void TimeManager::notify(const TimeEvent& event, bool finishedNow, bool everyOne)
{
    // The copy keeps a callback alive while it runs, even when it removes itself, and keeps the
    // loop valid when owners come or go.
    const std::map<const void*, std::shared_ptr<Callback>> walk = mmCallbacks;
    for (const auto& entry : walk)
    {
        const auto current = mmCallbacks.find(entry.first);
        // Comparing the pointers as well catches an owner that was removed and registered again
        // during the walk: its new callback was not there when the event was raised.
        if (current == mmCallbacks.end() || current->second != entry.second)
            continue;
        const bool consumed = (*entry.second)(event, finishedNow);
        if (consumed && !everyOne)
            return;
    }
}

void TimeManager::Update(float dt)
{
    miNow = GetCurrentTime();
    mdElapsedTime += dt;

    std::vector<TimeEvent> repeating;
    std::set<TimeEvent, EndThenTag> notifications;
    // The queue is sorted by end, so the first event still to come stops the loop. An event is due
    // within its own end second: end 100 at time 100 leaves 0.
    while (!mqEvents.empty() && mqEvents.front().end - miNow <= 0)
    {
        TimeEvent event = mqEvents.front();
        mqEvents.pop_front();
        const auto running = mmRunningEvents.find(event.tag);
        if (running == mmRunningEvents.end())
            break;
        if (event.repeat)
        {
            // The next end counts from now, so missed periods are not made up: delta 60, end 100
            // and time 350 give one notification and a new end of 410. The callbacks see that new
            // end.
            event.end = miNow + event.delta;
            running->second.end = event.end;
            // Held back until the loop is over. Put back at once, an event with a delta of zero
            // would be due again without end.
            repeating.push_back(event);
        }
        else
        {
            mmFinishedEvents.emplace(event.tag, event);
            mmRunningEvents.erase(running);
        }
        if (!mmCallbacks.empty())
            notifications.insert(event);
    }
    if (!repeating.empty())
    {
        mqEvents.insert(mqEvents.end(), repeating.begin(), repeating.end());
        sortQueue();
    }
    // Callbacks come last, when the maps and the queue are settled, because they may add, remove
    // or finish events themselves.
    for (const TimeEvent& event : notifications)
        notify(event, false, false);
}

SaveLoadOperationStatus TimeManager::Save(bool inMemoryOnly)
{
    rapidjson::Document document(rapidjson::kObjectType);
    rapidjson::Document::AllocatorType& allocator = document.GetAllocator();
    rapidjson::Value running(rapidjson::kArrayType);
    // The queue is not written, as Load rebuilds it by passing the running events to addTimeEvent.
    for (const auto& entry : mmRunningEvents)
        running.PushBack(eventToJson(entry.second, allocator), allocator);
    rapidjson::Value finished(rapidjson::kArrayType);
    for (const auto& entry : mmFinishedEvents)
        finished.PushBack(eventToJson(entry.second, allocator), allocator);
    // RapidJSON moves an added value into the document, so the two arrays are null after these
    // calls.
    document.AddMember("RunningEvents", running, allocator);
    document.AddMember("FinishedEvents", finished, allocator);
    document.AddMember("ElapsedTime", rapidjson::Value(mdElapsedTime), allocator);

    const std::string text = JsonToString(document, nullptr, true);
    // Timers save often, from within a frame: the container is written behind the main thread.
    CloudSaveManager* save = CloudSaveManager::GetInstance();
    if (inMemoryOnly)
        save->writeSave(kEntryName, text.c_str(), -1, true);
    else
        save->writeSaveInBackground(kEntryName, text.c_str(), -1);
    return SaveLoadOperationStatus::Success;
}

SaveLoadOperationStatus TimeManager::Load()
{
    const std::string text = CloudSaveManager::GetInstance()->readSave(kEntryName);
    // An entry that starts with a null byte counts as missing, since it would parse as an empty
    // text.
    if (text.empty() || text[0] == '\0')
        return SaveLoadOperationStatus::FileNotFound;
    // Parsing stops after the first complete value, so anything that follows it is ignored.
    rapidjson::Document document;
    // Iterative: a deeply nested entry cannot run the stack out.
    document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag>(text.c_str());
    if (document.HasParseError() || !document.IsObject())
        return SaveLoadOperationStatus::Failure;

    // A damaged event is left behind rather than stopping every later start.
    const auto loadEach = [&document](const char* member, const std::function<void(const TimeEvent&)>& add) {
        // A member that is missing or no array loads nothing, and the other members are still
        // read.
        const auto array = document.FindMember(member);
        if (array == document.MemberEnd() || !array->value.IsArray())
            return;
        int index = 0;
        for (const rapidjson::Value& element : array->value.GetArray())
        {
            TimeEvent event;
            if (eventFromJson(element, &event))
                add(event);
            else
                engine::log("TimeManager::Load skipping damaged event %d of %s", index, member);
            ++index;
        }
    };
    loadEach("RunningEvents", [this](const TimeEvent& event) {
        // Tested first because addTimeEvent asserts on a tag that is already queued. The first
        // entry wins.
        if (mmRunningEvents.count(event.tag) != 0)
        {
            engine::log("TimeManager::Load skipping repeated running tag %llu", static_cast<unsigned long long>(event.tag));
            return;
        }
        addTimeEvent(event);
    });
    // Finished events stay out of the queue, so Update does not end them a second time. The first
    // of a repeated tag is kept.
    loadEach("FinishedEvents", [this](const TimeEvent& event) { mmFinishedEvents.emplace(event.tag, event); });
    const auto elapsed = document.FindMember("ElapsedTime");
    if (elapsed != document.MemberEnd() && elapsed->value.IsNumber())
        mdElapsedTime = elapsed->value.GetDouble();
    return SaveLoadOperationStatus::Success;
}

void TimeManager::ScheduleNonPersistentAction(int id, float delay, std::function<void()> callback)
{
    if (mpActionHost == nullptr)
    {
        mpActionHost = engine::Node::create();
        mpActionHost->retain();
        // Entered without a scene, so that its children's actions run.
        mpActionHost->onEnter();
    }
    // There is one action per id: a new call drops the pending one and starts its own delay. With
    // an empty callback the call therefore only cancels.
    CancelNonPersistentAction(id);
    if (!callback)
        return;
    engine::Node* child = engine::Node::create();
    mpActionHost->addChild(child);
    // The id is erased before the callback runs, so the callback can schedule the same id again:
    // its new entry is not erased afterwards, and this node, whose sequence is still running, is
    // not cancelled under it.
    child->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([this, id, callback] {
                                                  mmPendingActions.erase(id);
                                                  callback();
                                              }),
                                              engine::RemoveSelf::create(true)));
    mmPendingActions[id] = child;
}

void TimeManager::CancelNonPersistentAction(int id)
{
    const auto pending = mmPendingActions.find(id);
    if (pending == mmPendingActions.end())
        return;
    // Cleanup stops the node's sequence, so the callback does not run. The map does not own the
    // node, so the pointer must not be used after this.
    pending->second->removeFromParentAndCleanup(true);
    mmPendingActions.erase(pending);
}
