/*
 * Checks how JSON timelines turn into actions that drive widgets. The fixture puts a root widget
 * and its child on a running scene; its loaders wrap a test's key frames in a whole document, pass
 * it to the shared manager and take the nodes back out. Tests then inspect the key frame lists, or
 * play a node, step frames by hand and read the result off the child. The default unit time is 0.1
 * seconds, so frame 10 lies one second after frame 0.
 */
#include "editor/ActionManagerEx.h"

#include "SheetStage.h"
#include "actions/Spawn.h"
#include "base/Log.h"
#include "editor/ActionFadeFrame.h"
#include "editor/ActionMoveFrame.h"
#include "editor/ActionScaleFrame.h"
#include "editor/ActionTintFrame.h"
#include "editor/EditorJsonAccess.h"
#include "scene/Scene.h"
#include "support/RunningScene.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using editor::ActionFrameKind;
using editor::ActionManagerEx;
using editor::ActionNode;
using editor::ActionObject;
using engine::Color3B;
using engine::Vec2;
using engine::ui::Widget;

namespace {

// At namespace level because the log sink is a plain function and cannot capture a test's locals.
// The content outlives a test, so it is cleared before use.
std::vector<std::string> logLines;

void recordLog(const char* text)
{
    logLines.emplace_back(text);
}

// ActionTag in the JSON picks the widget a node drives: 1 is the root, 2 the child under it, and
// 99 finds neither.
class ActionManagerExTest : public SheetStage
{
protected:
    void SetUp() override
    {
        SheetStage::SetUp();
        _scene = support::runNewScene(); // drains the pool: build afterwards
        _root = Widget::create();
        _root->setActionTag(1);
        _child = Widget::create();
        _child->setActionTag(2);
        _root->addChild(_child);
        _scene->addChild(_root);
    }

    // Loads `animation` under a file name of its own and returns its timelines.
    const engine::Vector<ActionObject*>& load(const std::string& animation)
    {
        // The manager keeps the first timelines loaded under a name, so a reused name would hand
        // back old ones. The counter separates loads within a test, the test name separates tests:
        // the first load in test Foo is timelines/1_Foo.json.
        const std::string name = "timelines/" + std::to_string(++_files) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
        rapidjson::Document document;
        document.Parse(animation.c_str());
        EXPECT_FALSE(document.HasParseError()) << animation;
        ActionManagerEx::getInstance()->loadActionsFromJson(name.c_str(), document, _root);
        const engine::Vector<ActionObject*>* list = ActionManagerEx::getInstance()->getActionList(name.c_str());
        EXPECT_NE(list, nullptr);
        return *list;
    }

    // One timeline of one node over `frames` (the inside of "actionframelist").
    ActionNode* loadNode(const std::string& frames, int actionTag = 2, const char* unitTime = "0.1")
    {
        const auto& timelines = load(std::string(R"({"actionlist": [{"name": "t", "unittime": )") + unitTime +
                                     R"(, "actionnodelist": [{"ActionTag": )" + std::to_string(actionTag) +
                                     R"(, "actionframelist": [)" + frames + "]}]}]}");
        // Checked before indexing: a document that gives no single node ends in a recorded failure
        // and null, on which the callers stop.
        if (timelines.size() != 1 || timelines.at(0)->getActionNodeList().size() != 1)
        {
            ADD_FAILURE() << "no single node";
            return nullptr;
        }
        return timelines.at(0)->getActionNodeList().at(0);
    }

    // Runs the played timeline for `seconds` after its first frame.
    static void run(float seconds)
    {
        support::stepFrame(0.0f); // an action's first step only starts it
        support::stepFrame(seconds);
    }

    engine::Scene* _scene = nullptr;
    Widget* _root = nullptr;
    Widget* _child = nullptr;
    int _files = 0;
};

TEST_F(ActionManagerExTest, OneElementKeysEachPropertyItNamesAtItsIndex)
{
    // One element can feed several lists: frame 5 names position and opacity, frame 7 scale and
    // tint. Rotation is named nowhere, so its list stays empty.
    ActionNode* node = loadNode(R"({"frameid": 5, "tweenType": 4, "tweenParameter": [1, 2],
        "positionx": 10, "positiony": 20, "opacity": 128},
        {"frameid": 7, "scalex": 2, "colorr": 300, "colorg": 1})");

    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getActionTag(), 2);
    EXPECT_EQ(node->getTargetNode(), _child);
    const auto& moves = node->getFrameList(ActionFrameKind::MOVE);
    const auto& fades = node->getFrameList(ActionFrameKind::FADE);
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_TRUE(node->getFrameList(ActionFrameKind::ROTATION).empty());
    auto* move = static_cast<editor::ActionMoveFrame*>(moves.at(0));
    auto* fade = static_cast<editor::ActionFadeFrame*>(fades.at(0));
    EXPECT_EQ(move->getFrameIndex(), 5);
    EXPECT_EQ(move->getPosition(), Vec2(10.0f, 20.0f));
    EXPECT_EQ(move->getEasingType(), 4);
    EXPECT_EQ(move->getEasingParameters(), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(fade->getFrameIndex(), 5);
    EXPECT_EQ(fade->getOpacity(), 128);
    EXPECT_EQ(fade->getEasingParameters(), (std::vector<float>{1.0f, 2.0f}));

    // The second key of a pair is not needed for the frame: absent, it reads 0.
    ASSERT_EQ(node->getFrameList(ActionFrameKind::SCALE).size(), 1u);
    auto* scale = static_cast<editor::ActionScaleFrame*>(node->getFrameList(ActionFrameKind::SCALE).at(0));
    EXPECT_EQ(scale->getScaleX(), 2.0f);
    EXPECT_EQ(scale->getScaleY(), 0.0f);
    ASSERT_EQ(node->getFrameList(ActionFrameKind::TINT).size(), 1u);
    auto* tint = static_cast<editor::ActionTintFrame*>(node->getFrameList(ActionFrameKind::TINT).at(0));
    // Channels are bytes, so 300 wraps to 300 - 256 = 44. The missing colorb reads 0.
    EXPECT_EQ(tint->getColor(), Color3B(44, 1, 0));
}

TEST_F(ActionManagerExTest, TwoMoveFramesMakeOneMoveOverTheirDistanceInTime)
{
    ActionNode* node = loadNode(R"({"frameid": 0, "positionx": 0, "positiony": 0, "opacity": 50},
        {"frameid": 10, "positionx": 100, "positiony": 40})");
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->getSpawn(), nullptr);
    EXPECT_FLOAT_EQ(node->getSpawn()->getDuration(), 1.0f);
    // Differs from the 50 in the file, so a fade frame that was applied after all would show.
    _child->setOpacity(200);

    node->play();
    run(0.5f);

    EXPECT_NEAR(_child->getPosition().x, 50.0f, 1e-3f);
    EXPECT_NEAR(_child->getPosition().y, 20.0f, 1e-3f);
    EXPECT_EQ(_child->getOpacity(), 200); // one fade frame only marks a state
    EXPECT_FALSE(node->isTimelineDone());
    // 0.5 + 0.6 = 1.1 seconds passes the end at 1.0; the move must stop on its last key frame
    // without overshooting.
    run(0.6f);
    EXPECT_EQ(_child->getPosition(), Vec2(100.0f, 40.0f));
    EXPECT_TRUE(node->isTimelineDone());
}

TEST_F(ActionManagerExTest, EveryPropertyReachesItsLastKeyFrame)
{
    // Frame 4 lies 0.4 seconds in, so a run of one second ends past it. Each start value differs
    // from its end value, so a property left behind would show.
    ActionNode* node = loadNode(R"({"frameid": 0, "positionx": 0, "positiony": 0, "scalex": 1, "scaley": 1,
        "rotation": 0, "opacity": 255, "colorr": 255, "colorg": 255, "colorb": 255},
        {"frameid": 4, "positionx": 8, "positiony": 9, "scalex": 2, "scaley": 3, "rotation": 30,
         "opacity": 100, "colorr": 10, "colorg": 20, "colorb": 30})");
    ASSERT_NE(node, nullptr);

    node->play();
    run(1.0f);

    EXPECT_EQ(_child->getPosition(), Vec2(8.0f, 9.0f));
    EXPECT_FLOAT_EQ(_child->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(_child->getScaleY(), 3.0f);
    EXPECT_FLOAT_EQ(_child->getRotation(), 30.0f);
    EXPECT_EQ(_child->getOpacity(), 100);
    EXPECT_EQ(_child->getColor(), Color3B(10, 20, 30));
}

TEST_F(ActionManagerExTest, RotationAfterAKeyFrameTurnsByTheDifference)
{
    // A turn to 360 would take the short way, which is no turn at all.
    ActionNode* node = loadNode(R"({"frameid": 0, "rotation": 0}, {"frameid": 10, "rotation": 360})");
    ASSERT_NE(node, nullptr);

    node->play();
    run(0.5f);

    EXPECT_NEAR(_child->getRotation(), 180.0f, 1e-3f);
}

TEST_F(ActionManagerExTest, ListsOfOneFrameAddNothing)
{
    // Position, opacity and scale get one key frame apiece. An action runs between two frames of
    // the same property, so two elements alone do not make a spawn.
    ActionNode* node = loadNode(R"({"frameid": 0, "positionx": 5, "opacity": 3}, {"frameid": 9, "scalex": 2})");
    ASSERT_NE(node, nullptr);

    EXPECT_EQ(node->getSpawn(), nullptr);
    node->play();
    EXPECT_TRUE(node->isTimelineDone());
}

TEST_F(ActionManagerExTest, TweenTypeChoosesTheEasing)
{
    struct Case
    {
        int tweenType;
        const char* parameters;
        float halfway; // of a move from 0 to 100 at half time
    };
    // At half time the plain fraction is 0.5. Type 4 gives its square, 0.25; type 10 its fourth
    // power, 0.0625; type 1 gives 1 - cos(45 degrees) = 0.29289. For -1 the control values are 0,
    // 1, 0, 0, and a cubic Bezier gives 3 * 0.125 * 1 = 0.375.
    const Case cases[] = {
        {0, "[]", 50.0f},         {4, "[]", 25.0f},   {5, "[]", 75.0f},
        {10, "[]", 6.25f},        {11, "[]", 75.0f},  {31, "[]", 50.0f},
        {1, "[]", 29.289322f},    {-1, "[0, 1]", 37.5f}, // the two missing control values read 0
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tweenType);
        // The tween type sits on the second element: the frame being moved to decides the easing.
        ActionNode* node = loadNode(std::string(R"({"frameid": 0, "positionx": 0},
            {"frameid": 10, "positionx": 100, "tweenType": )") +
                                    std::to_string(c.tweenType) + R"(, "tweenParameter": )" + c.parameters + "}");
        ASSERT_NE(node, nullptr);
        _child->setPosition(Vec2::ZERO);
        node->play();
        run(0.5f);
        EXPECT_NEAR(_child->getPosition().x, c.halfway, 1e-3f);
        // The move is only half done; left running, it would go on driving the same child in the
        // next case.
        node->stop();
    }
}

TEST_F(ActionManagerExTest, TimelineReadsItsKeysAndTotalTimeIsTheLongestSpan)
{
    // The root's node has a move frame at 2 and a fade frame at 12, so its span is taken across
    // properties and from its first frame: (12 - 2) * 0.5 = 5 seconds. The child's 5 * 0.5 = 2.5
    // is shorter.
    const auto& timelines = load(R"({"actionlist": [
        {"name": "intro", "loop": true, "unittime": 0.5, "actionnodelist": [
            {"ActionTag": 1, "actionframelist": [{"frameid": 2, "positionx": 0}, {"frameid": 12, "opacity": 0}]},
            {"ActionTag": 2, "actionframelist": [{"frameid": 0, "rotation": 0}, {"frameid": 5, "rotation": 9}]}]},
        {"name": "bare", "actionnodelist": [
            {"ActionTag": 2, "actionframelist": [{"frameid": 0, "positionx": 0}, {"frameid": 5, "positionx": 9}]}]}]})");

    ASSERT_EQ(timelines.size(), 2u);
    const ActionObject* intro = timelines.at(0);
    EXPECT_EQ(intro->getName(), "intro");
    EXPECT_TRUE(intro->getLoop());
    EXPECT_FLOAT_EQ(intro->getUnitTime(), 0.5f);
    EXPECT_FLOAT_EQ(intro->getTotalTime(), 5.0f);
    EXPECT_EQ(intro->getActionNodeList().at(0)->getTargetNode(), _root);
    EXPECT_FLOAT_EQ(intro->getActionNodeList().at(1)->getUnitTime(), 0.5f);
    EXPECT_NE(intro->getScheduler(), nullptr);
    // Without "unittime" the timeline takes no time.
    const ActionObject* bare = timelines.at(1);
    EXPECT_FALSE(bare->getLoop());
    EXPECT_EQ(bare->getUnitTime(), 0.0f);
    EXPECT_EQ(bare->getTotalTime(), 0.0f);
}

TEST_F(ActionManagerExTest, SeekingAppliesKeyFramesAndInterpolatesBetweenThem)
{
    // Seeking counts from frame 0, not from the first key frame: time 0.6 is frame 6, and (6 - 2)
    // / (10 - 2) = 0.5 gives the middle, (40, 20).
    ActionNode* node = loadNode(R"({"frameid": 2, "positionx": 0, "positiony": 0},
        {"frameid": 10, "positionx": 80, "positiony": 40})");
    ASSERT_NE(node, nullptr);
    struct Case
    {
        float time;
        bool found;
        Vec2 position;
    };
    const Case cases[] = {
        {1.0f, true, Vec2(80.0f, 40.0f)}, // exactly the second key frame
        {0.6f, true, Vec2(40.0f, 20.0f)},
        {0.1f, false, Vec2(0.0f, 0.0f)}, // before the first: that frame, not found
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        // A position off the path, so a seek that wrote nothing is noticed even where (0, 0) is
        // expected.
        _child->setPosition(Vec2(-7.0f, -7.0f));
        EXPECT_EQ(node->seekToTime(c.time), c.found);
        EXPECT_NEAR(_child->getPosition().x, c.position.x, 1e-3f);
        EXPECT_NEAR(_child->getPosition().y, c.position.y, 1e-3f);
    }
    // Past the last key frame nothing changes.
    _child->setPosition(Vec2(-7.0f, -7.0f));
    // Time 2.0 is frame 20, beyond the last at 10. False is also the result before the first key
    // frame, but there the widget is moved, so the return value alone does not tell the two apart.
    EXPECT_FALSE(node->seekToTime(2.0f));
    EXPECT_EQ(_child->getPosition(), Vec2(-7.0f, -7.0f));
}

TEST_F(ActionManagerExTest, NodeWithoutAWidgetOfItsTagDoesNothing)
{
    // Two move frames would normally make an action, so the null spawn comes from the missing
    // target.
    ActionNode* node = loadNode(R"({"frameid": 0, "positionx": 0}, {"frameid": 10, "positionx": 100})", 99);
    ASSERT_NE(node, nullptr);

    EXPECT_EQ(node->getTargetNode(), nullptr);
    EXPECT_EQ(node->getSpawn(), nullptr);
    node->play();
    node->stop();
    EXPECT_FALSE(node->seekToTime(1.0f));
    EXPECT_TRUE(node->isTimelineDone());
}

TEST_F(ActionManagerExTest, ASecondFileOfTheSameNameKeepsTheFirstTimelines)
{
    rapidjson::Document first;
    first.Parse(R"({"actionlist": [{"name": "first"}]})");
    rapidjson::Document second;
    second.Parse(R"({"actionlist": [{"name": "second"}, {"name": "third"}]})");
    ActionManagerEx* manager = ActionManagerEx::getInstance();

    // The directory is not part of the key: both loads count as same_name.json. A replaced list
    // would hold 2 timelines, a merged one 3.
    manager->loadActionsFromJson("one/same_name.json", first, _root);
    manager->loadActionsFromJson("two/same_name.json", second, _root);
    // A JSON null still registers the file, with an empty list, so the lookup gives no null
    // pointer.
    manager->loadActionsFromJson("no_animation.json", editor::EditorJsonAccess::nullValue(), _root);

    const engine::Vector<ActionObject*>* list = manager->getActionList("same_name.json");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->at(0)->getName(), "first");
    ASSERT_NE(manager->getActionList("no_animation.json"), nullptr);
    EXPECT_TRUE(manager->getActionList("no_animation.json")->empty());
}

TEST_F(ActionManagerExTest, BaseFrameLogsThatItHasNoActionAndMakesNone)
{
    logLines.clear();
    engine::setLogSink(recordLog);
    editor::ActionFrame* frame = editor::ActionFrame::create();

    EXPECT_EQ(frame->getActionFrom(1.0f, nullptr), nullptr);
    EXPECT_EQ(frame->wrapWithEasing(nullptr), nullptr);

    engine::setLogSink(nullptr);
    // Two calls were made but one line is expected, so just one of them logs.
    EXPECT_EQ(logLines, std::vector<std::string>{"Need a definition of <getAction> for ActionFrame\n"});
}

} // namespace
