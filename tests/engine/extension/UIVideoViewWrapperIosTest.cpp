/*
 * Checks that a video view drives its movie player and hands the player's state changes to its
 * owner as events. EventRecorder is the owner, and the tests compare its list with the expected
 * order. A player exists only after setURL, which also tears down the one before it, so a player
 * pointer must be fetched again after each new URL. Playback time passes only when a test calls
 * advance. The last test covers how relative paths are looked up in the bundle.
 */
#include "extension/UIVideoViewWrapperIos.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "extension/MoviePlayerController.h"
#include "extension/VideoPlayer.h"
#include "platform/FileUtilsApple.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

using engine::extension::MoviePlayerController;
using engine::extension::UIVideoViewWrapperIos;
using engine::extension::VideoPlayer;
using State = MoviePlayerController::PlaybackState;

namespace {

struct EventRecorder : VideoPlayer
{
    void onPlayEvent(int event) override { events.push_back(event); }
    std::vector<int> events;
};

class VideoViewTest : public ::testing::Test
{
protected:
    // No frame loop runs in these tests, so autoreleased objects are let go here and don't pile up
    // from test to test.
    void TearDown() override { engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }

    // Declared before the view, which takes its address: members are destroyed in reverse order,
    // so the owner outlives the view.
    EventRecorder owner;
    UIVideoViewWrapperIos video{&owner};
};

TEST_F(VideoViewTest, PlayerStatesReachTheOwnerAsEvents)
{
    video.setURL(UIVideoViewWrapperIos::SOURCE_URL, "http://127.0.0.1/movie.mp4");
    video.play();
    video.pause();
    video.stop();
    // Setting the URL adds no event of its own; the list starts with play.
    EXPECT_EQ((std::vector<int>{VideoPlayer::PLAYING, VideoPlayer::PAUSED, VideoPlayer::STOPPED}), owner.events);
}

TEST_F(VideoViewTest, FinishingPlaybackSendsCompletedButAStopDoesNot)
{
    video.setURL(UIVideoViewWrapperIos::SOURCE_FILE, "/movies/intro.mp4");
    MoviePlayerController* player = video.getMoviePlayer();
    player->setDuration(2.0f);
    video.play();
    player->advance(1.0f);
    // Half of the 2 seconds has passed, so there is no new event yet.
    EXPECT_EQ(std::vector<int>{VideoPlayer::PLAYING}, owner.events);
    player->advance(1.0f);
    // The second advance reaches the duration. COMPLETED comes before STOPPED, so an owner that
    // reacts to the stop already knows that the movie ran to its end.
    EXPECT_EQ((std::vector<int>{VideoPlayer::PLAYING, VideoPlayer::COMPLETED, VideoPlayer::STOPPED}), owner.events);

    owner.events.clear();
    video.play();
    video.stop();
    EXPECT_EQ((std::vector<int>{VideoPlayer::PLAYING, VideoPlayer::STOPPED}), owner.events);
}

TEST_F(VideoViewTest, ResumePlaysOnlyAPausedPlayer)
{
    video.resume(); // no player: nothing
    video.setURL(UIVideoViewWrapperIos::SOURCE_FILE, "/movies/intro.mp4");
    video.resume();
    // A stopped player isn't started by resume; that takes play.
    EXPECT_EQ(State::STOPPED, video.getMoviePlayer()->getPlaybackState());
    video.play();
    video.resume();
    video.pause();
    video.resume();
    EXPECT_EQ(State::PLAYING, video.getMoviePlayer()->getPlaybackState());
    // The resume during playback adds nothing. The second PLAYING comes from the one after the
    // pause.
    EXPECT_EQ((std::vector<int>{VideoPlayer::PLAYING, VideoPlayer::PAUSED, VideoPlayer::PLAYING}), owner.events);
}

TEST_F(VideoViewTest, ANewURLTearsTheOldPlayerDown)
{
    video.setURL(UIVideoViewWrapperIos::SOURCE_FILE, "/movies/a.mp4");
    MoviePlayerController* first = video.getMoviePlayer();
    // Keeps the first player alive past the next setURL, so that its state can still be read; the
    // release below balances this.
    first->retain();
    video.play();
    owner.events.clear();

    video.setURL(UIVideoViewWrapperIos::SOURCE_URL, "http://127.0.0.1/b.mp4");
    EXPECT_EQ(State::STOPPED, first->getPlaybackState());
    // The old player has to lose both its observer and its place in the view tree, or it would go
    // on reporting or showing beside the new one.
    EXPECT_FALSE(first->hasObserver(&video));
    EXPECT_EQ(nullptr, first->getView().superview);
    first->play(); // the old player no longer reaches the owner
    EXPECT_TRUE(owner.events.empty());
    first->release();

    MoviePlayerController* second = video.getMoviePlayer();
    // The kind of source passed to setURL decides the player's source type, here that of a remote
    // address.
    EXPECT_EQ(MoviePlayerController::SourceType::STREAMING, second->getSourceType());
    EXPECT_EQ("http://127.0.0.1/b.mp4", second->getContentURL());
    EXPECT_FALSE(second->isAllowsAirPlay());
}

TEST_F(VideoViewTest, FrameAndScalingFollowTheSettings)
{
    video.setFrame(10, 20, 300, 200);
    video.setKeepRatioEnabled(true);
    video.setURL(UIVideoViewWrapperIos::SOURCE_FILE, "/movies/a.mp4");
    MoviePlayerController* player = video.getMoviePlayer();
    // The ratio setting was made before there was a player, so the view must remember it and apply
    // it when setURL creates one. Later changes reach the existing player at once.
    EXPECT_EQ(MoviePlayerController::ScalingMode::ASPECT_FIT, player->getScalingMode());
    video.setKeepRatioEnabled(false);
    EXPECT_EQ(MoviePlayerController::ScalingMode::FILL, player->getScalingMode());

    video.play();
    // The frame was also set before the player existed and is in place once playback starts.
    EXPECT_TRUE(player->getView().frame.equals(engine::Rect(10, 20, 300, 200)));
    video.setFrame(0, 0, 50, 40);
    EXPECT_TRUE(player->getView().frame.equals(engine::Rect(0, 0, 50, 40)));

    EXPECT_FALSE(video.isFullScreenEnabled());
    video.setFullScreenEnabled(true);
    EXPECT_TRUE(video.isFullScreenEnabled());
    video.setVisible(true);
    EXPECT_TRUE(player->getView().hidden);
    video.seekTo(1.5f);
    EXPECT_FLOAT_EQ(1.5f, player->getCurrentPlaybackTime());
}

TEST(VideoViewPathTest, RelativePathsResolveInTheBundle)
{
    testsupport::TempDir bundle;
    bundle.write("Video/intro.mp4", "not a real movie");
    auto* files = engine::FileUtilsApple::getInstance();
    files->setBundlePath(bundle.path());

    // An absolute path comes back as it is, without a look into the bundle.
    EXPECT_EQ("/abs/movie.mp4", UIVideoViewWrapperIos::fullPathFromRelativePath("/abs/movie.mp4"));
    EXPECT_EQ(bundle.path() + "/Video/intro.mp4", UIVideoViewWrapperIos::fullPathFromRelativePath("Video/intro.mp4"));
    // A relative path is joined to the bundle path only if the file is found there; otherwise the
    // caller gets its own string back.
    EXPECT_EQ("Video/missing.mp4", UIVideoViewWrapperIos::fullPathFromRelativePath("Video/missing.mp4"));

    // The file utilities are a shared instance, so the path of the temporary directory must not
    // stay set for later tests.
    files->setBundlePath("");
}

} // namespace
