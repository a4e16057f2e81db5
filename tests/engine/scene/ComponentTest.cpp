/*
 * Checks how components attach to a node: one per name, callbacks on attaching and detaching,
 * updates that depend on the owner's schedule, and lookup by key. A small component writes its
 * callbacks to a log that the test owns and counts its updates.
 */
#include "scene/ComponentContainer.h"

#include "base/Scheduler.h"
#include "director/Director.h"
#include "scene/Component.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class Counter : public Component
{
public:
    static Counter* create(const std::string& name, std::vector<std::string>* log)
    {
        auto* counter = new Counter();
        counter->setName(name);
        counter->_log = log;
        counter->autorelease();
        return counter;
    }
    void onEnter() override { _log->push_back(getName() + ":attached"); }
    void onExit() override { _log->push_back(getName() + ":detached"); }
    void update(float) override { ++updates; }
    int updates = 0;

private:
    std::vector<std::string>* _log = nullptr;
};

} // namespace

TEST(ComponentTest, NamesAreUniquePerNode)
{
    std::vector<std::string> log;
    Node* node = Node::create();
    Counter* first = Counter::create("brain", &log);
    Counter* second = Counter::create("brain", &log);
    EXPECT_TRUE(node->addComponent(first));
    // The name is taken by the first, so the second is refused: it gets no owner and logs nothing.
    EXPECT_FALSE(node->addComponent(second));
    EXPECT_EQ(first->getOwner(), node);
    EXPECT_EQ(second->getOwner(), nullptr);
    EXPECT_FALSE(node->removeComponent("nobody"));
    EXPECT_TRUE(node->removeComponent("brain"));
    EXPECT_EQ(first->getOwner(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"brain:attached", "brain:detached"}));
}

TEST(ComponentTest, ComponentsUpdateOnlyWhileTheOwnerIsScheduled)
{
    Scene* scene = support::runNewScene();
    std::vector<std::string> log;
    Node* node = Node::create();
    auto* scheduler = new Scheduler(); // stepped here, independent of the director's frames
    node->setScheduler(scheduler);
    // The node has taken its own reference, so the one from new can go; the scheduler stays usable
    // below.
    scheduler->release();
    scene->addChild(node);
    Counter* counter = Counter::create("c", &log);
    counter->setEnabled(false); // stored only: still updated
    node->addComponent(counter);
    scheduler->update(1.0f / 60.0f);
    // The node hasn't asked for updates yet, so the step doesn't reach its component.
    EXPECT_EQ(counter->updates, 0);

    node->scheduleUpdate();
    scheduler->update(1.0f / 60.0f);
    EXPECT_EQ(counter->updates, 1);

    // removeAll unschedules the node's update, whoever scheduled it.
    counter->retain();
    // The reference taken above keeps the counter alive once the node lets go, so that its count
    // and owner can still be read.
    node->removeAllComponents();
    scheduler->update(1.0f / 60.0f);
    EXPECT_EQ(counter->updates, 1);
    EXPECT_EQ(counter->getOwner(), nullptr);
    counter->release();
}

TEST(ComponentTest, RenamingAnAttachedComponentKeepsItsKey)
{
    std::vector<std::string> log;
    Node* node = Node::create();
    ComponentContainer container(node);
    EXPECT_TRUE(container.isEmpty());
    Counter* counter = Counter::create("old", &log);
    container.add(counter);
    counter->setName("new");
    // The key is the name at the time of add; a later setName doesn't move the entry.
    EXPECT_EQ(container.get("old"), counter);
    EXPECT_EQ(container.get("new"), nullptr);
    EXPECT_FALSE(container.isEmpty());
}
