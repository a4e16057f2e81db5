/*
 * Streams a decoded file through one OpenAL source by cycling a few small buffers. play fills the
 * queue and starts the source; pump, called repeatedly by the streaming thread, takes back played
 * buffers, refills them and notices the end. _mutex guards the state shared with that thread, and
 * methods that use the source open a ContextScope under the lock. Helpers such as ensureSource,
 * flushQueue and fillQueue expect both to be in place. Delegates are called outside the lock, so
 * they may call the player again.
 */
#include "audio/AudioPlayer.h"

#include "audio/AudioDecoder.h"
#include "audio/AudioSession.h"
#include "base/Scheduler.h"
#include "director/Director.h"

#include <AL/alext.h>

#include <algorithm>
#include <chrono>

namespace engine {

namespace {

// Four buffers of 4096 frames hold about 0.37 s at 44100 Hz. One lasts about 93 ms, so a pump
// every 10 ms has several chances to refill it in time.
constexpr int kBufferCount = 4;
constexpr int kChunkFrames = 4096;
constexpr auto kPumpInterval = std::chrono::milliseconds(10);

PFNALCSETTHREADCONTEXTPROC setThreadContext()
{
    // Looked up once and kept. The result is null where OpenAL lacks the extension, which
    // ContextScope checks before use.
    static const auto function =
        reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
    return function;
}

PFNALCGETTHREADCONTEXTPROC getThreadContext()
{
    static const auto function =
        reinterpret_cast<PFNALCGETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcGetThreadContext"));
    return function;
}

} // namespace

// Points this thread's OpenAL calls at the player's context without touching the
// process-wide current context, which belongs to the effect engine. When the context is gone
// (its device was closed under the player) the player forgets it and its OpenAL names, so
// that no call lands in another context.
class AudioPlayer::ContextScope
{
public:
    explicit ContextScope(AudioPlayer& player)
    {
        if (player._context == nullptr || getThreadContext() == nullptr || setThreadContext() == nullptr)
            return;
        // Null here means that the thread follows the process-wide context, and setting null again
        // in the destructor restores exactly that.
        _previous = getThreadContext()();
        if (setThreadContext()(player._context) == ALC_FALSE)
        {
            // The names are dropped without being deleted, since they went with their context.
            // With _context null, ensureSource refuses to make new ones.
            player._context = nullptr;
            player._source = 0;
            player._queue.clear();
            player._freeBuffers.clear();
            return;
        }
        // Set only after a successful switch, so the destructor never restores a context that was
        // not replaced.
        _switched = true;
    }
    ~ContextScope()
    {
        if (_switched)
            setThreadContext()(_previous);
    }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ALCcontext* _previous = nullptr;
    bool _switched = false;
};

bool AudioPlayer::s_streamingThreadEnabled = true;
AudioPlayer::Dispatcher AudioPlayer::s_dispatcher;

// Read only when a player is created, so existing players keep what they have. With the thread
// off, nothing here calls pump, and refilling and noticing the end depend on a call from
// elsewhere.
void AudioPlayer::setStreamingThreadEnabled(bool enabled)
{
    s_streamingThreadEnabled = enabled;
}

void AudioPlayer::setCallbackDispatcher(Dispatcher dispatcher)
{
    s_dispatcher = std::move(dispatcher);
}

std::unique_ptr<AudioPlayer> AudioPlayer::createWithContentsOfFile(const std::string& path, std::string* error)
{
    std::unique_ptr<AudioPlayer> player(new AudioPlayer());
    if (!player->init(path, error))
        return nullptr;
    // Registered, and the thread started, only after init succeeded, so neither meets a half-built
    // player. The session gets a plain pointer, which the destructor withdraws.
    AudioSession::sharedInstance()->addPlayer(player.get());
    if (s_streamingThreadEnabled)
        player->startThread();
    return player;
}

bool AudioPlayer::init(const std::string& path, std::string* error)
{
    _decoder = AudioDecoder::open(path, 0);
    if (!_decoder)
        _decoder = AudioDecoder::open(path, 2); // more channels than two are mixed down
    if (!_decoder)
    {
        if (error != nullptr)
            *error = "cannot decode " + path;
        return false;
    }

    // With a context already current, its device is used and nothing is owned. Otherwise the
    // player opens the default device for itself, and _ownedDevice records that it must close it.
    ALCcontext* current = alcGetCurrentContext();
    ALCdevice* device = current != nullptr ? alcGetContextsDevice(current) : nullptr;
    if (device == nullptr)
        device = _ownedDevice = alcOpenDevice(nullptr);
    if (_ownedDevice == nullptr)
    {
        // The effect engine's context: a context holds megabytes of mixing state whether it
        // plays or not, and the effects' volume is their sources' own, not the listener's.
        _context = current;
    }
    else if (device != nullptr)
    {
        // The same output format as the device has, which a loopback device insists on.
        ALCint frequency = 44100;
        // The 44100 stays in place if the query writes nothing.
        alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
        const ALCint attributes[] = {ALC_FREQUENCY,        frequency,      ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, 0};
        _context = alcCreateContext(device, attributes);
    }
    // Missing output fills `error` although init still succeeds, so a caller can get both a player
    // and a message.
    if (_context == nullptr && error != nullptr)
        *error = "no audio output for " + path;
    // Room for exactly one chunk: 8192 samples for stereo.
    _scratch.resize(std::size_t(kChunkFrames) * _decoder->channelCount());
    // A player without output still exists and counts time as stopped, as a muted device would.
    return true;
}

AudioPlayer::~AudioPlayer()
{
    // Leaving the session comes first, so that it no longer holds the pointer during teardown.
    // This also runs for a player whose init failed and that was never added.
    AudioSession::sharedInstance()->removePlayer(this);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // _shutdown ends the thread's loop, while *_alive turns callbacks that are already posted
        // into no-ops.
        _shutdown = true;
        *_alive = false;
    }
    // Wakes the thread at once rather than after its interval. It has to be finished before the
    // source it uses is deleted below.
    _wake.notify_all();
    if (_thread.joinable())
    {
        // Destroyed by a delegate on the streaming thread itself: that thread ends on its own.
        if (_thread.get_id() == std::this_thread::get_id())
            _thread.detach();
        else
            _thread.join();
    }

    if (_context != nullptr)
    {
        {
            ContextScope scope(*this);
            if (_source != 0)
            {
                // OpenAL refuses to delete a buffer that is still attached to a source, so the
                // source is stopped, emptied and deleted first.
                alSourceStop(_source);
                alSourcei(_source, AL_BUFFER, 0);
                alDeleteSources(1, &_source);
            }
            for (const QueuedBlock& block : _queue)
                _freeBuffers.push_back(block.buffer);
            if (!_freeBuffers.empty())
                alDeleteBuffers(ALsizei(_freeBuffers.size()), _freeBuffers.data());
        }
    }
    // A shared context belongs to the effect engine and is left alone. An owned one is destroyed
    // before its device is closed; _context is tested again because the scope above may have
    // cleared it.
    if (_ownedDevice != nullptr)
    {
        if (_context != nullptr)
            alcDestroyContext(_context);
        alcCloseDevice(_ownedDevice);
    }
}

// Creates the source and its buffers on first use and does nothing afterwards. A non-zero _source
// means that the buffers exist as well.
bool AudioPlayer::ensureSource()
{
    if (_source != 0)
        return true;
    if (_context == nullptr)
        return false;
    // Clears any earlier error, so the checks below see only the errors of these calls.
    alGetError();
    alGenSources(1, &_source);
    if (alGetError() != AL_NO_ERROR)
    {
        _source = 0;
        return false;
    }
    ALuint buffers[kBufferCount];
    alGenBuffers(kBufferCount, buffers);
    if (alGetError() != AL_NO_ERROR)
    {
        // Giving the source back keeps the pair together: the next call starts afresh instead of
        // finding a source without buffers.
        alDeleteSources(1, &_source);
        _source = 0;
        return false;
    }
    _freeBuffers.assign(buffers, buffers + kBufferCount);
    // A position of zero relative to the listener keeps the sound centred and at full level
    // wherever the listener is.
    alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    // Applies a volume that was set before the source existed.
    alSourcef(_source, AL_GAIN, _volume);
    return true;
}

void AudioPlayer::flushQueue()
{
    // Buffers can only be detached all at once from a stopped source, so the stop must come first.
    // Every queued buffer then returns to the free list, played or not.
    alSourceStop(_source);
    alSourcei(_source, AL_BUFFER, 0);
    for (const QueuedBlock& block : _queue)
        _freeBuffers.push_back(block.buffer);
    _queue.clear();
}

// Leaves the source stopped with an empty queue; the caller refills it and starts it. _loopsLeft
// is not touched.
void AudioPlayer::restartStreamAt(std::int64_t frame)
{
    flushQueue();
    _decoder->seekToFrame(frame);
    _decodeFrame = frame;
    _decoderAtEnd = false;
}

void AudioPlayer::fillQueue()
{
    bool wrappedWithoutData = false;
    // With one loop left, a file of 10000 frames is queued as 4096, 4096 and 1808 frames; the next
    // read gives 0, the decoder wraps to frame 0 and _loopsLeft drops to 0. The second time the
    // end is final.
    while (!_freeBuffers.empty() && !_decoderAtEnd)
    {
        const int frames = _decoder->read(_scratch.data(), kChunkFrames);
        if (frames <= 0)
        {
            // A file that gives nothing right after a wrap would loop for ever without sound.
            if (_loopsLeft != 0 && frames == 0 && !wrappedWithoutData)
            {
                // A negative count is never lowered, so it loops until stopped. A decoding error
                // does not get here and ends the stream instead.
                if (_loopsLeft > 0)
                    --_loopsLeft;
                _decoder->seekToFrame(0);
                _decodeFrame = 0;
                wrappedWithoutData = true;
                continue;
            }
            _decoderAtEnd = true;
            break;
        }
        wrappedWithoutData = false;
        const ALuint buffer = _freeBuffers.back();
        _freeBuffers.pop_back();
        const ALenum format = _decoder->channelCount() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        // OpenAL copies the samples, so _scratch can be reused for the next chunk straight away.
        alBufferData(buffer, format, _scratch.data(),
                     ALsizei(std::size_t(frames) * _decoder->channelCount() * sizeof(std::int16_t)),
                     _decoder->sampleRate());
        alSourceQueueBuffers(_source, 1, &buffer);
        // The start frame lets currentFrame translate a playing offset into a place in the file,
        // also across a loop.
        _queue.push_back({buffer, _decodeFrame, frames});
        _decodeFrame += frames;
    }
}

std::int64_t AudioPlayer::currentFrame() const
{
    if (!_playing || _queue.empty() || _source == 0)
        return _positionFrame;
    // With a block starting at 8192 and, after a wrap, one starting at 0, both 4096 frames long,
    // an offset of 5000 passes the first and gives frame 904 of the second.
    ALint offset = 0;
    alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
    // The offset counts from the first buffer still queued, processed or not.
    for (const QueuedBlock& block : _queue)
    {
        if (offset < block.frames)
            return block.startFrame + offset;
        offset -= block.frames;
    }
    const QueuedBlock& last = _queue.back();
    return last.startFrame + last.frames;
}

// Queues the sound without starting it, so that play has nothing left to decode. A repeated call
// finds the queue filled and changes nothing.
bool AudioPlayer::prepareToPlay()
{
    std::lock_guard<std::mutex> lock(_mutex);
    ContextScope scope(*this);
    if (!ensureSource())
        return false;
    if (!_playing && _queue.empty())
    {
        _loopsLeft = _numberOfLoops;
        restartStreamAt(_positionFrame);
        fillQueue();
    }
    return true;
}

bool AudioPlayer::play()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        ContextScope scope(*this);
        if (!ensureSource())
            return false;
        if (_playing && !_paused)
            return true;
        // The queue survived the pause, so the source resumes where it stopped and the loop count
        // goes on.
        if (_paused)
        {
            _paused = false;
            alSourcePlay(_source);
            return true;
        }
        // A queue made by prepareToPlay is reused only if it starts at the wanted frame; otherwise
        // the stream and the loop count start again.
        if (_queue.empty() || _queue.front().startFrame != _positionFrame)
        {
            _loopsLeft = _numberOfLoops;
            restartStreamAt(_positionFrame);
        }
        fillQueue();
        _playing = true;
        alSourcePlay(_source);
    }
    // Sent after the lock is released, so the woken thread can take the mutex at once.
    _wake.notify_all();
    return true;
}

void AudioPlayer::pause()
{
    std::lock_guard<std::mutex> lock(_mutex);
    ContextScope scope(*this);
    if (!_playing || _paused)
        return;
    // Stored because currentTime reports this frame while paused. _playing stays true, and only
    // _paused marks the difference from running.
    _positionFrame = currentFrame();
    alSourcePause(_source);
    _paused = true;
}

void AudioPlayer::stop()
{
    std::lock_guard<std::mutex> lock(_mutex);
    ContextScope scope(*this);
    if (!_playing)
        return;
    // Has to be read before flushQueue empties the queue it is computed from. The position is
    // kept, so a later play continues from here rather than from the start.
    _positionFrame = currentFrame();
    flushQueue();
    _playing = false;
    _paused = false;
}

bool AudioPlayer::isPlaying() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _playing && !_paused;
}

double AudioPlayer::currentTime() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Reading the time may find the context gone, which the scope records in the player.
    ContextScope scope(const_cast<AudioPlayer&>(*this));
    // While paused the stored frame counts, since setCurrentTime may have queued a new place
    // without starting the source.
    const std::int64_t frame = _paused ? _positionFrame : currentFrame();
    return double(frame) / _decoder->sampleRate();
}

void AudioPlayer::setCurrentTime(double seconds)
{
    std::lock_guard<std::mutex> lock(_mutex);
    ContextScope scope(*this);
    // 1.5 seconds at 44100 Hz become frame 66150, and negative times become 0.
    const std::int64_t frame = std::max<std::int64_t>(0, std::int64_t(seconds * _decoder->sampleRate()));
    _positionFrame = frame;
    // Without a source the stored position is enough, as play starts the stream there.
    if (_source == 0)
        return;
    const bool wasRunning = _playing && !_paused;
    restartStreamAt(frame);
    // A stopped player keeps an empty queue, which makes the next play refill it and reset the
    // loop count.
    if (!_playing)
        return;
    fillQueue();
    if (wasRunning)
        alSourcePlay(_source);
    else
        _paused = true; // the queue is ready; play() continues from here
}

double AudioPlayer::duration() const
{
    return _decoder->durationSeconds();
}

float AudioPlayer::volume() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _volume;
}

void AudioPlayer::setVolume(float volume)
{
    std::lock_guard<std::mutex> lock(_mutex);
    ContextScope scope(*this);
    _volume = volume;
    if (_source != 0)
        alSourcef(_source, AL_GAIN, volume);
}

long AudioPlayer::numberOfLoops() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _numberOfLoops;
}

void AudioPlayer::setNumberOfLoops(long loops)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _numberOfLoops = loops;
    // The count is of repeats after the first pass: 0 plays once and 2 plays three times. It also
    // applies to a running stream, unless fillQueue has already reached the final end; then it
    // waits for a restart.
    _loopsLeft = loops;
}

void AudioPlayer::setDelegate(AudioPlayerDelegate* delegate)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _delegate = delegate;
}

void AudioPlayer::pump()
{
    // The delegate is picked up under the lock but called after its release, because std::mutex is
    // not recursive and the delegate may call locking methods such as play.
    AudioPlayerDelegate* finishedFor = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_playing || _paused || _source == 0)
            return;
        ContextScope scope(*this);

        ALint processed = 0;
        alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
        // OpenAL hands buffers back in the order they were queued, so the front of _queue is the
        // one that comes off.
        while (processed-- > 0 && !_queue.empty())
        {
            ALuint buffer = _queue.front().buffer;
            alSourceUnqueueBuffers(_source, 1, &buffer);
            _freeBuffers.push_back(buffer);
            _queue.pop_front();
        }
        fillQueue();

        ALint state = AL_STOPPED;
        alGetSourcei(_source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING)
            return;
        // A source stops by itself once it has played everything queued. If the refill brought new
        // data, this was a gap and not the end.
        if (!_queue.empty())
        {
            alSourcePlay(_source); // ran dry before the queue was topped up
            return;
        }
        if (!_decoderAtEnd)
            return;
        // Reached only with the source stopped, the queue empty and the decoder at its end.
        // Position 0 makes the next play begin from the start.
        _playing = false;
        _positionFrame = 0;
        finishedFor = _delegate;
    }
    if (finishedFor != nullptr)
        dispatch([this, finishedFor]() { finishedFor->audioPlayerDidFinishPlaying(this, true); });
}

void AudioPlayer::interruptionBegan()
{
    AudioPlayerDelegate* delegate = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        delegate = _delegate;
    }
    // The delegate still sees whether the player was playing.
    if (delegate != nullptr)
        delegate->audioPlayerBeginInterruption(this);
    pause();
}

// Playback is not resumed here; that is left to the delegate.
void AudioPlayer::interruptionEnded()
{
    AudioPlayerDelegate* delegate = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        delegate = _delegate;
    }
    if (delegate != nullptr)
        delegate->audioPlayerEndInterruption(this);
}

void AudioPlayer::startThread()
{
    // The thread holds its own share of the flag, which therefore outlives a player destroyed by
    // its delegate during pump.
    _thread = std::thread([this, alive = _alive]() {
        for (;;)
        {
            {
                std::unique_lock<std::mutex> lock(_mutex);
                // Serves as the timer between pumps and ends early when play or the destructor
                // notifies. An extra wake-up only means an extra pump.
                _wake.wait_for(lock, kPumpInterval);
                if (_shutdown)
                    return;
            }
            pump();
            if (!*alive)
                return; // the player is gone; touch nothing of it
        }
    });
}

void AudioPlayer::dispatch(std::function<void()> call)
{
    // The flag is tested when the call runs and not when it is posted, so a callback still waiting
    // in a queue is dropped once the player is destroyed.
    auto guarded = [alive = _alive, call = std::move(call)]() {
        if (*alive)
            call();
    };
    // A dispatcher that was set takes precedence over the director, and setting an empty one
    // brings the director's queue back.
    if (s_dispatcher)
    {
        s_dispatcher(std::move(guarded));
        return;
    }
    // In the running game the director's main-thread queue delivers it, as the platform
    // player reports on the main thread; without a director it is called right here.
    Director* director = Director::getInstance();
    if (director != nullptr && director->getScheduler() != nullptr)
        director->getScheduler()->performInMainThread(std::move(guarded));
    else
        guarded();
}

} // namespace engine
