/*
 * Checks a scene's basic geometry and how a transition treats the two scenes it joins. Scenes that
 * log their lifecycle calls and draws are handed to a bare transition, and the tests call its
 * enter, exit, visit and cleanup methods themselves instead of letting the director run it. The
 * order of the log entries then shows what the transition did to either scene.
 */
#include "scene/Scene.h"

#include "actions/ActionInterval.h"
#include "director/Director.h"
#include "events/EventCustom.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerCustom.h"
#include "scene/TransitionScene.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Lasts 100 seconds, so a count of running actions drops to zero only if something stopped it.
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

// Logs every lifecycle call and every draw of a scene.
class LoggingScene : public Scene
{
public:
    static LoggingScene* create(std::vector<std::string>* log, const std::string& name)
    {
        auto* scene = new LoggingScene();
        // Set before init, because the logging methods use the pointer without checking it.
        scene->_log = log;
        scene->setName(name);
        scene->init();
        scene->autorelease();
        return scene;
    }
    // These overrides note the call before passing it on, so the log follows the order in which
    // calls arrive. The base call must stay, or the scene would not really enter or leave.
    void onEnter() override { note("enter"); Scene::onEnter(); }
    void onExit() override { note("exit"); Scene::onExit(); }
    void onEnterTransitionDidFinish() override { note("entered"); Scene::onEnterTransitionDidFinish(); }
    void onExitTransitionDidStart() override { note("leaving"); Scene::onExitTransitionDidStart(); }
    void draw(Renderer*, const Mat4&, bool) override { note("draw"); }

private:
    void note(const char* what) { _log->push_back(getName() + ":" + what); }
    std::vector<std::string>* _log = nullptr;
};

// A transition without effect or timing: it fills in the inherited fields directly, so a test
// decides when each phase happens.
class TestTransition : public TransitionScene
{
public:
    static TestTransition* create(Scene* in, Scene* out, bool cleanupOut)
    {
        auto* transition = new TestTransition();
        transition->init();
        transition->_inScene = in;
        transition->_outScene = out;
        // The scenes arrive autoreleased; the transition takes its own reference to both of them.
        in->retain();
        out->retain();
        transition->_isSendCleanupToScene = cleanupOut;
        transition->autorelease();
        return transition;
    }
};

} // namespace

TEST(SceneTest, SceneFillsTheWindowAndIsPlacedByItsOrigin)
{
    // The scene takes its size from the director's window, so a director must exist first.
    Director::createInstance();
    Scene* scene = Scene::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->getContentSize().equals(Director::getInstance()->getWinSize()));
    EXPECT_TRUE(scene->getAnchorPoint().equals(Vec2(0.5f, 0.5f)));
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(scene->getScene(), scene);
    scene->setTag(4);
    EXPECT_EQ(scene->getDescription(), "<Scene | tag = 4>");
}

TEST(SceneTest, TransitionTurnsInputOffWhileItRuns)
{
    support::runNewScene();
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    int heard = 0;
    dispatcher->addListenerWithFixedPriority(
        EventListenerCustom::create("ping", [&](EventCustom*) { ++heard; }), 1);
    std::vector<std::string> log;
    LoggingScene* out = LoggingScene::create(&log, "out");
    LoggingScene* in = LoggingScene::create(&log, "in");
    TestTransition* transition = TestTransition::create(in, out, false);

    transition->onEnter();
    EXPECT_FALSE(dispatcher->isEnabled());
    EventCustom ping("ping");
    dispatcher->dispatchEvent(&ping);
    EXPECT_EQ(heard, 0);

    transition->onExit();
    EXPECT_TRUE(dispatcher->isEnabled());
    // One call in total after two dispatches: the ping sent while input was off was dropped, not
    // kept for later.
    dispatcher->dispatchEvent(&ping);
    EXPECT_EQ(heard, 1);
    // The incoming scene enters before the outgoing one exits, so both are live during the
    // transition. The incoming scene is told last that the transition has finished.
    EXPECT_EQ(log, (std::vector<std::string>{"out:leaving", "in:enter", "out:exit", "in:entered"}));
}

TEST(SceneTest, TransitionDrawsTheIncomingSceneLastWhenOnTop)
{
    support::runNewScene();
    std::vector<std::string> log;
    LoggingScene* out = LoggingScene::create(&log, "out");
    LoggingScene* in = LoggingScene::create(&log, "in");
    TestTransition* transition = TestTransition::create(in, out, false);
    Mat4 identity;

    // A null renderer is enough here, because the logging scenes override draw and never touch it.
    transition->visit(nullptr, identity, true);
    EXPECT_EQ(log, (std::vector<std::string>{"in:draw", "out:draw"}));
    log.clear();
    // This call settles the order: until then the incoming scene is drawn first and ends up
    // underneath, afterwards it is drawn last.
    transition->sceneOrder();
    transition->visit(nullptr, identity, true);
    EXPECT_EQ(log, (std::vector<std::string>{"out:draw", "in:draw"}));
}

TEST(SceneTest, TransitionCleansTheOutgoingSceneOnlyWhenAsked)
{
    support::runNewScene();
    std::vector<std::string> log;
    for (bool cleanupOut : {false, true})
    {
        SCOPED_TRACE(cleanupOut);
        LoggingScene* out = LoggingScene::create(&log, "out");
        LoggingScene* in = LoggingScene::create(&log, "in");
        out->runAction(Held::create());
        TestTransition* transition = TestTransition::create(in, out, cleanupOut);
        transition->cleanup();
        EXPECT_EQ(out->getNumberOfRunningActions(), cleanupOut ? 0 : 1);
        // In the first pass the action is still registered, so it is stopped here and does not
        // outlast the check.
        out->stopAllActions();
    }
}
