/*
 * Plays short sounds through OpenAL from a table of buffers indexed by sound id and a pool of
 * sources split into groups. The constructor opens the device and context and puts the sources
 * into one group; if that fails, `_functioning` stays false and play and load requests are turned
 * down. Samples decoded on the calling thread or on the prefetch thread both reach a buffer
 * through storeSamples, under `_bufferLoadLock`. A play request then picks a source from its group
 * in turn, attaches the buffer and starts it. Volume and mute go through one filter attached to
 * the sources, or through the listener when there is no filter.
 */
#include "audio/SESoundEngine.h"

#include "audio/SEAsynchBufferLoader.h"
#include "platform/NotificationCenter.h"
#include "audio/SESampleLoader.h"
#include "audio/SESoundSource.h"
#include "audio/SEUtilities.h"
#include "base/Log.h"

#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace engine {

namespace {

// Ids 0 to 63 have a slot from the start; a higher id makes the table grow when it is loaded or
// prefetched.
constexpr int kInitialBufferTotal = 64;
constexpr int kBufferGrowthStep = 16;

ALCdevice* openDefaultDevice()
{
    return alcOpenDevice(nullptr);
}

// The engines whose prefetch may still run: the exit joins them before the audio library's own
// teardown, which aborts on finding a thread inside it.
std::mutex& prefetchingLock()
{
    // Built on first use, which keepForTheExit makes happen before it registers the exit handler,
    // so the lock is still there when the handler runs.
    static std::mutex lock;
    return lock;
}

// A set, so an engine that prefetches many times is kept once, and erasing one that never
// prefetched does nothing.
std::set<SESoundEngine*>& prefetchingEngines()
{
    static std::set<SESoundEngine*> engines;
    return engines;
}

// Holds the lock while joining, so an engine cannot leave the set and be destroyed midway.
// joinLoaders does not take this lock itself, so the call cannot block on it.
void joinPrefetchesAtExit()
{
    std::lock_guard<std::mutex> lock(prefetchingLock());
    for (SESoundEngine* engine : prefetchingEngines())
        engine->joinLoaders();
}

void keepForTheExit(SESoundEngine* engine)
{
    std::lock_guard<std::mutex> lock(prefetchingLock());
    // Made before the handler is registered, so that it is still there when the handler runs.
    std::set<SESoundEngine*>& engines = prefetchingEngines();
    // The initialiser of a local static runs once, so the handler is registered a single time
    // however many engines prefetch.
    static const bool registered = std::atexit(joinPrefetchesAtExit) == 0;
    (void)registered;
    engines.insert(engine);
}

} // namespace

float SESoundEngine::s_mixerSampleRate = 44100.0f;
bool SESoundEngine::s_mixerSampleRateSet = false;
SESoundEngine::DeviceOpener SESoundEngine::s_deviceOpener = nullptr;

void SESoundEngine::setMixerSampleRate(float hertz)
{
    s_mixerSampleRate = hertz;
    s_mixerSampleRateSet = true;
}

void SESoundEngine::setDeviceOpener(DeviceOpener opener)
{
    s_deviceOpener = opener;
}

SESoundEngine::SESoundEngine()
{
    // The table needs its size before initOpenAL, which generates one OpenAL buffer for each slot
    // already in it.
    _buffers.resize(kInitialBufferTotal);
    if (!initOpenAL())
        return;

    // One group with every source, so group id 0 can play before defineSourceGroups is called.
    const int all = _sourceTotal;
    setUpSourceGroups(&all, 1);
    _functioning = true;
    _mute = false;
    _enabled = true;
    testGetGain();
}

SESoundEngine::~SESoundEngine()
{
    {
        // Out of the set first, so that the exit handler cannot reach an engine that is being torn
        // down.
        std::lock_guard<std::mutex> lock(prefetchingLock());
        prefetchingEngines().erase(this);
    }
    // Makes the prefetch stop after its current file. The threads must be joined before the
    // context goes, as they load into its buffers, and destroying a std::thread that is still
    // joinable ends the program.
    _stopping = true;
    for (std::thread& loader : _loaders)
        if (loader.joinable())
            loader.join();

    // Buffers and sources are made only once a context exists, so without one there are no OpenAL
    // names to delete.
    if (_context == nullptr)
    {
        if (_device != nullptr)
            alcCloseDevice(_device);
        return;
    }
    // OpenAL calls act on the current context, so the deletions below need this one to be current.
    alcMakeContextCurrent(_context);
    stopAllSounds();
    freeSourceGroups();
    for (int i = 0; i < _sourceTotal; ++i)
    {
        // OpenAL refuses to delete a buffer that is attached to a source, so the sources let go of
        // theirs before the buffers are deleted.
        alSourcei(_sources[i].alSource, AL_BUFFER, 0);
        alDeleteSources(1, &_sources[i].alSource);
    }
    for (BufferInfo& buffer : _buffers)
        alDeleteBuffers(1, &buffer.alBuffer);
    if (_masterFilter != 0)
        if (auto deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters")))
            deleteFilters(1, &_masterFilter);
    _lastErrorCode = alGetError();
    // The context must not be current when it is destroyed, and the device can be closed only
    // after its context is gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_context);
    alcCloseDevice(_device);
}

// On failure both `_device` and `_context` are left null. On success the context is made current
// before anything is generated, and the filter comes last because it is attached to the sources.
bool SESoundEngine::initOpenAL()
{
    _context = nullptr;
    if (!s_mixerSampleRateSet)
    {
        s_mixerSampleRate = 44100.0f;
        s_mixerSampleRateSet = true;
    }

    _device = (s_deviceOpener != nullptr ? s_deviceOpener : openDefaultDevice)();
    if (_device == nullptr)
    {
        log("SESoundEngine: no audio output device");
        return false;
    }

    // The mixer rate goes in as the context's frequency; the format keys only matter to a
    // loopback device, which needs them. No source feeds an effect slot, and each voice the
    // library sets up keeps room for every send asked for: 0.75 MB for the default two.
    const ALCint attributes[] = {ALC_FREQUENCY,       ALCint(s_mixerSampleRate),
                                 ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,     ALC_SHORT_SOFT,
                                 ALC_MAX_AUXILIARY_SENDS,  0,
                                 0};
    _context = alcCreateContext(_device, attributes);
    if (_context == nullptr)
    {
        // Without a context nothing can play; count it as a failed start.
        log("SESoundEngine: no audio context on the output device");
        alcCloseDevice(_device);
        _device = nullptr;
        return false;
    }
    alcMakeContextCurrent(_context);
    generateBuffers(0, int(_buffers.size()) - 1);
    generateSources();
    alGetError();
    createMasterFilter();
    return true;
}

// Leaves `_masterFilter` at 0 when the effects extension is missing or refuses the filter. The
// listener then carries the volume; its default gain of 1 matches the initial `_masterGain`, so
// nothing has to be applied in that case.
void SESoundEngine::createMasterFilter()
{
    const auto genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
    const auto deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
    const auto filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
    if (!alcIsExtensionPresent(_device, "ALC_EXT_EFX") || genFilters == nullptr || deleteFilters == nullptr ||
        filteri == nullptr)
        return;
    alGetError();
    ALuint filter = 0;
    genFilters(1, &filter);
    if (alGetError() != AL_NO_ERROR)
        return;
    // A low-pass that passes every frequency: a plain gain.
    filteri(filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    if (alGetError() != AL_NO_ERROR)
    {
        deleteFilters(1, &filter);
        alGetError();
        return;
    }
    // Set before applyMasterGain, which chooses between filter and listener by this value.
    _masterFilter = filter;
    applyMasterGain();
}

void SESoundEngine::applyMasterGain()
{
    if (_context == nullptr)
        return;
    // Mute only swaps in a gain of 0 and leaves `_masterGain` alone, so unmuting brings the old
    // volume back. A gain of 1.5 reaches the filter as 1 but the listener as 1.5.
    const float gain = _mute ? 0.0f : _masterGain;
    const auto filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
    if (_masterFilter == 0 || filterf == nullptr)
    {
        alListenerf(AL_GAIN, gain);
        return;
    }
    // A filter's gain stops at one; the engine's volume never goes above.
    filterf(_masterFilter, AL_LOWPASS_GAIN, std::min(gain, 1.0f));
    // Full gain for the high frequencies too, so the filter changes the loudness and not the tone.
    filterf(_masterFilter, AL_LOWPASS_GAINHF, 1.0f);
    // A source takes a copy of the filter when it is attached.
    for (int i = 0; i < _sourceTotal; ++i)
        alSourcei(_sources[i].alSource, AL_DIRECT_FILTER, ALint(_masterFilter));
    alGetError();
}

// Makes sources one by one until there are 32 or OpenAL refuses, so `_sourceTotal` is what the
// device really gave. Indices below it are usable and those from it on are not.
void SESoundEngine::generateSources()
{
    _sourceTotal = 0;
    // alGetError gives the first error since its last call and clears it, so an old one is drained
    // here; otherwise the first check in the loop would take it for its own.
    alGetError();
    while (_sourceTotal < kMaxSources)
    {
        SourceInfo& info = _sources[_sourceTotal];
        alGenSources(1, &info.alSource);
        if (alGetError() != AL_NO_ERROR)
        {
            info.usable = false;
            break;
        }
        // Tries the new source with a harmless setting; one that fails it is deleted and ends the
        // search.
        alSourcei(info.alSource, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR)
        {
            alDeleteSources(1, &info.alSource);
            info.usable = false;
            break;
        }
        info.usable = true;
        info.attachedBuffer = 0;
        ++_sourceTotal;
    }
    for (int i = _sourceTotal; i < kMaxSources; ++i)
        _sources[i].usable = false;
}

// Both ends are included. A slot whose buffer could not be made is marked failed, and a later load
// with samples tries again, because storeSamples sends a slot that is not empty through
// unloadBuffer, which generates a new name.
void SESoundEngine::generateBuffers(int first, int last)
{
    for (int i = first; i <= last; ++i)
    {
        alGenBuffers(1, &_buffers[i].alBuffer);
        _buffers[i].state = alGetError() != AL_NO_ERROR ? kSEBufferFailed : kSEBufferEmpty;
    }
}

// Growing may move the table, so references into `_buffers` do not survive this call. When memory
// runs out the table stays as it was.
bool SESoundEngine::resizeBuffers(int increment)
{
    const std::size_t oldTotal = _buffers.size();
    try
    {
        _buffers.resize(oldTotal + std::size_t(increment));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    generateBuffers(int(oldTotal), int(_buffers.size()) - 1);
    return true;
}

// Hands out sources in order, each group taking the next run of indices. Everything is checked
// before `_sourceGroups` is touched, so a refusal changes nothing.
bool SESoundEngine::setUpSourceGroups(const int* sizes, int total)
{
    // Groups that claim more sources than exist would hand out indices past the table.
    int sum = 0;
    for (int i = 0; i < total; ++i)
    {
        if (sizes[i] < 0)
            return false;
        sum += sizes[i];
    }
    if (total < 0 || sum > _sourceTotal)
    {
        log("SESoundEngine: source groups need %d sources, %d exist", sum, _sourceTotal);
        return false;
    }

    // With sizes 4 and 2 the first group gets sources 0 to 3, stored as slots 0, 2, 4, 6, and the
    // second gets sources 4 and 5, stored as 8 and 10. The free low bit is the mark lockSource
    // sets.
    _sourceGroups.assign(std::size_t(total), SourceGroup());
    int base = 0;
    for (int i = 0; i < total; ++i)
    {
        SourceGroup& group = _sourceGroups[i];
        group.sourceCount = sizes[i];
        group.slots.resize(std::size_t(sizes[i]));
        for (int j = 0; j < sizes[i]; ++j)
            group.slots[j] = std::uint32_t(base + j) << 1;
        base += sizes[i];
    }
    return true;
}

// Checks the sizes before stopping anything, so a refused request leaves the present groups and
// their sounds running.
void SESoundEngine::redefineSourceGroups(const int* sizes, int total)
{
    int sum = 0;
    // A negative size counts as one more source than exist, which takes the sum past the limit and
    // gets the whole request refused.
    for (int i = 0; i < total; ++i)
        sum += sizes[i] < 0 ? _sourceTotal + 1 : sizes[i];
    if (total < 0 || sum > _sourceTotal)
    {
        log("SESoundEngine: source groups need %d sources, %d exist", sum, _sourceTotal);
        return;
    }
    if (!_sourceGroups.empty())
    {
        stopAllSounds();
        freeSourceGroups();
    }
    setUpSourceGroups(sizes, total);
}

void SESoundEngine::freeSourceGroups()
{
    _sourceGroups.clear();
}

void SESoundEngine::defineSourceGroups(const int* sizes, int total)
{
    redefineSourceGroups(sizes, total);
}

void SESoundEngine::defineSourceGroups(const VariantVector& sizes)
{
    std::vector<int> counts;
    counts.reserve(sizes.size());
    for (const Variant& size : sizes)
    {
        switch (size.getType())
        {
        case Variant::Type::BYTE:
        case Variant::Type::INTEGER:
        case Variant::Type::FLOAT:
        case Variant::Type::DOUBLE:
        case Variant::Type::BOOLEAN:
            counts.push_back(size.asInt());
            break;
        default:
            // The zero keeps the later groups at their ids: 4, a string, 2 becomes 4, 0, 2, and
            // the last group still has id 2.
            counts.push_back(0);
            break;
        }
    }
    redefineSourceGroups(counts.data(), int(counts.size()));
}

bool SESoundEngine::isSourcePlaying(ALuint source) const
{
    // Starts as stopped, so a query that fails reads as not playing.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Searches the group in a circle from `searchStart`, which lies just after the slot taken last, so
// sources are used in turn. Slots held by a handle are skipped, and so are playing sources if the
// group is non-interruptible; otherwise a playing source may be returned and the caller stops it.
// A full circle without a find gives kSENoSource.
std::uint32_t SESoundEngine::getSourceIndexForSourceGroup(int sourceGroupId)
{
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal())
        return kSENoSource;
    SourceGroup& group = _sourceGroups[sourceGroupId];
    // With no slots, the first read in the loop would already be past the end.
    if (group.sourceCount == 0)
        return kSENoSource;

    std::uint32_t taken = kSENoSource;
    group.cursor = group.searchStart;
    for (;;)
    {
        const std::uint32_t slot = group.slots[group.cursor];
        if ((slot & 1u) == 0)
        {
            const std::uint32_t index = slot >> 1;
            if (!group.nonInterruptible || !isSourcePlaying(_sources[index].alSource))
            {
                taken = index;
                group.searchStart = group.cursor + 1;
                break;
            }
        }
        group.cursor = group.cursor + 1 == group.sourceCount ? 0 : group.cursor + 1;
        if (group.cursor == group.searchStart)
            break;
    }
    // In a group of 3, taking slot 2 puts `searchStart` at 3, which wraps to 0 here. The loop
    // relies on it being a valid slot index.
    if (group.searchStart >= group.sourceCount)
        group.searchStart = 0;
    return taken;
}

// A handle knows its source index but not its group, so all groups are searched. Index 5 looks for
// 10 and, with the low bit masked off, finds the slot whether it holds 10 or 11. An index that is
// in no group changes nothing.
void SESoundEngine::lockSource(int sourceIndex, bool lock)
{
    const std::uint32_t wanted = std::uint32_t(sourceIndex) << 1;
    for (SourceGroup& group : _sourceGroups)
    {
        for (std::uint32_t& slot : group.slots)
        {
            if ((slot & ~1u) != wanted)
                continue;
            slot = lock ? (slot | 1u) : (slot & ~1u);
            return;
        }
    }
}

// The kSEMuted checks come before the source search, so a request refused there does not move the
// group's turn on.
std::uint32_t SESoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop)
{
    if (!_enabled || !_functioning)
        return kSEMuted;
    if (soundId < 0 || soundId >= bufferTotal() || _buffers[soundId].state != kSEBufferLoaded)
        return kSEMuted;
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal() || _sourceGroups[sourceGroupId].blocked)
        return kSEMuted;

    const std::uint32_t index = getSourceIndexForSourceGroup(sourceGroupId);
    if (index == kSENoSource)
        return kSENoSource;

    SourceInfo& source = _sources[index];
    const ALuint buffer = _buffers[soundId].alBuffer;
    alGetError();
    // OpenAL does not allow the buffer of a playing source to be changed, so the old sound has to
    // stop first.
    if (isSourcePlaying(source.alSource))
        alSourceStop(source.alSource);
    alSourcei(source.alSource, AL_BUFFER, ALint(buffer));
    alSourcef(source.alSource, AL_PITCH, pitch);
    alSourcei(source.alSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source.alSource, AL_GAIN, gain);
    // Pan is given as the source's x position. OpenAL places only mono buffers in space, so a
    // stereo sound is not moved by it.
    alSource3f(source.alSource, AL_POSITION, pan, 0.0f, 0.0f);
    // Clears errors from the settings above, so that the answer depends on alSourcePlay alone.
    alGetError();
    alSourcePlay(source.alSource);

    const ALenum error = alGetError();
    if (error == AL_NO_ERROR)
    {
        // Noted so that unloadBuffer can find the sources that use a buffer and detach them.
        source.attachedBuffer = buffer;
        return source.alSource;
    }
    _lastErrorCode = error;
    if (alcGetCurrentContext() == nullptr)
        NotificationCenter::defaultCenter()->postNotification(kSEN_BadAlContext);
    return kSENoSource;
}

SESoundSource* SESoundEngine::soundSourceForSound(int soundId, int sourceGroupId)
{
    if (!_functioning)
        return nullptr;
    const std::uint32_t index = getSourceIndexForSourceGroup(sourceGroupId);
    if (index == kSENoSource)
        return nullptr;

    auto* handle = new SESoundSource(_sources[index].alSource, int(index), this);
    // From here on getSourceIndexForSourceGroup passes over this source, for play requests and for
    // further handles, until soundSourcePreRelease unlocks it.
    lockSource(int(index), true);
    if (!soundSourceAttachToBuffer(handle, soundId))
    {
        handle->release();
        return nullptr;
    }
    // A source keeps the settings of the sound it played before, so the handle starts from neutral
    // ones.
    handle->setPitch(1.0f);
    handle->setPan(0.0f);
    handle->setGain(1.0f);
    handle->setLooping(false);
    handle->autorelease();
    return handle;
}

bool SESoundEngine::soundSourceAttachToBuffer(SESoundSource* source, int soundId)
{
    if (soundId < 0 || soundId >= bufferTotal())
        return false;
    SourceInfo& info = _sources[source->sourceIndex()];
    if (isSourcePlaying(info.alSource))
        alSourceStop(info.alSource);
    alGetError();
    alSourcei(info.alSource, AL_BUFFER, ALint(_buffers[soundId].alBuffer));
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
    {
        _lastErrorCode = error;
        return false;
    }
    info.attachedBuffer = _buffers[soundId].alBuffer;
    source->_soundId = soundId;
    return true;
}

void SESoundEngine::soundSourcePreRelease(SESoundSource* source)
{
    lockSource(source->sourceIndex(), false);
}

// Finds out whether the driver reports a source's gain back. Writing 0 and then 0.7 means that a
// value left from before does not pass by chance. The source stays at 0.7, which does no harm
// because playSound and soundSourceForSound set the gain anew.
void SESoundEngine::testGetGain()
{
    if (_sourceTotal < 1)
        return;
    const ALuint source = _sources[0].alSource;
    alSourcef(source, AL_GAIN, 0.0f);
    alSourcef(source, AL_GAIN, 0.7f);
    ALfloat gain = 0.0f;
    alGetSourcef(source, AL_GAIN, &gain);
    _getGainWorks = gain == 0.7f;
}

bool SESoundEngine::loadBuffer(int soundId, const std::string& filePath)
{
    if (filePath.empty())
        return false;
    // Decoding happens before the load lock is taken, so a long file does not hold up other loads.
    // A failed decode gives null data, which marks the buffer failed further on.
    const SESampleData samples = SELoadSampleData(SEUtilities::fullPathFromRelativePath(filePath));
    return loadBufferFromData(soundId, samples.data.get(), samples.format, samples.byteSize, samples.sampleRate);
}

bool SESoundEngine::loadBufferFromData(int soundId, const void* data, ALenum format, int size, int freq)
{
    std::lock_guard<std::recursive_mutex> lock(_bufferLoadLock);
    // The samples given here win: a queued request for the id is dropped, and one being decoded
    // will not be stored.
    forgetPrefetch(soundId);
    return storeSamples(soundId, data, format, size, freq);
}

// The caller must hold `_bufferLoadLock`, as loadBufferFromData and runPrefetch do. Null samples
// mark the slot as failed.
bool SESoundEngine::storeSamples(int soundId, const void* data, ALenum format, int size, int freq)
{
    if (soundId < 0 || !_functioning)
        return false;
    if (soundId >= bufferTotal())
    {
        // Rounds up to whole steps: id 100 in a table of 64 gives 36 / 16 + 1 = 3 steps, so 48
        // more slots and 112 in all.
        const int increment = ((soundId - bufferTotal()) / kBufferGrowthStep + 1) * kBufferGrowthStep;
        if (!resizeBuffers(increment))
            return false;
    }
    // Taken only after the growth above, which may move the table.
    BufferInfo& buffer = _buffers[soundId];
    if (data == nullptr)
    {
        buffer.state = kSEBufferFailed;
        return false;
    }
    // OpenAL refuses new data for a buffer that a source still uses, and unloadBuffer detaches
    // those sources. It takes the load lock again, which works because the lock is recursive.
    if (buffer.state != kSEBufferEmpty && !unloadBuffer(soundId))
        return false;

    alGetError();
    alBufferData(buffer.alBuffer, format, data, size, freq);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
    {
        _lastErrorCode = error;
        buffer.state = kSEBufferFailed;
        return false;
    }
    buffer.alFormat = format;
    buffer.byteSize = size;
    buffer.sampleRate = freq;
    buffer.state = kSEBufferLoaded;
    return true;
}

void SESoundEngine::loadBuffersAsynchronously(const std::vector<SEBufferLoadRequest>& requests)
{
    std::lock_guard<std::mutex> lock(_ownLock);
    // Reset before the thread starts, so it cannot overwrite progress the loader has already
    // reported.
    setAsynchLoadProgress(0.0f);
    // The thread works on its own copy of the requests, as the caller's vector may be gone before
    // it runs.
    _loaders.emplace_back([this, requests]() {
        SEAsynchBufferLoader loader(requests, this);
        loader.main();
    });
}

void SESoundEngine::prefetchBuffers(const std::vector<SEBufferLoadRequest>& requests)
{
    if (requests.empty() || !_functioning)
        return;
    // Done before `_ownLock` is taken: the exit handler takes the set's lock first and `_ownLock`
    // inside it, and nesting them the other way round here could deadlock.
    keepForTheExit(this);
    std::lock_guard<std::mutex> own(_ownLock);
    std::lock_guard<std::recursive_mutex> lock(_bufferLoadLock);
    // The table grows here: this thread reads it without the lock, so the loader must never move it.
    int highest = -1;
    for (const SEBufferLoadRequest& request : requests)
        highest = std::max(highest, request.soundId());
    if (highest >= bufferTotal() &&
        !resizeBuffers(((highest - bufferTotal()) / kBufferGrowthStep + 1) * kBufferGrowthStep))
        return;
    // Resolved here: the file utilities belong to this thread.
    for (const SEBufferLoadRequest& request : requests)
        if (request.soundId() >= 0)
            _prefetchQueue.emplace_back(request.soundId(), SEUtilities::fullPathFromRelativePath(request.filePath()));
    // A running prefetch picks up the new files itself. It clears this flag under the load lock at
    // the moment it finds the queue empty, so nothing queued here can be missed.
    if (_prefetchRunning)
        return;
    _prefetchRunning = true;
    _loaders.emplace_back([this] { runPrefetch(); });
}

// Holds the load lock while taking a request and while storing samples, but not while decoding, so
// other loads can go on meanwhile.
void SESoundEngine::runPrefetch()
{
    while (!_stopping)
    {
        int soundId = -1;
        std::string filePath;
        {
            std::lock_guard<std::recursive_mutex> lock(_bufferLoadLock);
            if (_prefetchQueue.empty())
            {
                _prefetchRunning = false;
                return;
            }
            soundId = _prefetchQueue.front().soundId();
            filePath = _prefetchQueue.front().filePath();
            _prefetchQueue.pop_front();
            // Claims the id during the unlocked decode. If id 7 is unloaded or loaded elsewhere in
            // that time, forgetPrefetch sets this to -1 and the samples decoded here are thrown
            // away.
            _prefetchingId = soundId;
        }
        const SESampleData samples = SELoadSampleData(filePath);
        std::lock_guard<std::recursive_mutex> lock(_bufferLoadLock);
        // Loaded, unloaded or asked for here meanwhile: that answer stands.
        if (_prefetchingId != soundId)
            continue;
        _prefetchingId = -1;
        // A file that does not decode is left empty, to fail where it is played as before.
        if (samples.data != nullptr && soundId < bufferTotal() && _buffers[soundId].state == kSEBufferEmpty)
            storeSamples(soundId, samples.data.get(), samples.format, samples.byteSize, samples.sampleRate);
    }
    std::lock_guard<std::recursive_mutex> lock(_bufferLoadLock);
    _prefetchRunning = false;
}

// The load lock is taken only after the joins: the prefetch needs it to finish, so holding it
// while waiting would block both threads for good.
void SESoundEngine::joinLoaders()
{
    std::lock_guard<std::mutex> own(_ownLock);
    _stopping = true;
    for (std::thread& loader : _loaders)
        if (loader.joinable())
            loader.join();
    _loaders.clear();
    std::lock_guard<std::recursive_mutex> lock(_bufferLoadLock);
    // What was left of the queue loads where it is played, as before.
    _prefetchQueue.clear();
    _prefetchingId = -1;
    _prefetchRunning = false;
    // Lowered again so that a later prefetchBuffers can start a new thread that runs.
    _stopping = false;
}

bool SESoundEngine::prefetching() const
{
    std::lock_guard<std::recursive_mutex> lock(_bufferLoadLock);
    return _prefetchRunning;
}

// The caller must hold the load lock. Removes every queued request for the id, duplicates
// included; a decode in progress is not interrupted, only its result is dropped.
void SESoundEngine::forgetPrefetch(int soundId)
{
    if (_prefetchingId == soundId)
        _prefetchingId = -1;
    _prefetchQueue.erase(std::remove_if(_prefetchQueue.begin(), _prefetchQueue.end(),
                                        [soundId](const SEBufferLoadRequest& request) {
                                            return request.soundId() == soundId;
                                        }),
                         _prefetchQueue.end());
}

bool SESoundEngine::ensureBufferLoaded(int soundId, const std::string& filePath)
{
    {
        std::lock_guard<std::recursive_mutex> lock(_bufferLoadLock);
        // Forgetting and checking happen under one lock, so the prefetch cannot fill this id
        // between the check and the load below. A file it is decoding right now is decoded again
        // here rather than waited for.
        forgetPrefetch(soundId);
        if (soundId >= 0 && soundId < bufferTotal() && _buffers[soundId].state == kSEBufferLoaded)
            return true;
    }
    return loadBuffer(soundId, filePath);
}

// Detaches the sources that use the buffer, which stops their sounds, then replaces the OpenAL
// buffer with a fresh one so that the slot can be loaded again. If deleting or generating fails,
// the slot is marked failed.
bool SESoundEngine::unloadBuffer(int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(_bufferLoadLock);
    forgetPrefetch(soundId);
    if (soundId < 0 || soundId >= bufferTotal())
        return false;
    BufferInfo& buffer = _buffers[soundId];
    for (int i = 0; i < _sourceTotal; ++i)
    {
        SourceInfo& source = _sources[i];
        if (source.attachedBuffer != buffer.alBuffer)
            continue;
        alSourceStop(source.alSource);
        alSourcei(source.alSource, AL_BUFFER, 0);
        const ALenum error = alGetError();
        if (error == AL_NO_ERROR)
            source.attachedBuffer = 0;
        else
            _lastErrorCode = error;
    }
    alDeleteBuffers(1, &buffer.alBuffer);
    if (alGetError() != AL_NO_ERROR)
    {
        buffer.state = kSEBufferFailed;
        return false;
    }
    alGenBuffers(1, &buffer.alBuffer);
    if (alGetError() != AL_NO_ERROR)
    {
        buffer.state = kSEBufferFailed;
        return false;
    }
    buffer.state = kSEBufferEmpty;
    return true;
}

bool SESoundEngine::validateBufferId(int soundId) const
{
    return soundId >= 0 && soundId < bufferTotal() && _buffers[soundId].state == kSEBufferLoaded;
}

float SESoundEngine::bufferDurationInSeconds(int soundId) const
{
    if (!validateBufferId(soundId))
        return -1.0f;
    const BufferInfo& buffer = _buffers[soundId];
    // The factor is one divided by the bytes per frame. 176400 bytes of 16-bit stereo at 44100 Hz
    // give 0.25 * 176400 / 44100 = 1 second; an unlisted format gives 0.
    float factor = 0.0f;
    switch (buffer.alFormat)
    {
    case AL_FORMAT_MONO8: factor = 1.0f; break;
    case AL_FORMAT_MONO16: factor = 0.5f; break;
    case AL_FORMAT_STEREO8: factor = 0.5f; break;
    case AL_FORMAT_STEREO16: factor = 0.25f; break;
    default: break;
    }
    return factor * float(buffer.byteSize) / float(buffer.sampleRate);
}

std::int64_t SESoundEngine::loadedBytes() const
{
    std::lock_guard<std::recursive_mutex> lock(_bufferLoadLock);
    // Wider than the single sizes, so that the sum of many large sounds does not overflow.
    std::int64_t total = 0;
    for (const BufferInfo& buffer : _buffers)
        if (buffer.state == kSEBufferLoaded)
            total += buffer.byteSize;
    return total;
}

int SESoundEngine::bufferSizeInBytes(int soundId) const
{
    return validateBufferId(soundId) ? _buffers[soundId].byteSize : -1;
}

int SESoundEngine::bufferFrequencyInHertz(int soundId) const
{
    return validateBufferId(soundId) ? _buffers[soundId].sampleRate : -1;
}

// Source names are reused, so an old name stops whatever plays on that source now. A name OpenAL
// does not know only raises an error, which is discarded.
void SESoundEngine::stopSound(ALuint sourceName)
{
    if (!_functioning)
        return;
    alSourceStop(sourceName);
    alGetError();
}

void SESoundEngine::pauseSound(ALuint sourceName)
{
    if (!_functioning)
        return;
    alSourcePause(sourceName);
    alGetError();
}

void SESoundEngine::resumeSound(ALuint sourceName)
{
    if (!_functioning)
        return;
    ALint state = AL_STOPPED;
    alGetSourcei(sourceName, AL_SOURCE_STATE, &state);
    // Only a paused source is started: alSourcePlay would send a playing one back to its beginning
    // and start a stopped one afresh.
    if (state == AL_PAUSED)
        alSourcePlay(sourceName);
    alGetError();
}

// Covers this engine's own sources only, so other players on the shared context go on.
void SESoundEngine::stopAllSounds()
{
    for (int i = 0; i < _sourceTotal; ++i)
        alSourceStop(_sources[i].alSource);
    alGetError();
}

void SESoundEngine::pauseAllSounds()
{
    for (int i = 0; i < _sourceTotal; ++i)
        pauseSound(_sources[i].alSource);
}

// Also wakes sources that were paused one at a time with pauseSound, as nothing records who paused
// them.
void SESoundEngine::resumeAllSounds()
{
    for (int i = 0; i < _sourceTotal; ++i)
        resumeSound(_sources[i].alSource);
}

void SESoundEngine::stopSourceGroup(int sourceGroupId)
{
    if (!_functioning || sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal())
        return;
    // Shifting drops the lock bit, so sources held by a handle are stopped as well.
    for (std::uint32_t slot : _sourceGroups[sourceGroupId].slots)
        alSourceStop(_sources[slot >> 1].alSource);
    alGetError();
}

void SESoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible)
{
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal())
        return;
    _sourceGroups[sourceGroupId].nonInterruptible = isNonInterruptible;
}

void SESoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabled)
{
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal())
        return;
    _sourceGroups[sourceGroupId].blocked = !enabled;
    if (!enabled)
        stopSourceGroup(sourceGroupId);
}

bool SESoundEngine::sourceGroupEnabled(int sourceGroupId) const
{
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal())
        return false;
    return !_sourceGroups[sourceGroupId].blocked;
}

int SESoundEngine::sourceGroupSearchStart(int sourceGroupId) const
{
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal())
        return -1;
    return _sourceGroups[sourceGroupId].searchStart;
}

float SESoundEngine::masterGain() const
{
    return _masterGain;
}

void SESoundEngine::setMasterGain(float gain)
{
    // As the listener would, a negative gain is refused.
    if (gain < 0.0f)
        return;
    // Kept even while muted; applyMasterGain then still applies 0 until the mute is lifted.
    _masterGain = gain;
    applyMasterGain();
}

void SESoundEngine::setMute(bool mute)
{
    if (_mute == mute)
        return;
    _mute = mute;
    applyMasterGain();
}

// Disabling stops the sounds rather than pausing them, so enabling again brings none back.
// Enabling an engine that is not functioning does not make it play.
void SESoundEngine::setEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    if (!enabled)
        stopAllSounds();
}

float SESoundEngine::asynchLoadProgress() const
{
    // Progress has a lock of its own, so reading it does not wait for a buffer load to finish.
    std::lock_guard<std::mutex> lock(_progressLock);
    return _asynchLoadProgress;
}

void SESoundEngine::setAsynchLoadProgress(float progress)
{
    std::lock_guard<std::mutex> lock(_progressLock);
    _asynchLoadProgress = progress;
}

} // namespace engine
