#pragma once

#include <string>

namespace engine::extension {

class MoviePlayerController;
class VideoPlayer;

// The video surface of a video-player control: one movie player at a time, its view laid over
// the drawing surface, its playback events passed on to the owner.
class UIVideoViewWrapperIos
{
public:
    // Source kinds of setURL.
    static constexpr int SOURCE_FILE = 0;
    static constexpr int SOURCE_URL = 1;

    // `owner` is not owned and may be null.
    explicit UIVideoViewWrapperIos(VideoPlayer* owner);
    UIVideoViewWrapperIos(const UIVideoViewWrapperIos&) = delete;
    UIVideoViewWrapperIos& operator=(const UIVideoViewWrapperIos&) = delete;
    ~UIVideoViewWrapperIos();

    // View points; applied to the player's view at once when there is a player.
    void setFrame(int left, int top, int width, int height);
    void setFullScreenEnabled(bool enabled);
    bool isFullScreenEnabled() const;
    // Replaces the current player with one for `path`: a network address for SOURCE_URL, a
    // bundle path for any other kind.
    void setURL(int sourceKind, const std::string& path);
    void videoFinished();
    void playStateChange();
    void seekTo(float seconds);
    // The flag goes to the view's hidden property as it stands: owners pass hiddenness.
    void setVisible(bool hidden);
    void setKeepRatioEnabled(bool enabled);
    void play();
    void pause();
    // Plays only a paused player.
    void resume();
    void stop();

    // Absolute paths as they are; a bundle resource's full path; else the path unchanged.
    static std::string fullPathFromRelativePath(const std::string& path);

    MoviePlayerController* getMoviePlayer() const { return _moviePlayer; }
    // Retained; the current player is torn down first.
    void setMoviePlayer(MoviePlayerController* player);

private:
    void tearDownPlayer();
    void applyScalingMode();

    int _left = 0;
    int _top = 0;
    int _width = 0;
    int _height = 0;
    bool _keepRatioEnabled = false;
    VideoPlayer* _videoPlayer = nullptr;          // the owner, not owned
    MoviePlayerController* _moviePlayer = nullptr; // retained
};

} // namespace engine::extension
