/*
 * Checks that a node's protected children form a second list beside its ordinary ones, hidden from
 * the ordinary child calls yet still part of the node's life. Drawing merges both lists around the
 * node, and entering, cleanup and colour cascade reach the protected children too. Draw order is
 * observed through probe nodes that write their names to a shared log during a frame, so those
 * probes need a running scene. The other tests query the nodes directly.
 */
#include "scene/ProtectedNode.h"

#include "actions/ActionInterval.h"
#include "director/Director.h"
#include "scene/Scene.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Stands in for a visible node: drawing it appends its name to the log, so the log's order is the
// draw order.
class DrawLog : public Node
{
public:
    static DrawLog* create(std::vector<std::string>* log, const std::string& name)
    {
        auto* node = new DrawLog();
        node->_log = log;
        node->setName(name);
        node->autorelease();
        return node;
    }
    void draw(Renderer*, const Mat4&, bool) override { _log->push_back(getName()); }

private:
    // Borrowed from the test, so the vector must outlive the last frame that draws this node.
    std::vector<std::string>* _log = nullptr;
};

class Widget : public ProtectedNode
{
public:
    static Widget* create(std::vector<std::string>* log)
    {
        auto* widget = new Widget();
        widget->_log = log;
        widget->autorelease();
        return widget;
    }
    void draw(Renderer*, const Mat4&, bool) override { _log->push_back("widget"); }

private:
    std::vector<std::string>* _log = nullptr;
};

// Runs for 100 seconds, so it is certain to be still running when a test counts actions.
class Held : public ActionInterval
{
public:
    static Held* create()
    {
        auto* action = new Held();
        action->initWithDuration(100.0f);
        action->autorelease();
        return action;
    }
    Held* clone() const override { return create(); }
    Held* reverse() const override { return create(); }
};

} // namespace

TEST(ProtectedNodeTest, DrawOrderInterleavesBothListsAroundTheNode)
{
    std::vector<std::string> log;
    support::runNewScene();
    // The probes log into `log`: their scene is replaced before it goes, so that no later test's
    // frame draws them.
    struct Replaced
    {
        // Locals are destroyed in reverse order, so this runs while `log`, declared earlier, still
        // exists. Declaring it above `log` would break that.
        ~Replaced() { support::runNewScene(); }
    } replaced;
    Widget* widget = Widget::create(&log);
    widget->addChild(DrawLog::create(&log, "child 0"), 0);
    widget->addChild(DrawLog::create(&log, "child -1"), -1);
    widget->addProtectedChild(DrawLog::create(&log, "part 0"), 0);
    widget->addProtectedChild(DrawLog::create(&log, "part -1"), -1);
    Director::getInstance()->getRunningScene()->addChild(widget);
    support::stepFrame();
    // Parts sit closer to the node than children on both sides of it: at equal z a child draws
    // before a part below zero, and after it from zero up.
    EXPECT_EQ(log, (std::vector<std::string>{"child -1", "part -1", "widget", "part 0", "child 0"}));
}

TEST(ProtectedNodeTest, OrdinaryChildOperationsLeaveProtectedChildrenAlone)
{
    ProtectedNode* node = ProtectedNode::create();
    Node* part = Node::create();
    node->addProtectedChild(part, 0, 5);
    node->addChild(Node::create(), 0, 6);
    EXPECT_EQ(node->getChildByTag(5), nullptr);
    EXPECT_EQ(node->getProtectedChildByTag(5), part);
    node->removeAllChildren();
    EXPECT_EQ(node->getProtectedChildren().size(), 1u);
    EXPECT_EQ(part->getParent(), node);
}

TEST(ProtectedNodeTest, ProtectedChildrenEnterAndCleanUpWithTheirNode)
{
    Scene* scene = support::runNewScene();
    ProtectedNode* node = ProtectedNode::create();
    // The scene is already running, so the node enters here and a part added later enters at once.
    scene->addChild(node);
    Node* part = Node::create();
    node->addProtectedChild(part);
    EXPECT_TRUE(part->isRunning());

    part->runAction(Held::create());
    // Keeps the part alive past its removal, so that its state can be read; the release at the end
    // balances it.
    part->retain();
    node->removeProtectedChild(part, true);
    EXPECT_FALSE(part->isRunning());
    EXPECT_EQ(part->getNumberOfRunningActions(), 0);
    EXPECT_EQ(part->getParent(), nullptr);
    part->release();
}

// A subclass that keeps its tag elsewhere still sees the tag it is attached with.
TEST(ProtectedNodeTest, AttachingGivesTheTagThroughTheChildsSetter)
{
    struct Tagged : Node
    {
        void setTag(std::int32_t tag) override
        {
            seen.push_back(tag);
            Node::setTag(tag);
        }
        std::vector<std::int32_t> seen;
    };
    ProtectedNode* node = ProtectedNode::create();
    // Not autoreleased, so the test owns this reference and gives it up at the end. The node keeps
    // its own.
    auto* part = new Tagged();
    node->addProtectedChild(part, 0, 42);
    EXPECT_EQ(part->seen, std::vector<std::int32_t>{42});
    EXPECT_EQ(node->getProtectedChildByTag(42), part);
    part->release();
}

TEST(ProtectedNodeTest, ColourCascadeReachesProtectedChildrenButOpacityResetDoesNot)
{
    ProtectedNode* node = ProtectedNode::create();
    Node* part = Node::create();
    node->addProtectedChild(part);
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
    node->setColor(Color3B(100, 100, 100));
    node->setOpacity(100);
    EXPECT_EQ(part->getDisplayedColor(), Color3B(100, 100, 100));
    EXPECT_EQ(part->getDisplayedOpacity(), 100);

    // Turning the cascades off treats the two differently: the part's shown colour goes back to
    // white, while its shown opacity stays at the 100 it was last given.
    node->setCascadeColorEnabled(false);
    node->setCascadeOpacityEnabled(false);
    EXPECT_EQ(part->getDisplayedColor(), Color3B::WHITE);
    EXPECT_EQ(part->getDisplayedOpacity(), 100);
}
