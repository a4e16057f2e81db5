#pragma once

#include "audio/SEAudioInterruptProtocol.h"
#include "audio/SEBufferLoadRequest.h"
#include "base/Ref.h"
#include "data/Variant.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class SESoundSource;

// Answers of a play request besides an OpenAL source name.
constexpr std::uint32_t kSEMuted = 0xFEEDBAB;    // disabled, not loaded, or the group is blocked
constexpr std::uint32_t kSENoSource = 0xFEEDFAC; // no source could be taken, or OpenAL refused

constexpr const char* kSEN_BadAlContext = "kSEN_BadAlContext";
constexpr const char* kSEN_AsynchLoadComplete = "kSEN_AsynchLoadComplete";

enum SEBufferState : std::int32_t
{
    kSEBufferEmpty = 0,
    kSEBufferLoaded = 1,
    kSEBufferFailed = 2,
};

// Plays short effects from OpenAL buffers addressed by a sound id, on at most 32 sources split
// into source groups. A play request answers the OpenAL source name that plays it (the handle
// for stopping, pausing and resuming), kSEMuted or kSENoSource. Main thread only, except buffer
// loads, which are serialised.
class SESoundEngine : public Ref, public SEAudioInterruptProtocol
{
public:
    static constexpr int kMaxSources = 32;

    // Used by engines created afterwards; 44100 Hz when never set.
    static void setMixerSampleRate(float hertz);
    // Where engines created afterwards get their device; null restores the default output
    // device. Tests hand in a loopback device here.
    using DeviceOpener = ALCdevice* (*)();
    static void setDeviceOpener(DeviceOpener opener);

    // Never fails: without a device the engine exists but is not functioning.
    SESoundEngine();
    ~SESoundEngine() override;

    void defineSourceGroups(const int* sizes, int total);
    // An element that is not a number counts as a group of no sources.
    void defineSourceGroups(const VariantVector& sizes);
    int sourceGroupTotal() const { return int(_sourceGroups.size()); }

    // Resolves `filePath` against the bundle, decodes it and loads the samples.
    bool loadBuffer(int soundId, const std::string& filePath);
    // Copies `data`; the caller keeps it. Grows the slot table in steps of 16 as needed.
    bool loadBufferFromData(int soundId, const void* data, ALenum format, int size, int freq);
    // Returns at once; "kSEN_AsynchLoadComplete" is posted from the loading thread when done.
    void loadBuffersAsynchronously(const std::vector<SEBufferLoadRequest>& requests);
    // Decodes the files one after another on a thread of its own into the ids still empty at their
    // turn; any other load or unload of an id on this thread takes it from the queue. Returns at once.
    void prefetchBuffers(const std::vector<SEBufferLoadRequest>& requests);
    // Whether the prefetch has files left or is at one.
    bool prefetching() const;
    // Ends the prefetch after its current file and waits for every loader thread: the library's
    // own teardown at exit must find no thread inside it.
    void joinLoaders();
    // Keeps a buffer the prefetch has loaded, else loads the file here as loadBuffer does.
    bool ensureBufferLoaded(int soundId, const std::string& filePath);
    bool unloadBuffer(int soundId);
    bool validateBufferId(int soundId) const;
    // -1 for an id that does not validate.
    float bufferDurationInSeconds(int soundId) const;
    int bufferSizeInBytes(int soundId) const;
    int bufferFrequencyInHertz(int soundId) const;
    int bufferTotal() const { return int(_buffers.size()); }
    // What the loaded sounds hold as samples, in bytes.
    std::int64_t loadedBytes() const;

    // `pan` from -1 (left) to 1 (right). Does no allocation.
    std::uint32_t playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    // A handle that keeps its source out of play requests while it lives (autoreleased);
    // null when no source can be had or the buffer cannot be attached.
    SESoundSource* soundSourceForSound(int soundId, int sourceGroupId);

    void stopSound(ALuint sourceName);
    void pauseSound(ALuint sourceName);
    void resumeSound(ALuint sourceName);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();
    void stopSourceGroup(int sourceGroupId);

    // Playing sources of a non-interruptible group are never cut off for a new sound.
    void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
    // A disabled group answers kSEMuted to play requests; disabling stops its sources.
    void setSourceGroupEnabled(int sourceGroupId, bool enabled);
    bool sourceGroupEnabled(int sourceGroupId) const;
    // Where the next source search of the group begins; -1 for an id out of range.
    int sourceGroupSearchStart(int sourceGroupId) const;

    // The volume of every effect, at most 1 where the effects' filter carries it.
    float masterGain() const;
    void setMasterGain(float gain);

    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override;

    ALCcontext* openALContext() const { return _context; }
    ALenum lastErrorCode() const { return _lastErrorCode; }
    bool functioning() const { return _functioning; }
    bool getGainWorks() const { return _getGainWorks; }
    int sourceTotal() const { return _sourceTotal; }
    float asynchLoadProgress() const;
    void setAsynchLoadProgress(float progress);

private:
    friend class SESoundSource;

    struct BufferInfo
    {
        ALuint alBuffer = 0;
        std::int32_t state = kSEBufferEmpty;
        ALenum alFormat = 0;
        std::int32_t byteSize = 0;
        std::int32_t sampleRate = 0;
    };

    struct SourceInfo
    {
        bool usable = false;
        ALuint alSource = 0;
        ALuint attachedBuffer = 0;
    };

    struct SourceGroup
    {
        int searchStart = 0;
        int cursor = 0;
        int sourceCount = 0;
        bool blocked = false;
        bool nonInterruptible = false;
        std::vector<std::uint32_t> slots; // source index << 1, bit 0 while a handle holds it
    };

    bool initOpenAL();
    void generateSources();
    void generateBuffers(int first, int last);
    bool resizeBuffers(int increment);
    bool setUpSourceGroups(const int* sizes, int total);
    void redefineSourceGroups(const int* sizes, int total);
    void freeSourceGroups();
    std::uint32_t getSourceIndexForSourceGroup(int sourceGroupId);
    void lockSource(int sourceIndex, bool lock);
    bool soundSourceAttachToBuffer(SESoundSource* source, int soundId);
    void soundSourcePreRelease(SESoundSource* source);
    void testGetGain();
    void createMasterFilter();
    void applyMasterGain();
    bool isSourcePlaying(ALuint source) const;
    void recordErrorAfterPlay();
    void runAsynchLoad(std::vector<SEBufferLoadRequest> requests);
    bool storeSamples(int soundId, const void* data, ALenum format, int size, int freq);
    void forgetPrefetch(int soundId);
    void runPrefetch();

    static float s_mixerSampleRate;
    static bool s_mixerSampleRateSet;
    static DeviceOpener s_deviceOpener;

    std::vector<BufferInfo> _buffers;
    SourceInfo _sources[kMaxSources];
    int _sourceTotal = 0;
    std::vector<SourceGroup> _sourceGroups;
    ALCdevice* _device = nullptr;
    ALCcontext* _context = nullptr;
    float _masterGain = 1.0f;
    // The effects' volume, on their sources alone: the music's players share the context, and
    // with it the listener. Zero without the extension, the listener then carries the volume.
    ALuint _masterFilter = 0;
    bool _mute = false;
    bool _enabled = false;
    bool _functioning = false;
    bool _getGainWorks = false;
    ALenum _lastErrorCode = AL_NO_ERROR;

    mutable std::recursive_mutex _bufferLoadLock; // serialises buffer loads with the background loaders
    // The prefetch's files still to decode and the id it decodes now (-1 once that one is taken
    // from it), under the load lock.
    std::deque<SEBufferLoadRequest> _prefetchQueue;
    int _prefetchingId = -1;
    bool _prefetchRunning = false;
    std::atomic<bool> _stopping{false};
    std::mutex _ownLock;                  // held while queuing background loads
    mutable std::mutex _progressLock;
    float _asynchLoadProgress = 0.0f;
    std::vector<std::thread> _loaders;
};

} // namespace engine
