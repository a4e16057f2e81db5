/*
 * Tests frame animations on a sprite: how long they last, which frame shows when, and what is left
 * after the end or a stop. The fixture cuts four frames from one texture, puts the last on the
 * sprite and builds animations from the other three. A shown index of 3 therefore means that the
 * sprite still has, or has got back, its original frame. Playback is mostly driven by hand with
 * times from 0 to 1, and in the last test by the action manager in seconds.
 */
#include "SpriteFixture.h"

#include "actions/ActionManager.h"
#include "actions/Animate.h"
#include "director/Director.h"
#include "events/EventCustom.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerCustom.h"
#include "scene/Animation.h"
#include "scene/AnimationCache.h"
#include "scene/AnimationFrame.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"

#include <cmath>
#include <vector>

using namespace engine;

class AnimateTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        Texture2D* texture = solidTexture("frames", 64, 16, Color4B::WHITE);
        for (int i = 0; i < 4; ++i)
            _frames.pushBack(SpriteFrame::createWithTexture(texture, Rect(16.0f * i, 0, 16, 16)));
        _sprite = Sprite::createWithSpriteFrame(_frames.at(3));
    }

    // Frames 0..2 of delay units 1, 2 and 1 at 0.1 s each, one loop.
    Animation* animation(const VariantMap& secondFrameInfo = VariantMap())
    {
        // The units add up to 4, so a loop lasts 0.4 s and the frames begin at 0, 1/4 and 3/4 of
        // it.
        Vector<AnimationFrame*> frames;
        frames.pushBack(AnimationFrame::create(_frames.at(0), 1, VariantMap()));
        frames.pushBack(AnimationFrame::create(_frames.at(1), 2, secondFrameInfo));
        frames.pushBack(AnimationFrame::create(_frames.at(2), 1, VariantMap()));
        return Animation::create(frames, 0.1f, 1);
    }

    // Asks the sprite about each frame in turn; -1 means that it shows none of the four.
    int shownFrame() const
    {
        for (std::size_t i = 0; i < _frames.size(); ++i)
        {
            if (_sprite->isFrameDisplayed(_frames.at(i)))
                return static_cast<int>(i);
        }
        return -1;
    }

    Vector<SpriteFrame*> _frames;
    Sprite* _sprite = nullptr;
};

TEST_F(AnimateTest, AnimationDurationsCountDelayUnits)
{
    Vector<SpriteFrame*> three;
    for (int i = 0; i < 3; ++i)
        three.pushBack(_frames.at(static_cast<std::size_t>(i)));
    Animation* plain = Animation::createWithSpriteFrames(three, 0.1f, 1);
    EXPECT_FLOAT_EQ(plain->getTotalDelayUnits(), 3);
    EXPECT_NEAR(plain->getDuration(), 0.3f, 1e-6f);

    Vector<AnimationFrame*> frames;
    // 1 + 2 + 0.5 units make 3.5; the loop count of 2 given below doesn't enter into the total.
    for (float units : {1.0f, 2.0f, 0.5f})
        frames.pushBack(AnimationFrame::create(_frames.at(0), units, VariantMap()));
    Animation* weighted = Animation::create(frames, 0.1f, 2);
    EXPECT_FLOAT_EQ(weighted->getTotalDelayUnits(), 3.5f);
    weighted->setRestoreOriginalFrame(true);

    Animation* copy = weighted->clone();
    EXPECT_FLOAT_EQ(copy->getDuration(), weighted->getDuration());
    EXPECT_EQ(copy->getLoops(), 2u);
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    // The copy shares its frame objects with the source, so changing a frame through one changes
    // it for both.
    EXPECT_EQ(copy->getFrames().at(1), weighted->getFrames().at(1));

    AnimationFrame* frameCopy = frames.at(0)->clone();
    // Cloning a single frame goes deeper: it gets a sprite frame of its own, with the same
    // rectangle and texture.
    EXPECT_NE(frameCopy->getSpriteFrame(), frames.at(0)->getSpriteFrame());
    EXPECT_TRUE(frameCopy->getSpriteFrame()->getRect().equals(_frames.at(0)->getRect()));
    EXPECT_EQ(frameCopy->getSpriteFrame()->getTexture(), _frames.at(0)->getTexture());

    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("anything"), nullptr);
}

TEST_F(AnimateTest, FramesBeginAtTheirShareOfTheLoop)
{
    Animate* animate = Animate::create(animation());
    EXPECT_NEAR(animate->getDuration(), 0.4f, 1e-6f);
    animate->startWithTarget(_sprite);

    struct Step
    {
        float t;
        int frame;
    };
    // Times are fractions of the whole run. A frame shows from its start on, so 0.24 still gives
    // frame 0 and 0.25 gives frame 1, which stays for two units until 0.75.
    for (const Step& step : {Step{0.0f, 0}, Step{0.24f, 0}, Step{0.25f, 1}, Step{0.74f, 1},
                             Step{0.75f, 2}, Step{1.0f, 2}})
    {
        SCOPED_TRACE(step.t);
        animate->update(step.t);
        EXPECT_EQ(shownFrame(), step.frame);
    }
}

TEST_F(AnimateTest, LastUpdateShowsEveryFrameNotYetShown)
{
    Animate* animate = Animate::create(animation());
    animate->startWithTarget(_sprite);
    animate->update(1.0f);
    EXPECT_EQ(shownFrame(), 2);
}

TEST_F(AnimateTest, RestoreOriginalFrameAtTheEndAndOnStop)
{
    Animation* restoring = animation();
    restoring->setRestoreOriginalFrame(true);
    for (bool finish : {true, false})
    {
        SCOPED_TRACE(finish ? "finished" : "stopped");
        Animate* animate = Animate::create(restoring);
        animate->startWithTarget(_sprite);
        // 0.5 lies within frame 1's share, so the stop comes in mid-run.
        animate->update(finish ? 1.0f : 0.5f);
        EXPECT_NE(shownFrame(), 3);
        animate->stop();
        EXPECT_EQ(shownFrame(), 3);
    }
}

TEST_F(AnimateTest, FrameWithUserInformationAnnouncesEachShowing)
{
    struct Received
    {
        Node* target;
        int key;
    };
    std::vector<Received> received;
    EventListenerCustom* listener = EventListenerCustom::create(
        Animate::FRAME_DISPLAYED_EVENT, [&received](EventCustom* event) {
            auto* info = static_cast<AnimationFrame::DisplayedEventInfo*>(event->getUserData());
            received.push_back({info->target, info->userInfo->at("key").asInt()});
        });
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->setEnabled(true);
    dispatcher->addListenerWithFixedPriority(listener, 1);

    VariantMap info;
    info["key"] = Variant(7);
    Animation* looping = animation(info);
    looping->setLoops(2);
    Animate* animate = Animate::create(looping);
    animate->startWithTarget(_sprite);
    // With two loops, frame 1 begins at 0.125 and 0.625 of the run. The updates at 0.2 and 0.8 are
    // the first to find it showing, and the others must not announce it.
    for (float t : {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f})
        animate->update(t);

    ASSERT_EQ(received.size(), 2u) << "once per loop";
    EXPECT_EQ(received[0].target, _sprite);
    EXPECT_EQ(received[0].key, 7);
    // The callback writes to a local vector by reference, so the listener has to go before the
    // vector does.
    dispatcher->removeListener(listener);
}

TEST_F(AnimateTest, ZeroLengthAnimationShowsNoFrame)
{
    Animation* empty = animation();
    // No delay per unit makes the duration 0; the sprite has to keep frame 3 even after the update
    // to 1.
    empty->setDelayPerUnit(0);
    Animate* animate = Animate::create(empty);
    animate->startWithTarget(_sprite);
    animate->update(0.0f);
    animate->update(1.0f);
    EXPECT_EQ(shownFrame(), 3);
}

TEST_F(AnimateTest, ReverseAndCloneKeepTheSettings)
{
    Animation* source = animation();
    source->setRestoreOriginalFrame(true);
    Animate* reversed = Animate::create(source)->reverse();
    ASSERT_NE(reversed, nullptr);
    const Vector<AnimationFrame*>& frames = reversed->getAnimation()->getFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(frames.at(0)->getSpriteFrame()->getRect().equals(_frames.at(2)->getRect()));
    EXPECT_FLOAT_EQ(frames.at(1)->getDelayUnits(), 2);
    EXPECT_TRUE(reversed->getAnimation()->getRestoreOriginalFrame());

    Animate* copy = reversed->clone();
    EXPECT_NE(copy->getAnimation(), reversed->getAnimation());
    EXPECT_FLOAT_EQ(copy->getDuration(), reversed->getDuration());
}

TEST_F(AnimateTest, RunsThroughTheActionManagerOnARunningSprite)
{
    Animate* animate = Animate::create(animation());
    _sprite->runAction(animate);
    _sprite->onEnter();
    Director* director = Director::getInstance();
    // Thirty steps of 1/60 s add up to 0.5 s, beyond the 0.4 s of the animation, so the last frame
    // is reached and stays.
    for (int frame = 0; frame < 30; ++frame)
        director->getActionManager()->update(1.0f / 60);
    EXPECT_EQ(shownFrame(), 2);
    _sprite->onExit();
}
