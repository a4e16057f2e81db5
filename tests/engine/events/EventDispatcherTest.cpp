/*
 * Runs the event dispatcher against a live scene and checks who hears an event, in which order,
 * and what happens when listeners or nodes come and go in the middle of a dispatch. Tests hang
 * listeners on nodes or on fixed priorities, then fire touch or custom events through the
 * fixture's helpers. Handlers append to a shared log that is compared as a whole, so a missing,
 * extra or misplaced call fails alike. One test builds a dispatcher of its own; the others share
 * the director's, so state left there reaches the next test. Tests of lifetime also compare
 * reference counts, which are exact only after the autorelease pool is drained.
 */
#include "events/EventDispatcher.h"

#include "director/Director.h"
#include "director/RunningSceneGraph.h"
#include "events/EventCustom.h"
#include "events/EventListenerCustom.h"
#include "events/EventListenerKeyboard.h"
#include "events/EventListenerTouchAllAtOnce.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using Code = EventTouch::EventCode;

namespace {

// Gives each test a fresh running scene, two touches with different ids and points, and an empty
// log. The dispatcher belongs to the director and is only borrowed.
class EventDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scene has to run before nodes are added: listeners bound to a node that is not
        // running stay paused and would log nothing.
        _scene = support::runNewScene();
        _dispatcher = Director::getInstance()->getEventDispatcher();
        _touch.setTouchInfo(0, 10, 10);
        _second.setTouchInfo(1, 20, 20);
    }

    // The director outlives the test: listeners capturing this fixture must not outlive it.
    void TearDown() override { _dispatcher->removeAllListeners(); }

    // The parent keeps the node alive after the pool is drained, so the returned pointer is good
    // only while the node stays in the tree. Among siblings of equal z the one added later lies on
    // top and is asked first, which many expected logs rely on.
    Node* addNode(Node* parent, int z = 0)
    {
        Node* node = Node::create();
        parent->addChild(node, z);
        return node;
    }

    // A one-by-one listener that logs its name for every phase it sees.
    EventListenerTouchOneByOne* recorder(const std::string& name, bool claims = true)
    {
        auto* listener = EventListenerTouchOneByOne::create();
        // Name and claims are copied because the handler runs after recorder has returned. The
        // returned value decides the touch's fate: true claims it and brings the later phases,
        // false lets it go after this call.
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            _log.push_back(name + ":began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { _log.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { _log.push_back(name + ":ended"); };
        return listener;
    }

    // Dispatches synchronously, so the event can live on the stack. An empty list stands for the
    // fixture's first touch, so this helper cannot send an event without touches.
    void send(Code code, std::vector<Touch*> touches = {})
    {
        EventTouch event;
        event.setEventCode(code);
        event.setTouches(touches.empty() ? std::vector<Touch*>{&_touch} : touches);
        _dispatcher->dispatchEvent(&event);
    }

    void sendCustom(const std::string& name)
    {
        EventCustom event(name);
        _dispatcher->dispatchEvent(&event);
    }

    Scene* _scene = nullptr;
    EventDispatcher* _dispatcher = nullptr;
    // Tests recognise touches by address, as in comparing with &_touch, so both must stay in place
    // for the whole test.
    Touch _touch;
    Touch _second;
    std::vector<std::string> _log;
};

using Log = std::vector<std::string>;

} // namespace

// Negative priorities come first, then listeners bound to nodes from the top down, then positive
// priorities in rising order. Registration order is deliberately different: 3 is added before 1
// and the parent before the child, yet the log reads -5, child, parent, 1, 3. Nobody claims the
// touch, so it reaches everyone.
TEST_F(EventDispatcherTest, FixedPrioritiesSurroundNodeBoundListenersTopMostFirst)
{
    Node* parent = addNode(_scene);
    Node* child = addNode(parent, 1);
    _dispatcher->addListenerWithFixedPriority(recorder("-5", false), -5);
    _dispatcher->addListenerWithFixedPriority(recorder("3", false), 3);
    _dispatcher->addListenerWithFixedPriority(recorder("1", false), 1);
    _dispatcher->addListenerForNode(recorder("parent", false), parent);
    _dispatcher->addListenerForNode(recorder("child", false), child);

    send(Code::BEGAN);
    EXPECT_EQ(_log, (Log{"-5:began", "child:began", "parent:began", "1:began", "3:began"}));
}

// The deep node loses on local order at both levels, with -3 and -2 against 10, but its global z
// of 1 outranks the front node, whose global z is left alone.
TEST_F(EventDispatcherTest, HigherGlobalZOrderIsAskedFirstWhereverItSits)
{
    Node* deep = addNode(addNode(_scene, -3), -2);
    Node* front = addNode(_scene, 10);
    deep->setGlobalZOrder(1);
    _dispatcher->addListenerForNode(recorder("front", false), front);
    _dispatcher->addListenerForNode(recorder("deep", false), deep);

    send(Code::BEGAN);
    EXPECT_EQ(_log, (Log{"deep:began", "front:began"}));
}

// Ties are broken by age, for node listeners and equal fixed priorities alike. The event is sent
// twice so that a sort that shuffles equal entries on a later pass would show.
TEST_F(EventDispatcherTest, ListenersOfOneNodeKeepRegistrationOrder)
{
    Node* node = addNode(_scene);
    _dispatcher->addListenerForNode(recorder("a", false), node);
    _dispatcher->addListenerForNode(recorder("b", false), node);
    _dispatcher->addListenerWithFixedPriority(recorder("c", false), 1);
    _dispatcher->addListenerWithFixedPriority(recorder("d", false), 1);
    send(Code::BEGAN);
    send(Code::BEGAN);
    EXPECT_EQ(_log, (Log{"a:began", "b:began", "c:began", "d:began", "a:began", "b:began",
                         "c:began", "d:began"}));
}

// The dispatcher caches the order of node listeners. Code that moves nodes must go through a call
// that marks it dirty, or touches keep following the old stacking.
TEST_F(EventDispatcherTest, OrderIsRebuiltOnlyWhenMarkedDirty)
{
    Node* a = addNode(_scene);
    Node* b = addNode(_scene);
    _dispatcher->addListenerForNode(recorder("a", false), a);
    _dispatcher->addListenerForNode(recorder("b", false), b);
    send(Code::BEGAN);
    EXPECT_EQ(_log, (Log{"b:began", "a:began"}));

    // Moved in the tree without telling the dispatcher: the old order stands.
    a->setLocalZOrderDirect(5);
    _scene->reorderChild(a, 5);
    _scene->sortAllChildren();
    _log.clear();
    send(Code::BEGAN);
    EXPECT_EQ(_log, (Log{"b:began", "a:began"}));

    // Unlike the direct setter, this one marks the order dirty, so the next event ranks a above b.
    a->setLocalZOrder(6);
    _scene->sortAllChildren();
    _log.clear();
    send(Code::BEGAN);
    EXPECT_EQ(_log, (Log{"a:began", "b:began"}));
}

// Claiming and consuming are separate: with consuming left off, both listeners claim the same
// touch and both follow it through every phase, the front one first each time.
TEST_F(EventDispatcherTest, ClaimingWithoutConsumingSharesTheTouch)
{
    Node* back = addNode(_scene);
    Node* front = addNode(_scene);
    _dispatcher->addListenerForNode(recorder("front"), front);
    _dispatcher->addListenerForNode(recorder("back"), back);
    send(Code::BEGAN);
    send(Code::MOVED);
    send(Code::ENDED);
    EXPECT_EQ(_log, (Log{"front:began", "back:began", "front:moved", "back:moved", "front:ended",
                         "back:ended"}));
}

// The listener behind never sees the touch begin, and moved and ended are kept from it as well.
// The claim ends with the touch, so the consumer's list is empty after the ended phase.
TEST_F(EventDispatcherTest, ConsumingHidesTheTouchInEveryPhase)
{
    Node* back = addNode(_scene);
    Node* front = addNode(_scene);
    EventListenerTouchOneByOne* consumer = recorder("front");
    consumer->setConsumesTouches(true);
    _dispatcher->addListenerForNode(consumer, front);
    _dispatcher->addListenerForNode(recorder("back"), back);
    send(Code::BEGAN);
    send(Code::MOVED);
    send(Code::ENDED);
    EXPECT_EQ(_log, (Log{"front:began", "front:moved", "front:ended"}));
    EXPECT_TRUE(consumer->getClaimedTouches().empty());
}

TEST_F(EventDispatcherTest, UnclaimedTouchIsNotShownInLaterPhases)
{
    _dispatcher->addListenerWithFixedPriority(recorder("idle", false), 1);
    send(Code::BEGAN);
    send(Code::MOVED);
    send(Code::ENDED);
    EXPECT_EQ(_log, (Log{"idle:began"}));
}

// The walk covers only listeners present when the event started. The handler adds the late
// listener on each call, three times in all, but a registered listener is not taken twice, so it
// logs a single began.
TEST_F(EventDispatcherTest, ListenerAddedDuringBeganWaitsForTheNextEvent)
{
    EventListenerTouchOneByOne* late = recorder("late");
    EventListenerTouchOneByOne* adder = recorder("adder", false);
    adder->onTouchBegan = [&](Touch*, Event*) {
        _log.push_back("adder:began");
        _dispatcher->addListenerWithFixedPriority(late, 2);
        return false;
    };
    _dispatcher->addListenerWithFixedPriority(adder, 1);
    send(Code::BEGAN, {&_touch, &_second}); // two touches: late sees neither
    EXPECT_EQ(_log, (Log{"adder:began", "adder:began"}));

    _log.clear();
    send(Code::BEGAN);
    EXPECT_EQ(_log, (Log{"adder:began", "late:began"}));
}

// Removal during a dispatch only marks the listener; the dispatcher's reference is dropped once
// the walk is over. The victim's count therefore stays at 2 inside the handler, the test's and the
// dispatcher's, and falls to 1 after send returns.
TEST_F(EventDispatcherTest, ListenerRemovedDuringDispatchIsSkippedAndReleasedAtTheEnd)
{
    EventListenerTouchOneByOne* victim = recorder("victim", false);
    victim->retain();
    EventListenerTouchOneByOne* remover = recorder("remover", false);
    remover->onTouchBegan = [&](Touch*, Event*) {
        _dispatcher->removeListener(victim);
        _dispatcher->removeListener(victim); // twice is harmless
        EXPECT_EQ(victim->getReferenceCount(), 2u); // still held by the dispatcher's vector
        return false;
    };
    _dispatcher->addListenerWithFixedPriority(remover, 1);
    _dispatcher->addListenerWithFixedPriority(victim, 2);
    // Drops the reference held by the pool since creation; otherwise each count below would be one
    // higher.
    support::drainAutoreleasePool();
    ASSERT_EQ(victim->getReferenceCount(), 2u);

    send(Code::BEGAN);
    EXPECT_TRUE(_log.empty());
    EXPECT_EQ(victim->getReferenceCount(), 1u);
    EXPECT_FALSE(victim->isRegistered());
    victim->release();
}

// The listener taken out and put back counts as new, so it misses the running event. The old entry
// must not linger beside the new one, or the second event would log it twice.
TEST_F(EventDispatcherTest, ListenerRemovedAndAddedAgainDuringDispatchEndsUpRegisteredOnce)
{
    EventListenerTouchOneByOne* victim = recorder("victim", false);
    EventListenerTouchOneByOne* juggler = recorder("juggler", false);
    juggler->onTouchBegan = [&](Touch*, Event*) {
        _dispatcher->removeListener(victim);
        _dispatcher->addListenerWithFixedPriority(victim, 2);
        return false;
    };
    _dispatcher->addListenerWithFixedPriority(juggler, 1);
    _dispatcher->addListenerWithFixedPriority(victim, 2);
    send(Code::BEGAN);
    EXPECT_TRUE(_log.empty());

    juggler->onTouchBegan = nullptr;
    // With the juggler off, nothing removes the victim any more, and the second event shows the
    // settled registration.
    juggler->setEnabled(false);
    send(Code::BEGAN);
    EXPECT_EQ(_log, (Log{"victim:began"}));
}

// The killer sits on the later sibling and so is asked before the doomed node's listener. It
// queues one more listener for that node and then destroys it: neither the registered listener nor
// the queued one may be called, while the walk still goes on to the fixed priority.
TEST_F(EventDispatcherTest, NodeDestroyedDuringDispatchTakesItsListeners)
{
    Node* doomed = addNode(_scene);
    Node* keeper = addNode(_scene);
    EventListenerTouchOneByOne* queued = recorder("queued");
    EventListenerTouchOneByOne* killer = recorder("killer", false);
    killer->onTouchBegan = [&](Touch*, Event*) {
        // The second event calls this handler again, when the node is already gone.
        if (doomed == nullptr)
            return false;
        _dispatcher->addListenerForNode(queued, doomed);
        doomed->removeFromParent();
        doomed = nullptr;
        return false;
    };
    _dispatcher->addListenerForNode(killer, keeper);
    _dispatcher->addListenerWithFixedPriority(recorder("after", false), 1);
    _dispatcher->addListenerForNode(recorder("doomed"), doomed);
    // Nothing else holds this listener until the killer registers it, so without the retain the
    // drain below would free it. The final count of 1 is this reference alone.
    queued->retain();
    support::drainAutoreleasePool(); // `doomed` now lives only through the scene

    send(Code::BEGAN);
    EXPECT_EQ(_log, (Log{"after:began"}));
    EXPECT_FALSE(queued->isRegistered());
    EXPECT_EQ(queued->getReferenceCount(), 1u);
    queued->release();

    _log.clear();
    send(Code::BEGAN);
    EXPECT_EQ(_log, (Log{"after:began"}));
}

// One-by-one listeners run first and take consumed touches out of what is passed on. Of two
// touches only the second is left; when the only touch is consumed, the all-at-once callback is
// not called at all, not even with an empty list.
TEST_F(EventDispatcherTest, AllAtOnceListenersGetWhatOneByOneListenersLeave)
{
    EventListenerTouchOneByOne* consumer = EventListenerTouchOneByOne::create();
    consumer->setConsumesTouches(true);
    consumer->onTouchBegan = [&](Touch* touch, Event*) { return touch == &_touch; };
    _dispatcher->addListenerWithFixedPriority(consumer, -1);
    std::vector<std::vector<Touch*>> seen;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) { seen.push_back(touches); };
    _dispatcher->addListenerWithFixedPriority(all, 1);

    send(Code::BEGAN, {&_touch, &_second});
    send(Code::BEGAN, {&_touch});
    ASSERT_EQ(seen.size(), 1u); // nothing left of the second event
    EXPECT_EQ(seen[0], (std::vector<Touch*>{&_second}));
}

// Stopping on the first touch ends the whole event: the second touch is not offered even to the
// stopper, hence the single entry, and the all-at-once pass does not run.
TEST_F(EventDispatcherTest, StoppingAOneByOneEventEndsItsRemainingTouches)
{
    EventListenerTouchOneByOne* stopper = EventListenerTouchOneByOne::create();
    stopper->onTouchBegan = [&](Touch*, Event* event) {
        _log.push_back("stopper");
        event->stopPropagation();
        return false;
    };
    _dispatcher->addListenerWithFixedPriority(stopper, -1);
    _dispatcher->addListenerWithFixedPriority(recorder("later", false), 1);
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { _log.push_back("all"); };
    _dispatcher->addListenerWithFixedPriority(all, 1);

    send(Code::BEGAN, {&_touch, &_second});
    EXPECT_EQ(_log, (Log{"stopper"}));
}

TEST_F(EventDispatcherTest, DisabledDispatcherDeliversNothing)
{
    int heard = 0;
    _dispatcher->addListenerWithFixedPriority(
        EventListenerCustom::create("ping", [&](EventCustom*) { ++heard; }), 1);
    _dispatcher->addListenerWithFixedPriority(recorder("touch"), 1);
    _dispatcher->setEnabled(false);
    sendCustom("ping");
    send(Code::BEGAN);
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(_log.empty());
    // Shows that the listeners were kept while delivery was off, and hands the shared dispatcher
    // on in working order.
    _dispatcher->setEnabled(true);
    sendCustom("ping");
    EXPECT_EQ(heard, 1);
}

TEST_F(EventDispatcherTest, ADispatcherOfItsOwnSeesNodesOnlyThroughTheSceneGraphItIsGiven)
{
    Node* back = addNode(_scene);
    Node* front = addNode(_scene);
    for (bool bound : {false, true})
    {
        SCOPED_TRACE(bound);
        auto* dispatcher = new EventDispatcher();
        dispatcher->setEnabled(true);
        if (bound)
            dispatcher->setSceneGraph(&getRunningSceneGraph());
        dispatcher->addListenerForNode(recorder("back", false), back);
        dispatcher->addListenerForNode(recorder("front", false), front);
        dispatcher->addListenerWithFixedPriority(recorder("fixed", false), 1);
        _log.clear();
        EventTouch event;
        event.setEventCode(Code::BEGAN);
        event.setTouches({&_touch});
        dispatcher->dispatchEvent(&event);
        // Without a graph no node runs, so the listeners bound to nodes wait.
        const Log expected = bound ? Log{"front:began", "back:began", "fixed:began"} : Log{"fixed:began"};
        EXPECT_EQ(_log, expected);
        // TearDown deals only with the director's dispatcher, so this one is let go here, while
        // the fixture its listeners capture still exists.
        dispatcher->release();
    }
}

// Refused are null, a fixed priority of 0, a touch listener without a began callback and a
// listener already registered. A refused listener must not be retained, which the counts prove: 1
// for the test's own reference, 2 for the one accepted. A single began also shows that the repeats
// added no second entry.
TEST_F(EventDispatcherTest, BrokenRegistrationsAreRefusedWithoutEffect)
{
    Node* node = addNode(_scene);
    EventListenerTouchOneByOne* good = recorder("good", false);
    EventListenerTouchOneByOne* noBegan = EventListenerTouchOneByOne::create();
    noBegan->onTouchEnded = [&](Touch*, Event*) { _log.push_back("noBegan"); };
    EventListenerTouchOneByOne* zero = recorder("zero", false);
    good->retain();
    noBegan->retain();
    zero->retain();
    support::drainAutoreleasePool();

    _dispatcher->addListenerWithFixedPriority(nullptr, 1);
    _dispatcher->addListenerForNode(nullptr, node);
    _dispatcher->addListenerWithFixedPriority(zero, 0);
    _dispatcher->addListenerWithFixedPriority(noBegan, 1);
    _dispatcher->addListenerWithFixedPriority(good, 1);
    _dispatcher->addListenerWithFixedPriority(good, 2); // already registered
    _dispatcher->addListenerForNode(good, node);        // likewise
    EXPECT_EQ(zero->getReferenceCount(), 1u);
    EXPECT_EQ(noBegan->getReferenceCount(), 1u);
    EXPECT_EQ(good->getReferenceCount(), 2u);

    _dispatcher->removeListener(nullptr);
    _dispatcher->removeListener(zero); // never registered
    send(Code::BEGAN);
    EXPECT_EQ(_log, (Log{"good:began"}));

    for (EventListener* listener : {static_cast<EventListener*>(good), static_cast<EventListener*>(noBegan),
                                    static_cast<EventListener*>(zero)})
        listener->release();
}

// The outer walk calls listener 0, which removes listener 2 and dispatches again at depth 1. The
// inner walk logs 0, 1 and 3, then the outer one resumes with 1 and 3, both skipping 2.
TEST_F(EventDispatcherTest, DispatchFromInsideAListenerKeepsTheOuterWalkIntact)
{
    // The inner dispatch of the same event removes a listener the outer walk has yet to ask;
    // compacting then would pull the vector out from under the outer loop.
    std::vector<EventListenerCustom*> listeners;
    int depth = 0;
    for (int i = 0; i < 4; ++i)
    {
        // The index is copied, since the loop variable is gone when the handler runs; the list and
        // the depth are shared by all four handlers.
        auto* listener = EventListenerCustom::create("nest", [&, i](EventCustom*) {
            _log.push_back(std::to_string(i) + "@" + std::to_string(depth));
            // The depth test stops the recursion after one level, because listener 0 also hears
            // the inner event.
            if (i == 0 && depth == 0)
            {
                ++depth;
                _dispatcher->removeListener(listeners[2]);
                sendCustom("nest");
                --depth;
            }
        });
        listener->retain();
        listeners.push_back(listener);
        _dispatcher->addListenerWithFixedPriority(listener, i + 1);
    }

    sendCustom("nest");
    EXPECT_EQ(_log, (Log{"0@0", "0@1", "1@1", "3@1", "1@0", "3@0"}));
    EXPECT_EQ(listeners[2]->getReferenceCount(), 2u); // ours and the pool's: released at the end

    _log.clear();
    sendCustom("nest");
    EXPECT_EQ(_log, (Log{"0@0", "0@1", "1@1", "3@1", "1@0", "3@0"}));
    for (EventListenerCustom* listener : listeners)
        listener->release();
}

// Registration is accepted for a node outside the scene, but the listener starts paused. Adding
// the node to the running scene resumes it without registering again.
TEST_F(EventDispatcherTest, PausedNodeListenersAreSkippedUntilTheNodeRuns)
{
    Node* detached = Node::create();
    EventListenerTouchOneByOne* listener = recorder("detached", false);
    _dispatcher->addListenerForNode(listener, detached);
    EXPECT_TRUE(listener->isPaused());
    send(Code::BEGAN);
    EXPECT_TRUE(_log.empty());

    _scene->addChild(detached);
    EXPECT_FALSE(listener->isPaused());
    send(Code::BEGAN);
    EXPECT_EQ(_log, (Log{"detached:began"}));
}

// Listeners filed under certain event names the engine itself uses survive removeAllListeners, so
// the foreground handler still fires while the ordinary one is gone.
TEST_F(EventDispatcherTest, RemoveAllListenersSparesTheInternalIds)
{
    int foreground = 0;
    int other = 0;
    _dispatcher->addListenerWithFixedPriority(
        EventListenerCustom::create("event_come_to_foreground", [&](EventCustom*) { ++foreground; }), 1);
    _dispatcher->addListenerWithFixedPriority(
        EventListenerCustom::create("other", [&](EventCustom*) { ++other; }), 1);
    _dispatcher->removeAllListeners();
    sendCustom("event_come_to_foreground");
    sendCustom("other");
    EXPECT_EQ(foreground, 1);
    EXPECT_EQ(other, 0);
}
