/*
 * Holds one retained movie player and shows its view over the engine's drawing surface. setURL
 * creates a player, stores it through setMoviePlayer, configures its view and adds two observers,
 * whose callbacks translate playback states into onPlayEvent calls on the owner. tearDownPlayer
 * undoes this before a replacement and at destruction. Frame and ratio are remembered without a
 * player and applied later, while seeking, fullscreen and playback calls then have no effect.
 */
#include "extension/UIVideoViewWrapperIos.h"

#include "data/FileUtils.h"
#include "director/Director.h"
#include "extension/MoviePlayerController.h"
#include "extension/VideoPlayer.h"
#include "platform/FileUtilsApple.h"
#include "platform/GLView.h"

namespace engine::extension {

namespace {

using Notification = MoviePlayerController::Notification;
using PlaybackState = MoviePlayerController::PlaybackState;

// Null when there is no director or no view, which leaves the player's view without a superview.
ENEAGLView* directorEAGLView()
{
    Director* director = Director::getInstance();
    GLView* view = director ? director->getOpenGLView() : nullptr;
    return view ? view->getEAGLView() : nullptr;
}

} // namespace

UIVideoViewWrapperIos::UIVideoViewWrapperIos(VideoPlayer* owner) : _videoPlayer(owner) {}

UIVideoViewWrapperIos::~UIVideoViewWrapperIos()
{
    tearDownPlayer();
    _videoPlayer = nullptr;
}

void UIVideoViewWrapperIos::tearDownPlayer()
{
    if (!_moviePlayer)
        return;
    // The observers capture this, so they go first: the stop below then sends the owner no event,
    // and no callback outlives the wrapper.
    _moviePlayer->removeObserver(this, Notification::PLAYBACK_DID_FINISH);
    _moviePlayer->removeObserver(this, Notification::PLAYBACK_STATE_DID_CHANGE);
    _moviePlayer->stop();
    _moviePlayer->getView().superview = nullptr;
    _moviePlayer->release();
    _moviePlayer = nullptr;
}

void UIVideoViewWrapperIos::setMoviePlayer(MoviePlayerController* player)
{
    // Setting the current player again must not reach the teardown, which would stop and detach
    // it.
    if (player == _moviePlayer)
        return;
    if (player)
        player->retain();
    tearDownPlayer();
    // A player stored directly gets no observers and no superview here; setURL adds those itself.
    _moviePlayer = player;
}

void UIVideoViewWrapperIos::setFrame(int left, int top, int width, int height)
{
    // Kept even without a player, because play() applies the stored frame.
    _left = left;
    _top = top;
    _width = width;
    _height = height;
    if (_moviePlayer)
        _moviePlayer->getView().frame = Rect(float(left), float(top), float(width), float(height));
}

void UIVideoViewWrapperIos::setFullScreenEnabled(bool enabled)
{
    if (_moviePlayer)
        _moviePlayer->setFullscreen(enabled, true);
}

bool UIVideoViewWrapperIos::isFullScreenEnabled() const
{
    return _moviePlayer && _moviePlayer->isFullscreen();
}

void UIVideoViewWrapperIos::setURL(int sourceKind, const std::string& path)
{
    // The old player is stopped and detached before the new one is created, so the teardown inside
    // setMoviePlayer finds nothing left to do.
    tearDownPlayer();

    MoviePlayerController* player =
        sourceKind == SOURCE_URL
            ? MoviePlayerController::create(path, MoviePlayerController::SourceType::STREAMING)
            : MoviePlayerController::create("file://" + fullPathFromRelativePath(path),
                                            MoviePlayerController::SourceType::FILE);
    setMoviePlayer(player);
    player->setAllowsAirPlay(false);
    player->setControlStyle(MoviePlayerController::ControlStyle::EMBEDDED);
    MoviePlayerController::View& view = player->getView();
    view.userInteractionEnabled = true;
    view.clearBackground = true;
    // Reads _moviePlayer, so it has to follow setMoviePlayer.
    applyScalingMode();
    view.superview = directorEAGLView();

    player->addObserver(this, Notification::PLAYBACK_DID_FINISH, [this] { videoFinished(); });
    player->addObserver(this, Notification::PLAYBACK_STATE_DID_CHANGE, [this] { playStateChange(); });
}

// Needs a current player; callers check for one or have just set it.
void UIVideoViewWrapperIos::applyScalingMode()
{
    _moviePlayer->setScalingMode(_keepRatioEnabled ? MoviePlayerController::ScalingMode::ASPECT_FIT
                                                   : MoviePlayerController::ScalingMode::FILL);
}

void UIVideoViewWrapperIos::videoFinished()
{
    // A finish notice in the STOPPED state is not reported as COMPLETED; playStateChange reports
    // that state as STOPPED.
    if (_videoPlayer && _moviePlayer && _moviePlayer->getPlaybackState() != PlaybackState::STOPPED)
        _videoPlayer->onPlayEvent(VideoPlayer::COMPLETED);
}

void UIVideoViewWrapperIos::playStateChange()
{
    if (!_videoPlayer || !_moviePlayer)
        return;
    switch (_moviePlayer->getPlaybackState())
    {
    case PlaybackState::STOPPED:
        _videoPlayer->onPlayEvent(VideoPlayer::STOPPED);
        break;
    case PlaybackState::PLAYING:
        _videoPlayer->onPlayEvent(VideoPlayer::PLAYING);
        break;
    case PlaybackState::PAUSED:
        _videoPlayer->onPlayEvent(VideoPlayer::PAUSED);
        break;
    // Other playback states produce no event.
    default:
        break;
    }
}

void UIVideoViewWrapperIos::seekTo(float seconds)
{
    if (_moviePlayer)
        _moviePlayer->setCurrentPlaybackTime(seconds);
}

void UIVideoViewWrapperIos::setVisible(bool hidden)
{
    if (_moviePlayer)
        _moviePlayer->getView().hidden = hidden;
}

void UIVideoViewWrapperIos::setKeepRatioEnabled(bool enabled)
{
    _keepRatioEnabled = enabled;
    if (_moviePlayer)
        applyScalingMode();
}

void UIVideoViewWrapperIos::play()
{
    if (!_moviePlayer)
        return;
    // setURL does not position the view, so a frame set before the player existed takes effect
    // here.
    _moviePlayer->getView().frame = Rect(float(_left), float(_top), float(_width), float(_height));
    _moviePlayer->play();
}

void UIVideoViewWrapperIos::pause()
{
    if (_moviePlayer)
        _moviePlayer->pause();
}

void UIVideoViewWrapperIos::resume()
{
    if (_moviePlayer && _moviePlayer->getPlaybackState() == PlaybackState::PAUSED)
        _moviePlayer->play();
}

void UIVideoViewWrapperIos::stop()
{
    if (_moviePlayer)
        _moviePlayer->stop();
}

std::string UIVideoViewWrapperIos::fullPathFromRelativePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    // A relative path is tried inside the bundle, and the joined path is returned only if a file
    // exists there.
    const std::string candidate = FileUtilsApple::getInstance()->getBundlePath() + path;
    return FileUtils::getInstance()->isFileExist(candidate) ? candidate : path;
}

} // namespace engine::extension
