#pragma once

#include "base/Ref.h"
#include "math/Rect.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class ENEAGLView;
}

namespace engine::extension {

// The platform movie player without pictures: it keeps the playback state, the playhead and the
// view's frame, and posts the platform's two notifications to its observers. Nothing decodes
// video here; a duration given by the owner lets playback reach its end as time advances.
class MoviePlayerController : public Ref
{
public:
    enum class PlaybackState : int
    {
        STOPPED = 0,
        PLAYING = 1,
        PAUSED = 2,
        INTERRUPTED = 3,
        SEEKING_FORWARD = 4,
        SEEKING_BACKWARD = 5,
    };
    enum class SourceType : int { UNKNOWN = 0, FILE = 1, STREAMING = 2 };
    enum class ScalingMode : int { NONE = 0, ASPECT_FIT = 1, ASPECT_FILL = 2, FILL = 3 };
    enum class ControlStyle : int { NONE = 0, EMBEDDED = 1, FULLSCREEN = 2 };
    enum class Notification { PLAYBACK_DID_FINISH, PLAYBACK_STATE_DID_CHANGE };

    // The player's view, laid over the drawing surface.
    struct View
    {
        Rect frame;
        bool hidden = false;
        bool userInteractionEnabled = false;
        bool clearBackground = false;
        ENEAGLView* superview = nullptr; // not retained
    };

    static MoviePlayerController* create(const std::string& url, SourceType sourceType);

    const std::string& getContentURL() const { return _url; }
    SourceType getSourceType() const { return _sourceType; }

    void play();
    void pause();
    // Posts the state change and then did-finish, as the platform does for a stop.
    void stop();
    PlaybackState getPlaybackState() const { return _state; }

    void setCurrentPlaybackTime(float seconds);
    float getCurrentPlaybackTime() const { return _playheadSeconds; }
    // 0 means unknown: playback then never ends by itself.
    void setDuration(float seconds) { _durationSeconds = seconds; }
    float getDuration() const { return _durationSeconds; }
    // Moves the playhead while playing; reaching the end posts did-finish while the state is
    // still playing, then the player stops.
    void advance(float seconds);

    void setFullscreen(bool fullscreen, bool animated);
    bool isFullscreen() const { return _fullscreen; }
    void setScalingMode(ScalingMode mode) { _scalingMode = mode; }
    ScalingMode getScalingMode() const { return _scalingMode; }
    void setControlStyle(ControlStyle style) { _controlStyle = style; }
    ControlStyle getControlStyle() const { return _controlStyle; }
    void setAllowsAirPlay(bool allows) { _allowsAirPlay = allows; }
    bool isAllowsAirPlay() const { return _allowsAirPlay; }

    View& getView() { return _view; }
    const View& getView() const { return _view; }

    // `observer` only identifies the registration; callbacks run synchronously on posting.
    void addObserver(const void* observer, Notification name, std::function<void()> callback);
    void removeObserver(const void* observer, Notification name);
    bool hasObserver(const void* observer) const;

private:
    MoviePlayerController() = default;

    void setState(PlaybackState state);
    void post(Notification name);

    struct Observer
    {
        const void* observer;
        Notification name;
        std::function<void()> callback;
    };

    std::string _url;
    SourceType _sourceType = SourceType::UNKNOWN;
    PlaybackState _state = PlaybackState::STOPPED;
    float _playheadSeconds = 0.0f;
    float _durationSeconds = 0.0f;
    bool _fullscreen = false;
    ScalingMode _scalingMode = ScalingMode::ASPECT_FIT;
    ControlStyle _controlStyle = ControlStyle::EMBEDDED;
    bool _allowsAirPlay = true;
    View _view;
    std::vector<Observer> _observers;
};

} // namespace engine::extension
