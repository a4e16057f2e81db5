#pragma once

namespace engine::extension {

// The owner of a video surface: hears the playback events of its movie player.
class VideoPlayer
{
public:
    enum EventType : int
    {
        PLAYING = 0,
        PAUSED = 1,
        STOPPED = 2,
        COMPLETED = 3,
    };

    virtual ~VideoPlayer() = default;

    virtual void onPlayEvent(int event) = 0;
};

} // namespace engine::extension
