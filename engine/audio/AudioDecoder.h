#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace engine {

// Decodes any audio file FFmpeg understands into interleaved signed 16-bit samples at the
// file's own rate, with one or two output channels. An encoder's priming and padding are left
// out where the container records them (MP4's edit list), so that a loop joins without a gap.
// Not thread-safe; one reader at a time.
class AudioDecoder
{
public:
    // Null when the file cannot be opened, holds no audio stream, or has no decoder.
    // `outputChannels` 0 keeps the file's channel count (which must then be 1 or 2).
    static std::unique_ptr<AudioDecoder> open(const std::string& path, int outputChannels = 0);

    // Fills in the streams' parameters, probing the data only when the header leaves some out.
    static bool findStreamInfo(AVFormatContext* format);

    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;
    ~AudioDecoder();

    int fileChannelCount() const { return _fileChannels; }
    int channelCount() const { return _outputChannels; }
    int sampleRate() const { return _sampleRate; }
    // From the container; 0 when it does not say.
    double durationSeconds() const;

    // Fills up to `maxFrames` frames; fewer only at the end of the file. -1 on a decoding error.
    int read(std::int16_t* out, int maxFrames);
    // The whole rest of the file; false on a decoding error.
    bool readAll(std::vector<std::int16_t>& out);
    // Positions the next read at `frame` (counted from the start of the file).
    bool seekToFrame(std::int64_t frame);

private:
    AudioDecoder() = default;
    bool init(const std::string& path, int outputChannels);
    bool decodeNextFrame();
    bool convert(const AVFrame* frame);

    AVFormatContext* _format = nullptr;
    AVCodecContext* _codec = nullptr;
    SwrContext* _resampler = nullptr;
    AVFrame* _frame = nullptr;
    AVPacket* _packet = nullptr;
    int _stream = -1;
    int _fileChannels = 0;
    int _outputChannels = 0;
    int _sampleRate = 0;
    bool _inputDone = false;   // the demuxer has no more packets; the decoder was flushed
    bool _decoderDone = false; // the decoder and the resampler are drained
    std::int64_t _skipFrames = 0; // dropped after a seek that landed before its target
    std::int64_t _position = 0;   // the frame the next read hands out first
    std::int64_t _endFrame = -1;  // where the container says the sound ends; -1 when it does not
    std::int64_t _seekTarget = -1;
    std::vector<std::int16_t> _pending;
    std::size_t _pendingOffset = 0; // in samples
};

} // namespace engine
