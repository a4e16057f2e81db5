/*
 * Checks how the action manager steps, pauses and removes actions, above all when an action
 * changes the manager's lists from inside its own step. Tests hand Probe actions to a manager
 * created by the fixture and call its update directly, so each call is one pass with a known delta
 * and no director is needed. A probe logs the fractions it gets and counts its stops; its hook
 * runs within the pass. The fixture keeps a reference to each probe it adds, so the log can be
 * read after the manager has let go.
 */
#include "actions/ActionManager.h"

#include "actions/ActionInterval.h"
#include "scene/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace engine;

namespace {

// An interval action that records each update and may run a hook from its step.
class Probe : public ActionInterval
{
public:
    static Probe* create(float duration)
    {
        auto* probe = new Probe();
        probe->initWithDuration(duration);
        probe->autorelease();
        return probe;
    }
    // Copies carry the duration alone; the hook and the recorded values stay with the original.
    Probe* clone() const override { return create(_duration); }
    Probe* reverse() const override { return create(_duration); }
    void step(float dt) override
    {
        // Runs before the base step, so whatever the hook removes or adds has taken effect by the
        // time this action's own update comes.
        if (onStep)
            onStep();
        ActionInterval::step(dt);
    }
    void update(float t) override { updates.push_back(t); }
    void stop() override
    {
        ++stops;
        ActionInterval::stop();
    }

    std::function<void()> onStep;
    std::vector<float> updates;
    int stops = 0;
};

class ActionManagerTest : public ::testing::Test
{
protected:
    ActionManagerTest() : _manager(new ActionManager()), _node(Node::create()), _other(Node::create())
    {
        _node->retain();
        _other->retain();
    }
    ~ActionManagerTest() override
    {
        // Ends the references taken with new and retain. The manager goes first, along with any
        // hold it still has on the nodes.
        _manager->release();
        _node->release();
        _other->release();
    }

    Probe* add(Node* target, float duration = 10.0f, bool paused = false)
    {
        Probe* probe = Probe::create(duration);
        probe->retain(); // the test reads it after the manager lets go
        _kept.push_back(probe);
        _manager->addAction(probe, target, paused);
        return probe;
    }
    void TearDown() override
    {
        // Runs before the fixture's destructor, so probes still in the manager lose the test's
        // reference here and the manager's own later.
        for (Probe* probe : _kept)
            probe->release();
    }

    ActionManager* _manager;
    Node* _node;
    Node* _other;
    std::vector<Probe*> _kept;
};

} // namespace

TEST_F(ActionManagerTest, ZeroDurationActionFinishesOnItsSecondStep)
{
    Probe* probe = add(_node, 0.0f);
    // The value is the float epsilon, which takes the place of a duration of zero so that dividing
    // by the duration works.
    EXPECT_FLOAT_EQ(probe->getDuration(), 1.1920929e-7f);
    _manager->update(0.016f);
    EXPECT_EQ(probe->updates, (std::vector<float>{0.0f}));
    EXPECT_EQ(_manager->getNumberOfRunningActionsInTarget(_node), 1);
    // The first step started the clock at 0. Now 0.016 s over the tiny duration is far above 1 and
    // is clamped to 1, which ends the action: it is stopped and removed. Stopping clears the
    // target but leaves the owner target.
    _manager->update(0.016f);
    EXPECT_EQ(probe->updates, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(probe->stops, 1);
    EXPECT_EQ(probe->getTarget(), nullptr);
    EXPECT_EQ(probe->getOwnerTarget(), _node);
    EXPECT_EQ(_manager->getNumberOfRunningActionsInTarget(_node), 0);
}

TEST_F(ActionManagerTest, FirstStepDropsTheDeltaAndTheFractionIsClamped)
{
    Probe* probe = add(_node, 1.0f);
    // The 5 s are dropped, as the first step only starts the clock. Then 0.25 of 1 s gives 0.25,
    // and 5.25 s in total is clamped to 1.
    _manager->update(5.0f);
    _manager->update(0.25f);
    _manager->update(5.0f);
    EXPECT_EQ(probe->updates, (std::vector<float>{0.0f, 0.25f, 1.0f}));
}

TEST_F(ActionManagerTest, PausedEntryStaysPausedForLaterActions)
{
    Probe* first = add(_node, 10.0f, true);
    Probe* second = add(_node, 10.0f, false); // the existing entry's flag wins
    _manager->update(1.0f);
    EXPECT_TRUE(first->updates.empty());
    EXPECT_TRUE(second->updates.empty());

    _manager->resumeTarget(_node);
    // The paused second was not counted, and this first real step drops its delta too, hence a
    // single 0.
    _manager->update(1.0f);
    EXPECT_EQ(first->updates, (std::vector<float>{0.0f}));

    _manager->pauseTarget(_other); // no entry: nothing happens, not even a paused entry later
    Probe* other = add(_other);
    _manager->update(1.0f);
    EXPECT_EQ(other->updates.size(), 1u);
}

TEST_F(ActionManagerTest, ActionThatStopsAllActionsOfItsNodeSurvivesItsStep)
{
    Probe* self = add(_node);
    Probe* later = add(_node);
    self->onStep = [&] { _manager->removeAllActionsFromTarget(_node); };
    // Taken after the manager has retained the probe, so a fall by exactly one means that its
    // reference was released once.
    std::uint32_t before = self->getReferenceCount();
    _manager->update(0.1f);
    EXPECT_EQ(self->updates.size(), 1u); // its own step completed
    EXPECT_TRUE(later->updates.empty());
    EXPECT_EQ(self->stops, 0);           // removal releases, it does not stop
    EXPECT_EQ(self->getReferenceCount(), before - 1);
    EXPECT_EQ(_manager->getNumberOfRunningActionsInTarget(_node), 0);
}

TEST_F(ActionManagerTest, EntryKeptWhenAnActionIsAddedDuringItsTurn)
{
    Probe* self = add(_node);
    Probe* replacement = nullptr;
    self->onStep = [&] {
        // Lets the hook replace the actions just once, however often it may be called.
        if (replacement != nullptr)
            return;
        _manager->removeAllActionsFromTarget(_node);
        replacement = add(_node);
    };
    _manager->update(0.1f);
    ASSERT_NE(replacement, nullptr);
    // It took the emptied first place, which this turn has passed already.
    EXPECT_TRUE(replacement->updates.empty());
    // The entry was empty for a moment during its own turn. It must not be discarded at the end of
    // that turn, or the new action would be lost with it.
    EXPECT_EQ(_manager->getNumberOfRunningActionsInTarget(_node), 1);
    _manager->update(0.1f);
    EXPECT_EQ(replacement->updates.size(), 1u);
}

TEST_F(ActionManagerTest, RemovingTheEarlierActionDuringAStepSkipsNothing)
{
    Probe* first = add(_node);
    Probe* second = add(_node);
    Probe* third = add(_node);
    // Removing the first action while the second runs moves the third from place 2 to place 1. The
    // pass has to move its position back as well, or it would step over the third.
    second->onStep = [&] { _manager->removeAction(first); };
    _manager->update(0.1f);
    EXPECT_EQ(second->updates.size(), 1u);
    EXPECT_EQ(third->updates.size(), 1u);
    EXPECT_EQ(_manager->getNumberOfRunningActionsInTarget(_node), 2);
}

TEST_F(ActionManagerTest, TagLookupsFindTheEarliestAndRemoveOnlyIt)
{
    Probe* a = add(_node);
    Probe* b = add(_node);
    a->setTag(3);
    b->setTag(3);
    EXPECT_EQ(_manager->getActionByTag(3, _node), a);
    _manager->removeActionByTag(3, _node);
    // With a gone, the same tag now finds b, so the removal took one action and not both.
    EXPECT_EQ(_manager->getActionByTag(3, _node), b);
    EXPECT_EQ(_manager->getActionByTag(4, _node), nullptr);
    EXPECT_EQ(_manager->getActionByTag(3, _other), nullptr);
}

TEST_F(ActionManagerTest, EntryHoldsItsNodeUntilTheLastActionGoes)
{
    std::uint32_t before = _node->getReferenceCount();
    Probe* probe = add(_node);
    // The entry retains its node once, and gives that reference back when its last action goes.
    // Removing an action does not call its stop, so the count stays 0.
    EXPECT_EQ(_node->getReferenceCount(), before + 1);
    _manager->removeAction(probe);
    EXPECT_EQ(_node->getReferenceCount(), before);
    EXPECT_EQ(probe->stops, 0);
}

TEST_F(ActionManagerTest, NullArgumentsDoNothing)
{
    _manager->addAction(nullptr, _node, false);
    _manager->addAction(Probe::create(1.0f), nullptr, false);
    _manager->removeAction(nullptr);
    _manager->removeAllActionsFromTarget(nullptr);
    EXPECT_EQ(_manager->getNumberOfRunningActionsInTarget(_node), 0);
    EXPECT_EQ(_manager->getNumberOfRunningActionsInTarget(nullptr), 0);
}

TEST_F(ActionManagerTest, TargetsAreSteppedInOrderOfTheirFirstAction)
{
    std::vector<Node*> order;
    // _other gets its action first although the fixture creates it second, so the order seen can
    // only come from the adding.
    Probe* a = add(_other);
    Probe* b = add(_node);
    a->onStep = [&] { order.push_back(_other); };
    b->onStep = [&] { order.push_back(_node); };
    _manager->update(0.1f);
    EXPECT_EQ(order, (std::vector<Node*>{_other, _node}));
}

TEST(ActionTest, DescriptionNamesTheTagWithoutClosingBracket)
{
    Probe* probe = Probe::create(1.0f);
    // -1 is the tag of an action that has not been given one.
    EXPECT_EQ(probe->getDescription(), "<Action | Tag = -1");
    probe->setTag(12);
    EXPECT_EQ(probe->getDescription(), "<Action | Tag = 12");
}

TEST_F(ActionManagerTest, ActionWhoseStopRemovesItselfIsReleasedOnce)
{
    struct SelfRemoving : Probe
    {
        ActionManager* manager = nullptr;
        void stop() override
        {
            // The target has to be read before Probe::stop, which clears it. The manager calls
            // this stop for the finished action and then finds it already removed, so it must not
            // release it again.
            manager->removeAllActionsFromTarget(getTarget());
            Probe::stop();
        }
    };
    auto* action = new SelfRemoving();
    action->initWithDuration(0.0f);
    action->manager = _manager;
    // The count is 1 here, from new. The manager adds one reference and must give back one; a
    // second release would destroy the action before the checks below.
    std::uint32_t before = action->getReferenceCount();
    _manager->addAction(action, _node, false);
    _manager->update(0.1f);
    _manager->update(0.1f);
    EXPECT_EQ(action->stops, 1);
    EXPECT_EQ(action->getReferenceCount(), before);
    EXPECT_EQ(_manager->getNumberOfRunningActionsInTarget(_node), 0);
    action->release();
}

TEST_F(ActionManagerTest, EmptyingOtherTargetsDuringAPassKeepsTheOrderOfTheRest)
{
    Node* third = Node::create();
    std::vector<Node*> order;
    Probe* a = add(_node);
    Probe* b = add(_other);
    Probe* c = add(third);
    bool emptied = false;
    a->onStep = [&] {
        order.push_back(_node);
        // Happens in the first pass only; otherwise the action added to _other later would be
        // removed before its turn.
        if (!emptied)
            _manager->removeAllActionsFromTarget(_other); // the next entry goes mid-pass
        emptied = true;
    };
    b->onStep = [&] { order.push_back(_other); };
    c->onStep = [&] { order.push_back(third); };
    _manager->update(0.1f);
    EXPECT_EQ(order, (std::vector<Node*>{_node, third}));

    // A target that gets actions again joins at the end.
    Probe* again = add(_other);
    again->onStep = [&] { order.push_back(_other); };
    order.clear();
    _manager->update(0.1f);
    EXPECT_EQ(order, (std::vector<Node*>{_node, third, _other}));
    // Makes the manager let go of this local node, which the fixture's clean-up does not cover.
    _manager->removeAllActionsFromTarget(third);
}

TEST_F(ActionManagerTest, ActionsOfAPausedTargetKeepNoTime)
{
    Probe* probe = add(_node, 1.0f, true);
    _manager->update(0.5f);
    _manager->update(0.5f);
    EXPECT_EQ(_manager->getNumberOfRunningActionsInTarget(_node), 1); // paused ones count
    _manager->resumeTarget(_node);
    // None of the paused second counts: this step drops its 0.5 s as a first step, and the next
    // gives 0.25 of 1 s.
    _manager->update(0.5f);
    _manager->update(0.25f);
    EXPECT_EQ(probe->updates, (std::vector<float>{0.0f, 0.25f}));
}

TEST_F(ActionManagerTest, RemovingAllActionsLetsGoOfEveryTargetAndStepsNothingMore)
{
    // A node only its action keeps, holding a child that has an action of its own.
    struct Watched : Node
    {
        explicit Watched(bool* gone) : _gone(gone) {}
        ~Watched() override { *_gone = true; }
        bool* _gone;
    };
    bool parentGone = false;
    bool childGone = false;
    auto* parent = new Watched(&parentGone);
    auto* child = new Watched(&childGone);
    // Nodes made with new have not been initialised yet, so this is done by hand before a child is
    // added.
    parent->init();
    child->init();
    parent->addChild(child);
    // From here the parent and the child's own entry hold the child. Once the parent is released
    // below, the manager's entry is all that keeps the parent.
    child->release();
    Probe* onParent = add(parent);
    Probe* onChild = add(child);
    Probe* onNode = add(_node);
    parent->release();
    const std::uint32_t nodeCount = _node->getReferenceCount();

    // Letting go of the parent destroys it and its hold on the child while the manager is still
    // emptying its entries, one of which belongs to that child. Both flags show that no reference
    // is left over.
    _manager->removeAllActions();
    EXPECT_TRUE(parentGone);
    EXPECT_TRUE(childGone);
    EXPECT_EQ(_node->getReferenceCount(), nodeCount - 1);
    EXPECT_EQ(_manager->getNumberOfRunningActionsInTarget(_node), 0);
    // A pass over the emptied manager must reach none of the three probes; the fixture's
    // references keep them readable.
    _manager->update(0.1f);
    for (Probe* probe : {onParent, onChild, onNode})
    {
        EXPECT_TRUE(probe->updates.empty());
        EXPECT_EQ(probe->stops, 0) << "released, not stopped";
    }
}
