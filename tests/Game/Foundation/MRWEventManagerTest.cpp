/*
 * Drives the event hub with small recording listeners and checks order of delivery, consumption,
 * ownership of sent events, one-shot waits, and changes made to the hub while it is dispatching.
 * The fixture makes a new hub for each test, and listeners append "name:type" to its log, so one
 * expected log states both who was called and in what order. Counted events and payloads report
 * from their destructors, which shows when the hub lets go of what it was sent. Listeners held as
 * locals die at the end of the test body, before TearDown destroys the hub.
 */
#include "Foundation/MRWEventManager.h"

#include "Foundation/IMRWEventData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventListenerFunctional.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The expected logs spell this number out, so "A:135" and the like must change together with it.
constexpr std::int32_t kType = 135;
constexpr std::int32_t kOtherType = 136;

using Log = std::vector<std::string>;

// Writes "name:type" for each event it sees; `onEvent`, when set, decides whether it consumes.
class RecordingListener : public MRWEventListener
{
public:
    // The log is kept by reference and must outlive the listener; the fixture's member does, since
    // test locals are destroyed first.
    RecordingListener(Log& log, std::string name, bool consumes = false)
        : mLog(log), msName(std::move(name)), mbConsumes(consumes)
    {
    }

    bool HandleEvent(const MRWEvent& event) override
    {
        // Logged before onEvent runs, so that entries made by an event sent from inside the
        // callback come after this one.
        mLog.push_back(msName + ":" + std::to_string(event.GetType()));
        return onEvent ? onEvent(event) : mbConsumes;
    }
    // Nothing to do here: each test registers its listeners by hand for the types it needs.
    void RegisterEvents() override {}

    std::function<bool(const MRWEvent&)> onEvent;

private:
    Log& mLog;
    std::string msName;
    bool mbConsumes;
};

// Counts destructions, not sends: 1 and 1 after a send mean that the event and its payload were
// each freed exactly once.
struct Counters
{
    int events = 0;
    int payloads = 0;
};

class CountedPayload : public IMRWEventData
{
public:
    explicit CountedPayload(Counters& counters) : mCounters(counters) {}
    ~CountedPayload() override { ++mCounters.payloads; }

private:
    Counters& mCounters;
};

class CountedEvent : public MRWEvent
{
public:
    // The payload goes to the base class as a raw pointer and is not deleted here, so the payload
    // count rises only when the event frees what it carries.
    CountedEvent(Counters& counters, std::int32_t type)
        : MRWEvent("counted", type, new CountedPayload(counters)), mCounters(counters)
    {
    }
    ~CountedEvent() override { ++mCounters.events; }

private:
    Counters& mCounters;
};

// Tests may destroy the hub themselves: TearDown then calls Destroy with no hub left, which has to
// be harmless.
class MRWEventManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { MRWEventManager::Create(); }
    void TearDown() override { MRWEventManager::Destroy(); }

    static bool send(std::int32_t type, const std::string& name = "test")
    {
        // The event must come from new, because the hub deletes it once the dispatch is over.
        return sendEvent(new MRWEvent(name, type));
    }

    Log mLog;
};

} // namespace

TEST_F(MRWEventManagerTest, DispatchFollowsRegistrationOrderAndStopsAtTheConsumer)
{
    // The listeners die at the end of each pass. The second pass relies on that having
    // unregistered them, since the hub is the same and its log must hold three entries only.
    for (bool middleConsumes : {true, false})
    {
        SCOPED_TRACE(middleConsumes ? "B consumes" : "nobody consumes");
        mLog.clear();
        RecordingListener a(mLog, "A");
        RecordingListener b(mLog, "B", middleConsumes);
        RecordingListener c(mLog, "C");
        for (MRWEventListener* listener : {static_cast<MRWEventListener*>(&a), static_cast<MRWEventListener*>(&b),
                                           static_cast<MRWEventListener*>(&c)})
            ASSERT_TRUE(registerForEvent(listener, kType));

        Counters counters;
        int destroyedDuringDispatch = -1;
        // Sampled while B is being called: 0 means that neither event nor payload was freed yet.
        // Starting at -1 tells a callback that never ran from that result.
        b.onEvent = [&](const MRWEvent&) {
            destroyedDuringDispatch = counters.events + counters.payloads;
            return middleConsumes;
        };
        // The answer is true in both passes, so it does not tell whether a listener consumed the
        // event.
        EXPECT_TRUE(sendEvent(new CountedEvent(counters, kType)));

        const Log expected = middleConsumes ? Log{"A:135", "B:135"} : Log{"A:135", "B:135", "C:135"};
        EXPECT_EQ(mLog, expected);
        EXPECT_EQ(destroyedDuringDispatch, 0);
        EXPECT_EQ(counters.events, 1);
        EXPECT_EQ(counters.payloads, 1);
    }
}

TEST_F(MRWEventManagerTest, EventWithoutListenersIsStillDestroyed)
{
    Counters counters;
    EXPECT_TRUE(sendEvent(new CountedEvent(counters, kType)));
    EXPECT_EQ(counters.events, 1);
    EXPECT_EQ(counters.payloads, 1);
}

TEST_F(MRWEventManagerTest, SecondAddOfOnePairIsRefusedAndOneRemoveEmptiesTheList)
{
    MRWEventManager* hub = MRWEventManager::GetInstance();
    RecordingListener a(mLog, "A");
    EXPECT_TRUE(hub->AddListener(&a, kType));
    // The refused add must leave the list as it was; a pair stored twice would log A twice for the
    // one send below.
    EXPECT_FALSE(hub->AddListener(&a, kType));

    send(kType);
    EXPECT_EQ(mLog, Log{"A:135"});

    hub->RemoveListener(&a, kType);
    send(kType);
    EXPECT_EQ(mLog, Log{"A:135"});
}

TEST_F(MRWEventManagerTest, RemoveFromAllAnswersWhetherAnyListShrank)
{
    MRWEventManager* hub = MRWEventManager::GetInstance();
    RecordingListener nowhere(mLog, "N");
    RecordingListener twice(mLog, "T");
    registerForEvent(&twice, kType);
    registerForEvent(&twice, kOtherType);

    EXPECT_FALSE(hub->RemoveListenerFromAll(&nowhere));
    // True because two lists lost the listener; the same call again answers false, as nothing is
    // left to remove.
    EXPECT_TRUE(hub->RemoveListenerFromAll(&twice));
    EXPECT_FALSE(hub->RemoveListenerFromAll(&twice));

    send(kType);
    send(kOtherType);
    EXPECT_TRUE(mLog.empty());
}

TEST_F(MRWEventManagerTest, RunOnEventWaitsUntilTheCallbackAgreesAndNeverConsumes)
{
    int calls = 0;
    // False on the first event and true on the second, so the third must leave calls at 2. The
    // wait stands ahead of `after`: if its true counted as consuming, the second "after:135" would
    // be missing.
    runOnEvent(kType, [&](const MRWEvent&) { return ++calls == 2; });
    RecordingListener after(mLog, "after");
    registerForEvent(&after, kType);

    send(kType);
    send(kType);
    send(kType);

    EXPECT_EQ(calls, 2);
    EXPECT_EQ(mLog, (Log{"after:135", "after:135", "after:135"}));
    // The wait deleted itself: only `after` is left to unregister.
    EXPECT_TRUE(unregisterFromAllEvents(&after));
}

TEST_F(MRWEventManagerTest, CancelledWaitIsNeverCalled)
{
    int calls = 0;
    MRWEventListenerFunctional* wait = runOnEvent(kType, [&](const MRWEvent&) { return ++calls > 0; });
    // Deleting the wait is how to cancel it. That is allowed only until its callback has answered
    // true, because the wait then deletes itself.
    delete wait;

    send(kType);
    EXPECT_EQ(calls, 0);
}

TEST_F(MRWEventManagerTest, EventSentFromAListenerIsFinishedBeforeTheNextListener)
{
    Counters counters;
    RecordingListener first(mLog, "first");
    RecordingListener second(mLog, "second");
    RecordingListener inner(mLog, "inner");
    registerForEvent(&first, kType);
    registerForEvent(&second, kType);
    registerForEvent(&inner, kOtherType);
    // The inner send runs its whole dispatch before it returns, so one event and one payload are
    // already gone and "destroyed 2" lands between "inner:136" and "second:135".
    first.onEvent = [&](const MRWEvent&) {
        sendEvent(new CountedEvent(counters, kOtherType));
        mLog.push_back("destroyed " + std::to_string(counters.events + counters.payloads));
        return false;
    };

    send(kType);

    EXPECT_EQ(mLog, (Log{"first:135", "inner:136", "destroyed 2", "second:135"}));
}

TEST_F(MRWEventManagerTest, ListenerRegisteredMidDispatchGetsOnlyTheNextEvent)
{
    RecordingListener first(mLog, "first");
    RecordingListener late(mLog, "late");
    registerForEvent(&first, kType);
    // This runs on the second send as well and asks for the same pair again; `late` is still
    // logged only once.
    first.onEvent = [&](const MRWEvent&) {
        registerForEvent(&late, kType);
        return false;
    };

    send(kType);
    EXPECT_EQ(mLog, Log{"first:135"});
    send(kType);
    EXPECT_EQ(mLog, (Log{"first:135", "first:135", "late:135"}));
}

// Run under the asan preset: a freed listener that were still called would be reported there.
TEST_F(MRWEventManagerTest, ListenersDeletedMidDispatchAreNeverTouchedAgain)
{
    auto* self = new RecordingListener(mLog, "self");
    auto* victim = new RecordingListener(mLog, "victim");
    RecordingListener killer(mLog, "killer");
    RecordingListener last(mLog, "last");
    // The order matters: `victim` stands behind `killer`, so it is still due when it is freed, and
    // `last` shows that the dispatch goes on past both deletions.
    registerForEvent(self, kType);
    registerForEvent(&killer, kType);
    registerForEvent(victim, kType);
    registerForEvent(&last, kType);
    self->onEvent = [&](const MRWEvent&) {
        delete self;
        return false;
    };
    killer.onEvent = [&](const MRWEvent&) {
        delete victim;
        // The callback runs again on the second send, where deleting a null pointer does nothing.
        victim = nullptr;
        return false;
    };

    send(kType);
    send(kType);

    EXPECT_EQ(mLog, (Log{"self:135", "killer:135", "last:135", "killer:135", "last:135"}));
}

TEST_F(MRWEventManagerTest, ListenerUnregisteredByAnEarlierOneMissesTheRestOfTheDispatch)
{
    RecordingListener first(mLog, "first");
    RecordingListener second(mLog, "second");
    registerForEvent(&first, kType);
    registerForEvent(&second, kType);
    first.onEvent = [&](const MRWEvent&) {
        unregisterFromEvent(&second, kType);
        return false;
    };

    send(kType);
    EXPECT_EQ(mLog, Log{"first:135"});
}

TEST_F(MRWEventManagerTest, ListenersOutliveTheHubSafely)
{
    auto* listener = new RecordingListener(mLog, "L");
    registerForEvent(listener, kType);

    MRWEventManager::Destroy();
    EXPECT_EQ(MRWEventManager::GetInstance(), nullptr);
    // With no hub, unregistering has to answer false or do nothing, and so does the listener's
    // destructor below.
    EXPECT_FALSE(unregisterFromAllEvents(listener));
    unregisterFromEvent(listener, kType);
    delete listener;
    MRWEventManager::Destroy();
}

TEST_F(MRWEventManagerTest, DestroyInsideAListenerEndsTheDispatchAndAllowsANewHub)
{
    Counters counters;
    RecordingListener destroyer(mLog, "destroyer");
    RecordingListener after(mLog, "after");
    registerForEvent(&destroyer, kType);
    registerForEvent(&after, kType);
    MRWEventManager* fresh = nullptr;
    // Runs inside the old hub's own dispatch. `after` was due next and must not be called, not
    // even through the new hub, while the event in flight is still freed once.
    destroyer.onEvent = [&](const MRWEvent&) {
        MRWEventManager::Destroy();
        EXPECT_EQ(MRWEventManager::GetInstance(), nullptr);
        fresh = MRWEventManager::Create();
        return false;
    };

    EXPECT_TRUE(sendEvent(new CountedEvent(counters, kType)));

    EXPECT_EQ(mLog, Log{"destroyer:135"});
    EXPECT_EQ(counters.events, 1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(MRWEventManager::GetInstance(), fresh);
    // The new hub starts empty.
    EXPECT_FALSE(unregisterFromAllEvents(&destroyer));
    send(kType);
    EXPECT_EQ(mLog, Log{"destroyer:135"});
}

TEST_F(MRWEventManagerTest, PayloadValueReachesTheListener)
{
    int seen = 0;
    RecordingListener listener(mLog, "L");
    listener.onEvent = [&](const MRWEvent& event) {
        // The cast is unchecked: sender and listener must agree on the payload type for an event
        // type. The value is copied out because the payload dies with the event.
        seen = static_cast<const MRWEventData<int>*>(event.GetData())->GetValue();
        return true;
    };
    registerForEvent(&listener, kType);

    sendEvent(new MRWEvent("MRWEventType::kMRWEventPlayerLeveledUp", kType, new MRWEventData<int>(7)));
    EXPECT_EQ(seen, 7);
}

using MRWEventManagerDeathTest = MRWEventManagerTest;

TEST_F(MRWEventManagerDeathTest, SecondCreateStopsWithTheAssertion)
{
    // SetUp has made the hub already, so this is the second Create. The statement runs in a child
    // process, whose error output must match the pattern, and the hub of this process stays as it
    // was.
    EXPECT_DEATH(MRWEventManager::Create(), "Create.*mpManager == nullptr");
}
