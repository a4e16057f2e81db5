/*
 * Reads a whole sound file into one memory block with its OpenAL format and sample rate. The
 * extension picks the way: WAV files and names without an extension go through FFmpeg's demuxer
 * and keep their PCM bytes as stored, others are decoded to 16-bit samples. Both ways end in
 * copyToBlock(), and a step that fails yields a result without data.
 */
#include "audio/SESampleLoader.h"

#include "audio/AudioDecoder.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>
#include <strings.h>
#include <vector>

namespace engine {

namespace {

// The extension of the last path component, without the dot; empty when it has none.
std::string pathExtension(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot in a directory name does not count: in "a.b/c" the dot at 1 lies before the slash at
    // 3, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot + 1);
}

SESampleData copyToBlock(const void* bytes, std::size_t size, ALenum format, int sampleRate)
{
    SESampleData result;
    // byteSize is an int, so larger blocks are turned down; an empty one also ends as a result
    // without data.
    if (size == 0 || size > std::size_t(INT32_MAX))
        return result;
    result.data.reset(static_cast<std::uint8_t*>(std::calloc(size, 1)));
    if (!result.data)
        return result;
    std::memcpy(result.data.get(), bytes, size);
    result.byteSize = int(size);
    result.format = format;
    result.sampleRate = sampleRate;
    return result;
}

struct FormatCloser
{
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};

} // namespace

SESampleData SELoadSampleData(const std::string& path)
{
    const std::string extension = pathExtension(path);
    if (!extension.empty() && strcasecmp(extension.c_str(), "wav") != 0)
        return SELoadSamplesWithExtAudioFile(path);
    return SELoadSamplesWithAudioFile(path);
}

SESampleData SELoadSamplesWithAudioFile(const std::string& path)
{
    // FFmpeg's log level is global, so this holds for the whole process.
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0)
        return {};
    std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    if (!AudioDecoder::findStreamInfo(format.get()))
        return {};
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0)
        return {};

    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    const int channels = parameters->ch_layout.nb_channels;
    const bool eightBit = parameters->codec_id == AV_CODEC_ID_PCM_U8;
    const bool sixteenBit = parameters->codec_id == AV_CODEC_ID_PCM_S16LE;
    // Just the layouts that the AL formats below can name: one or two channels of 8 or 16 bits.
    if ((!eightBit && !sixteenBit) || channels < 1 || channels > 2 || parameters->sample_rate <= 0)
        return {};

    // The samples are stored as they are, so they are read straight from the file: the
    // demuxer's first packet probes the data for other encodings, which costs milliseconds.
    const AVStream* audio = format->streams[stream];
    const int frameBytes = channels * (sixteenBit ? 2 : 1);
    std::vector<std::uint8_t> bytes;
    // The duration is taken as a count of sample frames; the division keeps duration times
    // frameBytes within an int, the type avio_read() takes.
    if (audio->duration != AV_NOPTS_VALUE && audio->duration > 0 && audio->duration < INT32_MAX / frameBytes &&
        format->pb != nullptr)
    {
        bytes.resize(std::size_t(audio->duration) * frameBytes);
        const int read = avio_read(format->pb, bytes.data(), int(bytes.size()));
        // Cuts a short read to whole frames: 10 bytes of 4-byte frames become 8. A failed read
        // leaves none.
        bytes.resize(read > 0 ? std::size_t(read) / frameBytes * frameBytes : 0);
        // The four AL formats are consecutive, so stereo adds 2 and 16 bits add 1; both together
        // give AL_FORMAT_STEREO16.
        return copyToBlock(bytes.data(), bytes.size(),
                           AL_FORMAT_MONO8 + (channels > 1 ? 2 : 0) + (sixteenBit ? 1 : 0), parameters->sample_rate);
    }

    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr)
        return {};
    // Taken when the length is unknown or too large for one read; each packet holds a reference
    // that has to be dropped before the next.
    while (av_read_frame(format.get(), packet) >= 0)
    {
        if (packet->stream_index == stream)
            bytes.insert(bytes.end(), packet->data, packet->data + packet->size);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);

    const ALenum alFormat = AL_FORMAT_MONO8 + (channels > 1 ? 2 : 0) + (sixteenBit ? 1 : 0);
    return copyToBlock(bytes.data(), bytes.size(), alFormat, parameters->sample_rate);
}

SESampleData SELoadSamplesWithExtAudioFile(const std::string& path)
{
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(path);
    if (!decoder)
        return {};
    std::vector<std::int16_t> samples;
    if (!decoder->readAll(samples))
        return {};
    const ALenum alFormat = decoder->channelCount() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    return copyToBlock(samples.data(), samples.size() * sizeof(std::int16_t), alFormat, decoder->sampleRate());
}

} // namespace engine
