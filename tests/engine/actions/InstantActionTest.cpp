#include "actions/CallFunc.h"
#include "actions/CallFuncN.h"
#include "actions/RemoveSelf.h"
#include "actions/Sequence.h"
#include "actions/ToggleVisibility.h"

#include "ActionFixture.h"

using namespace engine;
using actiontest::ActionFixture;
using actiontest::Recorder;

namespace {

// Tells when it is destroyed.
class WatchedNode : public Node
{
public:
    explicit WatchedNode(bool* destroyed) : _destroyed(destroyed) { init(); }
    ~WatchedNode() override { *_destroyed = true; }

private:
    bool* _destroyed;
};

using InstantActionTest = ActionFixture;

} // namespace

TEST_F(InstantActionTest, CallFuncRunsOnceInTheNextUpdateAndFinishes)
{
    int calls = 0;
    CallFunc* call = run(CallFunc::create([&] { ++calls; }));
    EXPECT_EQ(call->getDuration(), 0.0f);
    EXPECT_EQ(calls, 0); // adding never steps
    step();
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(running(), 0);

    run(CallFunc::create(nullptr)); // an empty function does nothing and finishes
    step();
    EXPECT_EQ(running(), 0);
}

TEST_F(InstantActionTest, ReverseAndCloneCallTheSameFunction)
{
    int calls = 0;
    CallFunc* call = CallFunc::create([&] { ++calls; });
    call->reverse()->update(1.0f);
    call->clone()->update(1.0f);
    EXPECT_EQ(calls, 2);

    std::vector<Node*> seen;
    CallFuncN* callN = CallFuncN::create([&](Node* target) { seen.push_back(target); });
    run(callN->reverse());
    step();
    EXPECT_EQ(seen, (std::vector<Node*>{node}));
    EXPECT_NE(dynamic_cast<CallFuncN*>(callN->reverse()), nullptr);
}

TEST_F(InstantActionTest, ActionRunFromACallIsSteppedInTheSameFrame)
{
    Recorder* later = nullptr;
    run(CallFunc::create([&] {
        later = Recorder::create(1.0f);
        node->runAction(later); // the node is not running: it asks for paused, the entry wins
    }));
    step();
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->starts, 1);
    EXPECT_EQ(later->updates, (std::vector<float>{0.0f}));
}

TEST_F(InstantActionTest, CallThatStopsAllActionsOfItsNodeEndsTheNodesTurn)
{
    Recorder* after = run(Recorder::create(1.0f));
    run(CallFunc::create([&] { node->stopAllActions(); }));
    Recorder* last = run(Recorder::create(1.0f));
    after->retain();
    last->retain();
    step();
    EXPECT_EQ(after->updates.size(), 1u); // stepped before the call
    EXPECT_TRUE(last->updates.empty());
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(after->stops + last->stops, 0); // removal releases without stopping
    after->release();
    last->release();
}

TEST_F(InstantActionTest, ToggleVisibilityTwiceRestoresTheVisibility)
{
    run(Sequence::create(ToggleVisibility::create(), nullptr));
    step();
    EXPECT_FALSE(node->isVisible());
    run(ToggleVisibility::create()->reverse());
    step();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(InstantActionTest, RemoveSelfFreesTheNodeOnlyAfterItsTurn)
{
    for (bool cleanup : {true, false})
    {
        SCOPED_TRACE(cleanup);
        Node* parent = Node::create();
        parent->retain();
        bool destroyed = false;
        auto* child = new WatchedNode(&destroyed);
        child->setActionManager(manager);
        parent->addChild(child);
        child->release(); // the parent holds the only other reference

        bool destroyedDuringStep = true;
        manager->addAction(Sequence::create(RemoveSelf::create(cleanup),
                                            CallFunc::create([&] { destroyedDuringStep = destroyed; }),
                                            nullptr),
                           child, false);
        step();
        EXPECT_EQ(parent->getChildrenCount(), 0u);
        EXPECT_FALSE(destroyedDuringStep);
        if (cleanup)
        {
            // The clean-up removed the sequence: the entry went, and the node with it.
            EXPECT_TRUE(destroyed);
        }
        else
        {
            // Without clean-up the actions keep the node alive until they finish.
            EXPECT_FALSE(destroyed);
            step();
            EXPECT_TRUE(destroyed);
        }
        parent->release();
    }
}
