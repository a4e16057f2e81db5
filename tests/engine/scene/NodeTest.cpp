/*
 * Pins down the behaviour of Node: transforms, drawing order, cascaded colour and opacity, actions
 * and timers, destruction, and replaceable services such as the scheduler. Many tests only build
 * nodes and read them back; those about visiting or time put nodes into a running scene and step
 * frames. Small helper classes record what the engine does to them, as a log of names or a count
 * of steps. The running scene outlives a single test, so probes that write to a local log are
 * taken off the stage before that log ends.
 */
#include "scene/Node.h"

#include "actions/ActionInterval.h"
#include "actions/ActionManager.h"
#include "base/Scheduler.h"
#include "director/Director.h"
#include "events/EventCustom.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerCustom.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/Component.h"
#include "scene/ProtectedNode.h"
#include "scene/Scene.h"
#include "support/GLContext.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Records the order in which nodes draw.
class DrawProbe : public Node
{
public:
    static DrawProbe* create(std::vector<std::string>* log, const std::string& name)
    {
        auto* probe = new DrawProbe();
        probe->_log = log;
        probe->setName(name);
        probe->autorelease();
        return probe;
    }
    // Issues no draw command; only the moment of the call matters. The log must outlive each frame
    // that draws this node.
    void draw(Renderer*, const Mat4&, bool) override { _log->push_back(getName()); }

private:
    std::vector<std::string>* _log = nullptr;
};

// A running scene for probes that log into the test's own vector: replaced before the vector
// goes, so that no later test's frame draws them.
struct ProbeScene
{
    ProbeScene() : scene(support::runNewScene()) {}
    // Starting another scene replaces this one, so the probes are no longer visited.
    ~ProbeScene() { support::runNewScene(); }
    // A copy would replace the running scene a second time when it is destroyed.
    ProbeScene(const ProbeScene&) = delete;
    ProbeScene& operator=(const ProbeScene&) = delete;
    Scene* scene;
};

// An action that never finishes and counts its steps.
class Forever : public ActionInterval
{
public:
    static Forever* create()
    {
        auto* action = new Forever();
        // A thousand seconds is far longer than the few frames a test runs, so the action doesn't
        // end on its own.
        action->initWithDuration(1000.0f);
        action->autorelease();
        return action;
    }
    Forever* clone() const override { return create(); }
    Forever* reverse() const override { return create(); }
    // Ignores the progress value; one call is one step.
    void update(float) override { ++steps; }
    int steps = 0;
};

// A node whose tick method can be handed to the scheduler as a selector; the count shows how often
// its timer fired.
class TimerTarget : public Node
{
public:
    static TimerTarget* create()
    {
        auto* node = new TimerTarget();
        node->autorelease();
        return node;
    }
    void tick(float) { ++ticks; }
    int ticks = 0;
};

void expectTranslation(const Mat4& m, float x, float y)
{
    // The matrix is stored column by column, so elements 12 and 13 hold the x and y translation.
    EXPECT_FLOAT_EQ(m.m[12], x);
    EXPECT_FLOAT_EQ(m.m[13], y);
}

Vec2 apply(const Mat4& m, float x, float y)
{
    Vec3 out;
    // With w = 1 the point is moved by the translation as well as turned and scaled.
    m.transformVector(x, y, 0, 1, &out);
    return Vec2(out.x, out.y);
}

void frame()
{
    support::stepFrame();
}


} // namespace

TEST(NodeTest, NewNodeHasDocumentedDefaults)
{
    Node* node = Node::create();
    EXPECT_EQ(node->getTag(), -1);
    EXPECT_TRUE(node->getAnchorPoint().equals(Vec2::ZERO));
    EXPECT_TRUE(node->getContentSize().equals(Size::ZERO));
    EXPECT_EQ(node->getScale(), 1.0f);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getColor(), Color3B::WHITE);
    EXPECT_FALSE(node->isRunning());
    // A new node starts out marked, so its first visit takes its geometry into account.
    EXPECT_TRUE(node->isTransformUpdated());
    EXPECT_EQ(node->getDescription(), "<Node | Tag = -1");
}

TEST(NodeTest, AnchorFoldsIntoTranslationUnlessIgnored)
{
    Node* node = Node::create();
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(Vec2(10, 20));
    node->setContentSize(Size(100, 40));
    // The anchor point inside the content is (50, 20), so the origin lands at 10 - 50 = -40 and 20
    // - 20 = 0.
    expectTranslation(node->getNodeToParentTransform(), -40, 0);

    node->ignoreAnchorPointForPosition(true);
    expectTranslation(node->getNodeToParentTransform(), 10, 20);
}

TEST(NodeTest, PositiveRotationTurnsClockwise)
{
    Node* node = Node::create();
    node->setRotation(90);
    const Mat4& m = node->getNodeToParentTransform();
    // With y pointing up, a clockwise quarter turn sends the x axis down to (0, -1) and the y axis
    // right to (1, 0).
    Vec2 x = apply(m, 1, 0);
    Vec2 y = apply(m, 0, 1);
    EXPECT_NEAR(x.x, 0, 1e-6);
    EXPECT_NEAR(x.y, -1, 1e-6);
    EXPECT_NEAR(y.x, 1, 1e-6);
    EXPECT_NEAR(y.y, 0, 1e-6);
}

TEST(NodeTest, RotationSkewXTurnsOnlyTheLocalYAxis)
{
    Node* node = Node::create();
    node->setRotationSkewX(30);
    const Mat4& m = node->getNodeToParentTransform();
    EXPECT_FLOAT_EQ(m.m[0], 1);
    EXPECT_FLOAT_EQ(m.m[1], 0);
    // Elements 4 and 5 are where the local y axis ends up: sin 30 = 0.5 and cos 30 = 0.866.
    // Elements 0 and 1 show the x axis unmoved.
    EXPECT_NEAR(m.m[4], 0.5f, 1e-6);
    EXPECT_NEAR(m.m[5], 0.8660254f, 1e-6);
}

TEST(NodeTest, SetRotationWithTheStoredValueLeavesRotationSkewYAlone)
{
    Node* node = Node::create();
    node->setRotationSkewX(30);
    node->setRotationSkewY(10);
    // setRotation compares against the stored x value, which is already 30, so it returns without
    // touching y. With another angle it would set both.
    node->setRotation(30);
    EXPECT_EQ(node->getRotationSkewY(), 10);
}

TEST(NodeTest, PositionAtAnchorUsesTheScaledContentSize)
{
    Node* node = Node::create();
    node->setContentSize(Size(20, 10));
    node->setScale(2);
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(Vec2(100, 50));
    // The scaled size is 40 by 20. From the anchor at 0.5, the right edge is 100 + 0.5 * 40 = 120
    // and the bottom edge below is 50 - 0.5 * 20 = 40.
    EXPECT_FLOAT_EQ(node->getPositionXAtAnchor(1.0f), 120);
    EXPECT_FLOAT_EQ(node->getPositionYAtAnchor(0.0f), 40);
    EXPECT_TRUE(node->getPositionAtAnchor(Vec2(0.5f, 0.5f)).equals(Vec2(100, 50)));
}

TEST(NodeTest, ScaledContentSizeFollowsScaleAndContent)
{
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setScaleX(2);
    EXPECT_TRUE(node->getScaledContentSize().equals(Size(200, 50)));
    // The scaled size must follow a change on either side: the earlier scale still applies, giving
    // 10 * 2 = 20 and 10 * 1 = 10.
    node->setContentSize(Size(10, 10));
    EXPECT_TRUE(node->getScaledContentSize().equals(Size(20, 10)));
}

TEST(NodeTest, PositionZBecomesGlobalZOrderButPosition3DDoesNot)
{
    Node* node = Node::create();
    node->setPosition3D(Vec3(1, 2, 5));
    EXPECT_EQ(node->getPositionZ(), 5);
    EXPECT_EQ(node->getGlobalZOrder(), 0);

    Node* other = Node::create();
    // This setter also writes the value into the global z order, which affects drawing order
    // across the whole scene; setPosition3D above leaves that order at 0.
    other->setPositionZ(5);
    EXPECT_EQ(other->getGlobalZOrder(), 5);
}

// Each case applies one setter to a node whose transform mark was just cleared. Setting a value
// the node already has must not mark it again, or unchanged nodes would have their transforms
// worked out anew.
TEST(NodeTest, GeometrySettersMarkTheTransformOnlyOnChange)
{
    Scene* scene = support::runNewScene();
    struct Case
    {
        const char* name;
        std::function<void(Node*)> set;
        bool changes;
    };
    const float halfEpsilon = 1.1920929e-7f / 2;
    const Case cases[] = {
        {"position within epsilon", [&](Node* n) { n->setPosition(Vec2(10 + halfEpsilon, 20)); }, false},
        {"position", [](Node* n) { n->setPosition(Vec2(11, 20)); }, true},
        {"same scale", [](Node* n) { n->setScale(1); }, false},
        {"scale", [](Node* n) { n->setScale(2); }, true},
        {"same scale x", [](Node* n) { n->setScaleX(1); }, false},
        {"same rotation", [](Node* n) { n->setRotation(0); }, false},
        {"rotation", [](Node* n) { n->setRotation(1); }, true},
        {"same skew", [](Node* n) { n->setSkewX(0); }, false},
        {"same anchor", [](Node* n) { n->setAnchorPoint(Vec2(0.5f, 0.5f)); }, false},
        {"anchor", [](Node* n) { n->setAnchorPoint(Vec2(0, 0)); }, true},
        {"same content", [](Node* n) { n->setContentSize(Size(100, 40)); }, false},
        {"content", [](Node* n) { n->setContentSize(Size(100, 41)); }, true},
        {"same position z", [](Node* n) { n->setPositionZ(0); }, false},
        {"still visible", [](Node* n) { n->setVisible(true); }, false},
        {"same anchor rule", [](Node* n) { n->ignoreAnchorPointForPosition(false); }, false},
        {"anchor rule", [](Node* n) { n->ignoreAnchorPointForPosition(true); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        // These are the values that the "same" cases repeat, so a change here has to be made in
        // the table too.
        node->setPosition(Vec2(10, 20));
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        node->setContentSize(Size(100, 40));
        scene->addChild(node);
        frame();
        // The frame has to clear the mark first; otherwise the cases that expect a change would
        // pass without one.
        ASSERT_FALSE(node->isTransformUpdated());
        c.set(node);
        EXPECT_EQ(node->isTransformUpdated(), c.changes);
        node->removeFromParent();
    }
}

TEST(NodeTest, VisitDrawsNegativeChildrenThenSelfThenTheRest)
{
    std::vector<std::string> log;
    // Declared after the log and so destroyed before it, which takes the probes off the stage
    // while the log still exists.
    ProbeScene probes;
    Scene* scene = probes.scene;
    DrawProbe* parent = DrawProbe::create(&log, "parent");
    // Added out of order on purpose, so the result can't come from the order of insertion.
    parent->addChild(DrawProbe::create(&log, "+1"), 1);
    parent->addChild(DrawProbe::create(&log, "-1"), -1);
    parent->addChild(DrawProbe::create(&log, "0"), 0);
    scene->addChild(parent);
    frame();
    // Children with negative z are drawn before their parent; z 0 already counts as in front of
    // it.
    EXPECT_EQ(log, (std::vector<std::string>{"-1", "parent", "0", "+1"}));
}

TEST(NodeTest, EqualZChildrenDrawInArrivalOrderAndReorderMovesToTop)
{
    std::vector<std::string> log;
    ProbeScene probes;
    Scene* scene = probes.scene;
    DrawProbe* a = DrawProbe::create(&log, "a");
    DrawProbe* b = DrawProbe::create(&log, "b");
    scene->addChild(a);
    scene->addChild(b);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

    // An equal value is ignored: no reorder.
    a->setLocalZOrder(0);
    log.clear();
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

    // Unlike the setter, reorderChild gives the child a new arrival number even for the same z, so
    // a moves behind b in the list and is drawn on top.
    scene->reorderChild(a, 0);
    log.clear();
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

TEST(NodeTest, VisitResetsOrderOfArrivalExceptOfInvisibleNodes)
{
    Scene* scene = support::runNewScene();
    Node* shown = Node::create();
    Node* hidden = Node::create();
    hidden->setVisible(false);
    scene->addChild(shown);
    scene->addChild(hidden);
    // Adding a child stamps it with an arrival number other than 0, which the frame below sets
    // back for visited nodes.
    ASSERT_NE(shown->getOrderOfArrival(), 0);
    std::int32_t hiddenArrival = hidden->getOrderOfArrival();
    frame();
    EXPECT_EQ(shown->getOrderOfArrival(), 0);
    EXPECT_EQ(hidden->getOrderOfArrival(), hiddenArrival);

    // Drawn siblings compare equal; a newcomer of equal z sorts after them.
    Node* late = Node::create();
    scene->addChild(late);
    // Arrival numbers handed out later are above 0, so the newcomer sorts after siblings that were
    // reset.
    EXPECT_GT(late->getOrderOfArrival(), 0);
}

TEST(NodeTest, RemovingANodeThatIsNotAChildChangesNothing)
{
    Node* parent = Node::create();
    Node* stranger = Node::create();
    parent->addChild(Node::create());
    std::uint32_t count = stranger->getReferenceCount();
    parent->removeChild(stranger);
    EXPECT_EQ(stranger->getReferenceCount(), count);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST(NodeTest, GetChildByTagReturnsTheFirstInDrawingOrder)
{
    Node* parent = Node::create();
    Node* back = Node::create();
    Node* front = Node::create();
    // The front node is added first, so without sorting it would also be the first one found for
    // tag 7.
    parent->addChild(front, 1, 7);
    parent->addChild(back, -1, 7);
    // The lookup goes through the children in their present order, so they are sorted before
    // asking.
    parent->sortAllChildren();
    EXPECT_EQ(parent->getChildByTag(7), back);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
}

TEST(NodeTest, CascadedOpacityMultipliesAndTruncates)
{
    Node* parent = Node::create();
    Node* dim = Node::create();
    Node* full = Node::create();
    dim->setOpacity(100);
    parent->addChild(dim);
    parent->addChild(full);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    // 100 * 128 / 255 = 50.2, cut to 50. The other child has full opacity and takes the parent's
    // 128 unchanged.
    EXPECT_EQ(dim->getDisplayedOpacity(), 50);
    EXPECT_EQ(full->getDisplayedOpacity(), 128);

    // Switching cascading off has to give the children their own values back at once, without
    // another setOpacity.
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(dim->getDisplayedOpacity(), 100);
}

// Every pair of own and parent value, opacity and each colour channel, for both node kinds.
TEST(NodeTest, CascadedValuesAreTheTruncatedProductOverAllPairs)
{
    Node* plain = Node::create();
    Node* protectedNode = ProtectedNode::create();
    for (Node* node : {plain, protectedNode})
    {
        // Mismatches are counted and checked once per node, since an expectation for each of the
        // 65536 pairs would flood the output.
        int wrong = 0;
        for (int own = 0; own < 256; ++own)
        {
            node->setOpacity(static_cast<std::uint8_t>(own));
            node->setColor(Color3B(static_cast<std::uint8_t>(own), static_cast<std::uint8_t>(own),
                                   static_cast<std::uint8_t>(own)));
            for (int parent = 0; parent < 256; ++parent)
            {
                const auto p = static_cast<std::uint8_t>(parent);
                // Multiplying the integers first keeps the product exact, so only the division
                // rounds before the fraction is cut off.
                const int expected = static_cast<int>(std::trunc(own * parent / 255.0));
                node->updateDisplayedOpacity(p);
                // Green gets a full parent value and must keep the node's own, so a mix-up between
                // channels shows.
                node->updateDisplayedColor(Color3B(p, 255, p));
                const Color3B shown = node->getDisplayedColor();
                if (node->getDisplayedOpacity() != expected || shown.r != expected || shown.g != own ||
                    shown.b != expected)
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    // 153 * 195 / 255 is exactly 117. A calculation that lands a hair below it would be cut to
    // 116.
    plain->setOpacity(153);
    plain->updateDisplayedOpacity(195);
    EXPECT_EQ(plain->getDisplayedOpacity(), 117);
}

TEST(NodeTest, TurningColourCascadingOffResetsOnlyTheChildren)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    child->setColor(Color3B(200, 100, 50));
    parent->addChild(child);
    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(128, 128, 128));
    // Each channel is scaled by 128/255 and cut: 100.4, 50.2 and 25.1 become 100, 50 and 25.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(100, 50, 25));

    parent->setCascadeColorEnabled(false);
    // The parent's displayed colour is its own colour, not an inherited one, so the switch leaves
    // it alone.
    EXPECT_EQ(parent->getDisplayedColor(), Color3B(128, 128, 128));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(200, 100, 50));
}

TEST(NodeTest, GetSceneFindsTheRootSceneOrNull)
{
    Director::createInstance();
    Scene* scene = Scene::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    scene->addChild(a);
    a->addChild(b);
    b->addChild(c);
    EXPECT_EQ(c->getScene(), scene);

    Node* root = Node::create();
    Node* leaf = Node::create();
    root->addChild(leaf);
    // The topmost ancestor here is a plain node, so there is no scene to return.
    EXPECT_EQ(leaf->getScene(), nullptr);
}

TEST(NodeTest, ActionsOfANodeThatIsNotRunningWaitUntilItEnters)
{
    Scene* scene = support::runNewScene();
    Node* node = Node::create();
    Forever* action = Forever::create();
    // The action is accepted at once but stays paused until the node enters the stage.
    node->runAction(action);
    frame();
    frame();
    EXPECT_EQ(action->steps, 0);

    scene->addChild(node);
    frame();
    frame();
    // Only the two frames after entering count; the two before it are not made up for.
    EXPECT_EQ(action->steps, 2);
}

TEST(NodeTest, CleanupDropsActionsAndTimersButKeepsListeners)
{
    Scene* scene = support::runNewScene();
    TimerTarget* node = TimerTarget::create();
    // A scheduler of its own, stepped here, so only this node's timers run.
    auto* scheduler = new Scheduler();
    node->setScheduler(scheduler);
    // The node now holds the reference that keeps the scheduler alive, so the pointer used in step
    // stays good as long as the node does.
    scheduler->release();
    auto step = [&] {
        // The frame moves the actions on, while the timers hang on the separate scheduler and need
        // their own update.
        frame();
        scheduler->update(1.0f / 60.0f);
    };
    scene->addChild(node);
    Forever* action = Forever::create();
    node->runAction(action);
    node->schedule(static_cast<ScheduleSelector>(&TimerTarget::tick));
    int heard = 0;
    auto* listener = EventListenerCustom::create("probe", [&](EventCustom*) { ++heard; });
    node->getEventDispatcher()->addListenerForNode(listener, node);

    // Exit and enter again: everything resumes where it was.
    node->onExit();
    step();
    EXPECT_EQ(node->ticks, 0);
    node->onEnter();
    step();
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    int ticks = node->ticks;
    EXPECT_GT(ticks, 0);

    node->onExit();
    // Cleaned up while off the stage, so the onEnter that follows has no action or timer left to
    // resume.
    node->cleanup();
    node->onEnter();
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_EQ(node->ticks, ticks);
    EventCustom event("probe");
    // The listener is tied to the node but survives cleanup, and onEnter makes it active again, so
    // the event is heard once.
    node->getEventDispatcher()->dispatchEvent(&event);
    EXPECT_EQ(heard, 1);
}

TEST(NodeTest, ANodeFreedWithoutItsCleanupLeavesNoTimersBehind)
{
    auto* scheduler = new Scheduler();
    auto* parent = new TimerTarget();
    auto* node = new TimerTarget();
    node->setScheduler(scheduler);
    parent->addChild(node);
    // Leaves the parent as the only owner, so releasing the parent below destroys this node too.
    node->release();
    // Registers both kinds of timer, the per-frame update and a selector, since each must be gone
    // afterwards.
    node->scheduleUpdate();
    node->schedule(static_cast<ScheduleSelector>(&TimerTarget::tick));
    // Only the address is kept, as the key under which the timers were filed. The object behind it
    // no longer exists when the key is used.
    const Ref* freed = node;

    // The parent goes, and its child with it, without either being cleaned up.
    parent->release();
    EXPECT_FALSE(scheduler->isScheduled(static_cast<ScheduleSelector>(&TimerTarget::tick), freed));
    // A timer left behind would call into the destroyed node here.
    scheduler->update(1.0f / 60.0f);
    scheduler->release();
}

TEST(NodeTest, DestructionReleasesInTheDocumentedOrder)
{
    support::runNewScene();
    std::vector<std::string> log;

    struct Tracked : Node
    {
        std::vector<std::string>* log;
        std::string label;
        // Runs before the destructor of Node, so the entry marks the start of the object's
        // destruction, ahead of the release of whatever it owns.
        ~Tracked() override { log->push_back(label); }
    };
    struct Watcher : Component
    {
        std::vector<std::string>* log;
        // Not an owning pointer. It may be read in onExit because the children are released after
        // the components.
        Node* child;
        void onExit() override
        {
            // At this point the child still exists, but its link to the dying parent has already
            // been cut.
            log->push_back(child->getParent() == nullptr ? "component (child orphaned)"
                                                          : "component (child attached)");
        }
    };

    auto* node = new Tracked();
    node->log = &log;
    node->label = "node";
    auto* userObject = new Tracked();
    userObject->log = &log;
    userObject->label = "user object";
    node->setUserObject(userObject);
    // Each object is released once it is handed over, so the node is its only owner and the log
    // shows when the node lets go.
    userObject->release();
    auto* child = new Tracked();
    child->log = &log;
    child->label = "child";
    node->addChild(child);
    child->release();
    auto* watcher = new Watcher();
    watcher->log = &log;
    watcher->child = child;
    watcher->setName("watcher");
    node->addComponent(watcher);
    watcher->release();
    auto* listener = EventListenerCustom::create("probe", [](EventCustom*) {});
    listener->retain();
    node->getEventDispatcher()->addListenerForNode(listener, node);
    ASSERT_EQ(listener->getReferenceCount(), 3u); // ours, the pool's and the dispatcher's

    node->release();
    // The subclass part goes first, then Node's own steps, the children last.
    EXPECT_EQ(log, (std::vector<std::string>{"node", "user object", "component (child orphaned)",
                                             "child"}));
    // One fewer than before: the dispatcher dropped its reference when the node was destroyed.
    EXPECT_EQ(listener->getReferenceCount(), 2u);
    EXPECT_FALSE(listener->isRegistered());
    listener->release();
}

TEST(NodeTest, ServiceSettersMoveWorkOffTheOldService)
{
    support::runNewScene();
    Node* node = Node::create();
    node->runAction(Forever::create());
    auto* manager = new ActionManager();
    node->setActionManager(manager);
    // Changing the manager removes the node's actions from the old one, which would otherwise go
    // on stepping them.
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(node), 0);
    // One reference is the test's and one the node's.
    EXPECT_EQ(manager->getReferenceCount(), 2u);
    node->setActionManager(manager);
    // Setting the same manager again must not add a reference.
    EXPECT_EQ(manager->getReferenceCount(), 2u);
    // Null is accepted and gives the node's reference back.
    node->setActionManager(nullptr);
    EXPECT_EQ(manager->getReferenceCount(), 1u);
    manager->release();
}

TEST(NodeTest, SetGLProgramKeepsTheStateThatAlreadyWrapsTheProgram)
{
    // Programs can only be compiled with a current GL context, so it is made before the cache is
    // first asked.
    testsupport::GLContext context;
    ASSERT_TRUE(context.isValid());
    GLProgram* colour = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    GLProgram* texture =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(texture, nullptr);

    Node* node = Node::create();
    EXPECT_EQ(node->getGLProgram(), nullptr);
    node->setGLProgram(colour);
    GLProgramState* state = node->getGLProgramState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(node->getGLProgram(), colour);
    node->setGLProgram(colour);
    // The same state object is kept, so whatever was set on it survives setting the same program
    // again.
    EXPECT_EQ(node->getGLProgramState(), state);
    node->setGLProgram(texture);
    EXPECT_EQ(node->getGLProgram(), texture);
    // The node reaches its program through the state, so without a state it reports none.
    node->setGLProgramState(nullptr);
    EXPECT_EQ(node->getGLProgram(), nullptr);

    // The programs belong to this context: later tests in the process make their own.
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    // The remembered GL bindings describe this context and would be wrong for the next one.
    GL::invalidateStateCache();
}
