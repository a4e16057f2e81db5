#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class AudioDecoder;
class AudioPlayer;

class AudioPlayerDelegate
{
public:
    virtual ~AudioPlayerDelegate() = default;
    // Once per play-through to the end (loops included); not after stop().
    virtual void audioPlayerDidFinishPlaying(AudioPlayer* player, bool successfully) {}
    virtual void audioPlayerBeginInterruption(AudioPlayer* player) {}
    virtual void audioPlayerEndInterruption(AudioPlayer* player) {}
};

// Plays one music file by decoding it in chunks into a queue of OpenAL buffers. It mixes in the
// OpenAL context current at creation (the effect engine's, whose volume is on the effects'
// sources alone); with no context current it opens the default device and a context of its own.
// The player must go before the engine that owns its context.
// A streaming thread keeps the queue filled unless tests switch it off and call pump().
class AudioPlayer
{
public:
    // Null with `error` set when the file cannot be opened or decoded.
    static std::unique_ptr<AudioPlayer> createWithContentsOfFile(const std::string& path, std::string* error);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Fills the queue so that play() starts at once.
    bool prepareToPlay();
    // Starts from the current time, or continues after pause().
    bool play();
    void pause();
    // Stops and keeps the position.
    void stop();
    bool isPlaying() const;

    // Seconds from the start of the file; 0 after playing through to the end.
    double currentTime() const;
    void setCurrentTime(double seconds);
    double duration() const;
    float volume() const;
    void setVolume(float volume);
    // -1 loops for ever, 0 plays once, n plays n + 1 times.
    long numberOfLoops() const;
    void setNumberOfLoops(long loops);
    // Not retained.
    void setDelegate(AudioPlayerDelegate* delegate);

    // Tops up the queue and notices the end of playback. Thread-safe.
    void pump();

    // Called by the audio session.
    void interruptionBegan();
    void interruptionEnded();

    // For players created afterwards; on by default.
    static void setStreamingThreadEnabled(bool enabled);
    // Where the end-of-playback call is run. Without one it goes to the director's main-thread
    // queue, or, with no director, runs on the thread that noticed it (the streaming thread).
    // A call that arrives after its player is gone is dropped.
    using Dispatcher = std::function<void(std::function<void()>)>;
    static void setCallbackDispatcher(Dispatcher dispatcher);

private:
    struct QueuedBlock
    {
        ALuint buffer;
        std::int64_t startFrame;
        int frames;
    };
    class ContextScope;

    AudioPlayer() = default;
    bool init(const std::string& path, std::string* error);
    bool ensureSource();
    void restartStreamAt(std::int64_t frame);
    void fillQueue();
    void flushQueue();
    std::int64_t currentFrame() const;
    void startThread();
    void dispatch(std::function<void()> call);

    static bool s_streamingThreadEnabled;
    static Dispatcher s_dispatcher;

    mutable std::mutex _mutex;
    std::unique_ptr<AudioDecoder> _decoder;
    ALCdevice* _ownedDevice = nullptr;
    ALCcontext* _context = nullptr;
    ALuint _source = 0;
    std::vector<ALuint> _freeBuffers;
    std::deque<QueuedBlock> _queue;
    std::vector<std::int16_t> _scratch;
    AudioPlayerDelegate* _delegate = nullptr;
    bool _playing = false;
    bool _paused = false;
    bool _decoderAtEnd = false;
    std::int64_t _decodeFrame = 0;
    std::int64_t _positionFrame = 0;
    long _numberOfLoops = 0;
    long _loopsLeft = 0;
    float _volume = 1.0f;

    std::thread _thread;
    std::condition_variable _wake;
    bool _shutdown = false;
    // Outlives the player for its streaming thread and for queued delegate calls, since a
    // delegate may destroy the player from inside the end-of-playback call.
    std::shared_ptr<std::atomic<bool>> _alive = std::make_shared<std::atomic<bool>>(true);
};

} // namespace engine
