/*
 * Checks the timing of armature movements and the events they send. The fixture collects bones,
 * movements and key frames in records, builds an armature from them and notes each movement event
 * with the number of the update that sent it. Most tests call play and then update the armature by
 * hand, one sixtieth of a second at a time, so expected event times are plain update counts. The
 * second fixture adds key frame events on two bones and records what a callback can see of both at
 * that moment.
 */
#include "ArmatureRecords.h"
#include "SheetStage.h"

#include "base/Log.h"
#include "director/Director.h"
#include "editor/Armature.h"
#include "editor/ArmatureAnimation.h"
#include "editor/Bone.h"
#include "editor/Tween.h"
#include "scene/Scene.h"
#include "support/FrameDriver.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace editor;

namespace {

// At speed scale 1 an update of this length advances a movement by one frame, so durations in
// frames equal counts of updates.
constexpr float FRAME = 1.0f / 60.0f;

struct MovementRecord
{
    // Updates made by step() when the event came; 0 means it was sent inside play() itself.
    int update;
    MovementEventType type;
    std::string movement;
};

std::vector<std::string> g_logLines;

void recordLog(const char* text)
{
    g_logLines.emplace_back(text);
}

// Tests fill _records first and then call build(), which creates the armature that step() and
// bone() work on.
class ArmatureAnimationTest : public SheetStage
{
protected:
    // One bone "b" with key frames at 0 and 5 in every movement made through `movement`.
    MovementData* movement(const std::string& name, int duration, int durationTo, bool loop = true)
    {
        // The second key frame needs a duration above 5: a movement of 3 frames has the one at 0
        // and nothing to tween towards.
        MovementData* data = _records.addMovement(name, duration, durationTo, loop);
        _records.addFrame(data, "b", 0, 0.0f);
        if (duration > 5)
            _records.addFrame(data, "b", 5, 50.0f);
        return data;
    }

    ArmatureAnimation* build()
    {
        // The default bone is added only when a test has declared none, so a test with its own
        // bones does not get an extra one.
        if (_records.armature()->boneDataDic.empty())
            _records.addBone("b");
        // Calling build() again, as a loop over cases does, replaces the armature. Pointers to the
        // earlier animation or bone no longer mean the one being stepped.
        _armature = _records.build();
        EXPECT_NE(_armature, nullptr);
        ArmatureAnimation* animation = _armature->getAnimation();
        animation->setMovementEventCallFunc(
            [this](Armature*, MovementEventType type, const std::string& id) {
                _events.push_back({_updates, type, id});
            });
        return animation;
    }

    void step(int updates)
    {
        for (int i = 0; i < updates; ++i)
        {
            // Counted before the update, so an event sent during the fifth update is recorded as
            // 5.
            ++_updates;
            _armature->update(FRAME);
        }
    }

    std::vector<int> updatesOf(MovementEventType type) const
    {
        std::vector<int> result;
        for (const MovementRecord& event : _events)
            if (event.type == type)
                result.push_back(event.update);
        return result;
    }

    std::vector<std::string> completed() const
    {
        std::vector<std::string> result;
        for (const MovementRecord& event : _events)
            if (event.type == MOVEMENT_COMPLETE)
                result.push_back(event.movement);
        return result;
    }

    // Looked up on each call because build() may have replaced the armature; valid only after
    // build().
    Bone* bone() const { return _armature->getBone("b"); }

    // Named after the running test, so tests of one suite do not share a record name.
    ArmatureRecords _records{"clock" + std::string(
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name())};
    Armature* _armature = nullptr;
    std::vector<MovementRecord> _events;
    int _updates = 0;
};

TEST_F(ArmatureAnimationTest, MovementWithoutDurationShowsItsFirstFrameAndNeverAdvances)
{
    MovementData* still = _records.addMovement("still", 0, 0);
    _records.addFrame(still, "b", 0, 7.0f);
    ArmatureAnimation* animation = build();
    // Differs from the key frame's 7, so the check below proves that the frame was really applied.
    bone()->getTweenData()->x = -1.0f;

    animation->play("still");
    step(20);

    EXPECT_EQ(animation->getLoopState(), LOOP_SINGLE_FRAME);
    EXPECT_FLOAT_EQ(bone()->getTweenData()->x, 7.0f);
    EXPECT_EQ(animation->getCurrentFrame(), 0.0f);
    EXPECT_TRUE(_events.empty());
}

TEST_F(ArmatureAnimationTest, LoopBlendsInForDurationToThenCompletesALoopEveryDuration)
{
    movement("walk", 10, 5);
    ArmatureAnimation* animation = build();

    animation->play("walk", -1, 1);
    // The blend-in takes 5 updates and sends the start event; each loop then takes 10, so loops
    // complete at 5 + 10 = 15, 25 and 35. The -1 leaves the movement's own blend-in of 5 in force.
    step(35);

    EXPECT_EQ(updatesOf(MOVEMENT_START), std::vector<int>{5});
    EXPECT_EQ(updatesOf(MOVEMENT_LOOP_COMPLETE), (std::vector<int>{15, 25, 35}));
    EXPECT_TRUE(updatesOf(MOVEMENT_COMPLETE).empty());
    EXPECT_TRUE(animation->isPlaying());
}

TEST_F(ArmatureAnimationTest, SinglePlayStartsAfterTheBlendInAndThenCompletes)
{
    struct Case
    {
        int durationTo;
        int startAt; // 0: during play itself, which runs the first update
        int completeAt;
    };
    // The blend-in is added to the duration: 5 + 10 = 15 against 0 + 10 = 10. Without a blend-in
    // the start event already comes during play(), at count 0.
    const Case cases[] = {{5, 5, 15}, {0, 0, 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "durationTo " << c.durationTo);
        const std::string name = "once" + std::to_string(c.durationTo);
        movement(name, 10, c.durationTo, false);
        ArmatureAnimation* animation = build();
        // The fixture lives through both cases, so the first case's events and count would spoil
        // the second.
        _events.clear();
        _updates = 0;

        animation->play(name);
        step(20);

        EXPECT_EQ(updatesOf(MOVEMENT_START), std::vector<int>{c.startAt});
        EXPECT_EQ(updatesOf(MOVEMENT_COMPLETE), std::vector<int>{c.completeAt});
        EXPECT_TRUE(animation->isComplete());
        EXPECT_FALSE(animation->isPlaying());
    }
}

TEST_F(ArmatureAnimationTest, SpeedScaleTwoDoublesTheAdvanceOfAnimationAndTweens)
{
    movement("walk", 10, 5);
    ArmatureAnimation* animation = build();
    animation->play("walk");

    // Set after play(), so the new scale must also reach tweens already running. One update then
    // advances both clocks by 2 frames, not 1.
    animation->setSpeedScale(2.0f);
    step(1);

    EXPECT_FLOAT_EQ(animation->getCurrentFrame(), 2.0f);
    EXPECT_FLOAT_EQ(bone()->getTween()->getCurrentFrame(), 2.0f);
}

TEST_F(ArmatureAnimationTest, FrameLongerThanASecondChangesNothing)
{
    movement("walk", 10, 0);
    ArmatureAnimation* animation = build();
    animation->play("walk");
    step(2);
    const float frame = animation->getCurrentFrame();
    const float x = bone()->getTweenData()->x;
    const std::size_t events = _events.size();

    // An update of 1.5 seconds is dropped as a whole, not shortened: frame, tween and event list
    // all stay as they were.
    _armature->update(1.5f);

    EXPECT_EQ(animation->getCurrentFrame(), frame);
    EXPECT_EQ(bone()->getTweenData()->x, x);
    EXPECT_EQ(_events.size(), events);
}

TEST_F(ArmatureAnimationTest, GoToFrameOutsideTheMovementDoesNothing)
{
    movement("walk", 10, 0);
    ArmatureAnimation* animation = build();
    animation->play("walk");
    step(3);
    const float frame = animation->getCurrentFrame();
    const float x = bone()->getTweenData()->x;

    // Ten frames are numbered 0 to 9, so 10 is the first index past the end.
    for (int index : {10, 11, -1})
    {
        SCOPED_TRACE(index);
        animation->goToFrameAndPlay(index);
        EXPECT_EQ(animation->getCurrentFrame(), frame);
        EXPECT_EQ(bone()->getTweenData()->x, x);
    }
}

TEST_F(ArmatureAnimationTest, GoToFrameOfAOneFrameMovementStaysAtItsStart)
{
    // With a duration of 1, the first frame is also the last and the span between them is 0.
    // Dividing by that span would give NaN, which would then spread into the tweened values.
    movement("blink", 1, 0);
    ArmatureAnimation* animation = build();
    animation->play("blink");

    animation->goToFrameAndPause(0);

    EXPECT_EQ(animation->getCurrentPercent(), 0.0f);
    EXPECT_FALSE(std::isnan(bone()->getTween()->getCurrentPercent()));
    EXPECT_FLOAT_EQ(bone()->getTweenData()->x, 0.0f);
}

TEST_F(ArmatureAnimationTest, ListWithoutLoopPlaysInOrderAndStopsAfterTheLast)
{
    for (const char* name : {"a", "b", "c"})
        movement(name, 3, 0);
    ArmatureAnimation* animation = build();

    // The movements were added with looping on, yet each one completes: inside a list a movement
    // plays once and hands over to the next. Three times 3 frames fit easily into 40 updates.
    animation->playWithNames({"a", "b", "c"}, 0, false);
    step(40);

    EXPECT_EQ(completed(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(animation->getCurrentMovementID(), "c");
    EXPECT_TRUE(animation->isComplete());
}

TEST_F(ArmatureAnimationTest, LoopingListWrapsToTheFirst)
{
    for (const char* name : {"a", "b", "c"})
        movement(name, 3, 0);
    ArmatureAnimation* animation = build();

    // Indexes follow the order in which the movements were added, so 0, 1, 2 are a, b, c.
    animation->playWithIndexes({0, 1, 2}, 0, true);
    step(40);

    const std::vector<std::string> done = completed();
    // Guards the begin() + 5 below. The exact number of completions in 40 updates is left open;
    // just the order of the first five counts.
    ASSERT_GE(done.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(done.begin(), done.begin() + 5),
              (std::vector<std::string>{"a", "b", "c", "a", "b"}));
    EXPECT_TRUE(animation->isPlaying());
}

TEST_F(ArmatureAnimationTest, BadPlayRequestsAreLoggedAndPlayNothing)
{
    movement("walk", 10, 0);
    ArmatureAnimation* animation = build();
    struct Case
    {
        const char* what;
        std::function<void()> call;
        bool logs;
    };
    // The cases share one animation, so each request must leave it unstarted. One bad index
    // rejects the whole list, even though index 0 exists, while an empty list is ignored without a
    // log line.
    const Case cases[] = {
        {"unknown name", [&] { animation->play("run"); }, true},
        {"index past the end", [&] { animation->playWithIndex(1); }, true},
        {"negative index", [&] { animation->playWithIndex(-1); }, true},
        {"indexes with one out of range", [&] { animation->playWithIndexes({0, 3}, 0, true); }, true},
        {"empty looping list", [&] { animation->playWithNames({}, 0, true); }, false},
        {"empty list", [&] { animation->playWithIndexes({}, 0, false); }, false},
    };
    engine::setLogSink(recordLog);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_logLines.clear();
        c.call();
        // Gives a movement that was wrongly started a chance to send events.
        step(3);
        EXPECT_EQ(animation->getCurrentMovementID(), "");
        EXPECT_FALSE(animation->isPlaying());
        EXPECT_TRUE(_events.empty());
        EXPECT_EQ(g_logLines.size(), c.logs ? 1u : 0u);
    }
    engine::setLogSink(nullptr);
}

TEST_F(ArmatureAnimationTest, ArmatureOnStageIsDrivenByTheScheduler)
{
    engine::Scene* scene = support::runNewScene(); // drains the pool: build afterwards
    testsupport::FrameDriver driver;
    driver.step(); // from the wall clock to the driver's: no time passes
    movement("walk", 10, 5);
    build();
    scene->addChild(_armature);
    _armature->getAnimation()->play("walk");

    // Nothing calls step() here. The blend-in lasts 5 updates, so the single start event shows
    // that the scheduler updated the armature on these frames.
    driver.step(5);

    ASSERT_EQ(_events.size(), 1u);
    EXPECT_EQ(_events[0].type, MOVEMENT_START);
    // The movement callback captures this fixture, so the armature must not stay on the scene
    // beyond the test.
    scene->removeChild(_armature, true);
}

// ---- events ----

class Recorder : public engine::Ref
{
public:
    void onMovement(Armature*, MovementEventType type, const std::string&)
    {
        calls->push_back("target " + std::to_string(type));
    }
    void onFrame(Bone*, const std::string& name, int, int) { calls->push_back("target " + name); }
    std::vector<std::string>* calls = nullptr;
};

// Since x equals the frame number at the key frames, a bone's tweened x tells directly which frame
// has been played.
class FrameEventTest : public ArmatureAnimationTest
{
protected:
    // Bones "a" and "b", key frames at 0, 10 and 20 (x = frame), an event "hit" on frame 10.
    ArmatureAnimation* buildTwoBones(const char* eventFrameName = "hit")
    {
        // Declaring bones here keeps build() from adding its default one.
        _records.addBone("a");
        _records.addBone("b");
        MovementData* walk = _records.addMovement("walk", 21, 0);
        for (const char* bone : {"a", "b"})
            for (int frame : {0, 10, 20})
                _records.addFrame(walk, bone, frame, static_cast<float>(frame))->strEvent =
                    frame == 10 ? eventFrameName : "";
        return build();
    }

    struct FrameRecord
    {
        std::string bone;
        int origin;
        int current;
        float xOfA;
        float xOfB;
    };
    std::vector<FrameRecord> _frames;

    void listenToFrames(ArmatureAnimation* animation)
    {
        // Both bones are read at the moment of the call, whichever bone sent the event, so a bone
        // not yet updated would show an old x.
        animation->setFrameEventCallFunc([this](Bone* bone, const std::string&, int origin, int current) {
            _frames.push_back({bone->getName(), origin, current,
                               _armature->getBone("a")->getTweenData()->x,
                               _armature->getBone("b")->getTweenData()->x});
        });
    }
};

TEST_F(FrameEventTest, KeyFrameEventFiresOnceEachTimeThePlayedTimePassesIt)
{
    ArmatureAnimation* animation = buildTwoBones();
    listenToFrames(animation);
    animation->play("walk");

    // One loop is 21 updates, so 63 make three. Each loop passes frame 10 once per bone: 3 * 2 = 6
    // events.
    step(63); // three loops

    ASSERT_EQ(_frames.size(), 6u) << "two bones, three loops";
    for (const FrameRecord& frame : _frames)
    {
        EXPECT_EQ(frame.origin, 10);
        EXPECT_EQ(frame.current, 10);
    }
}

TEST_F(FrameEventTest, CallbackSeesEveryBoneUpdatedForTheFrame)
{
    ArmatureAnimation* animation = buildTwoBones();
    listenToFrames(animation);
    animation->play("walk");

    // The 21 updates of a loop cover frames 0 to 20. Update 10 reaches 9.52 and update 11 reaches
    // 10.48, so the event comes on the last step. Were it sent before both bones were updated, one
    // x would still read 9.52.
    step(11); // played time 20 * 11 / 21, just past frame 10

    ASSERT_EQ(_frames.size(), 2u);
    const float expected = 20.0f * 11.0f / 21.0f;
    for (const FrameRecord& frame : _frames)
    {
        EXPECT_NEAR(frame.xOfA, expected, 1e-4);
        EXPECT_NEAR(frame.xOfB, expected, 1e-4);
    }
}

TEST_F(FrameEventTest, GoToFrameQueuesNoFrameEvents)
{
    ArmatureAnimation* animation = buildTwoBones();
    listenToFrames(animation);
    animation->play("walk");

    // The jump from 0 to 15 skips over the event on frame 10; the bones move there, but no event
    // is sent.
    animation->goToFrameAndPause(15);

    EXPECT_TRUE(_frames.empty());
    EXPECT_FLOAT_EQ(_armature->getBone("a")->getTweenData()->x, 15.0f);
}

TEST_F(FrameEventTest, CallbackCannotMakeTheTweensQueueFrameEvents)
{
    _records.addBone("b");
    MovementData* walk = _records.addMovement("walk", 21, 0);
    _records.addFrame(walk, "b", 0, 0.0f)->strEvent = "begin";
    _records.addFrame(walk, "b", 20, 20.0f);
    ArmatureAnimation* animation = build();
    int calls = 0;
    animation->setFrameEventCallFunc([&](Bone*, const std::string&, int, int) {
        // Replaying passes frame 0 again; were it queued, this would never end.
        if (++calls < 5)
            animation->play("walk");
    });

    // The event sits on frame 0, so play() itself sends it. The replay inside the callback must
    // add none, hence one call; the limit of 5 ends the test even if that breaks.
    animation->play("walk");

    EXPECT_EQ(calls, 1);
}

TEST_F(FrameEventTest, TargetAndFunctionObjectAreBothCalledTargetFirst)
{
    ArmatureAnimation* animation = buildTwoBones();
    std::vector<std::string> calls;
    auto* recorder = new Recorder();
    recorder->calls = &calls;
    animation->setMovementEventCallFunc(recorder,
                                        static_cast<SEL_MovementEventCallFunc>(&Recorder::onMovement));
    // Takes the place of the function set in build(), so _events gets nothing here. The target set
    // above stays in force beside it.
    animation->setMovementEventCallFunc(
        [&](Armature*, MovementEventType type, const std::string&) {
            calls.push_back("function " + std::to_string(type));
        });
    animation->setFrameEventCallFunc(recorder, static_cast<SEL_FrameEventCallFunc>(&Recorder::onFrame));
    animation->setFrameEventCallFunc([&](Bone*, const std::string& name, int, int) {
        calls.push_back("function " + name);
    });

    animation->play("walk");
    step(11);

    // The first pair is the start event sent by play(), whose enum value is 0. The hits follow on
    // update 11, one pair for each of the two bones.
    EXPECT_EQ(calls, (std::vector<std::string>{"target 0", "function 0", "target hit", "function hit",
                                               "target hit", "function hit"}));
    // Gives up the reference from new, after the last event has been sent.
    recorder->release();
}

} // namespace
