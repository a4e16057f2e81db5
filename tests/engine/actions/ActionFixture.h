#pragma once

#include "actions/ActionInterval.h"
#include "actions/ActionManager.h"
#include "scene/Node.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace actiontest {

// An interval action that records what is done to it, in a log shared with other recorders
// when one is given ("name:start", "name:update 0.5", "name:stop").
class Recorder : public engine::ActionInterval
{
public:
    static Recorder* create(float duration, const std::string& name = "r",
                            std::vector<std::string>* log = nullptr)
    {
        auto* recorder = new Recorder();
        recorder->initWithDuration(duration);
        recorder->_name = name;
        recorder->_log = log;
        recorder->autorelease();
        return recorder;
    }

    Recorder* clone() const override { return create(_duration, _name, _log); }
    Recorder* reverse() const override { return create(_duration, _name + "'", _log); }
    void startWithTarget(engine::Node* target) override
    {
        ActionInterval::startWithTarget(target);
        ++starts;
        note("start");
    }
    void stop() override
    {
        ++stops;
        note("stop");
        ActionInterval::stop();
    }
    void update(float t) override
    {
        updates.push_back(t);
        note("update " + formatFraction(t));
    }

    const std::string& name() const { return _name; }

    std::vector<float> updates;
    int starts = 0;
    int stops = 0;

private:
    static std::string formatFraction(float t)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(t));
        return text;
    }
    void note(const std::string& what)
    {
        if (_log != nullptr)
            _log->push_back(_name + ":" + what);
    }

    std::string _name;
    std::vector<std::string>* _log = nullptr;
};

// A node driven by a manager of its own, so that tests need no director.
class ActionFixture : public ::testing::Test
{
protected:
    ActionFixture() : manager(new engine::ActionManager()), node(engine::Node::create())
    {
        node->retain();
        node->setActionManager(manager);
    }
    ~ActionFixture() override
    {
        node->setActionManager(nullptr);
        node->release();
        manager->release();
    }

    // Runs unpaused, as on a node of the running scene.
    template <typename A>
    A* run(A* action, engine::Node* target = nullptr)
    {
        manager->addAction(action, target != nullptr ? target : node, false);
        return action;
    }
    void step(float dt = 0.1f) { manager->update(dt); }
    long running(const engine::Node* target = nullptr) const
    {
        return manager->getNumberOfRunningActionsInTarget(target != nullptr ? target : node);
    }

    engine::ActionManager* manager;
    engine::Node* node;
};

} // namespace actiontest
