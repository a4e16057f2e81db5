/*
 * Turns an audio file into 16-bit samples on demand. read drains _pending and, when it is empty,
 * calls decodeNextFrame, which takes frames from the codec, feeds it packets when it asks for
 * more, and passes each frame through convert. open returns only decoders whose init succeeded, so
 * the other methods rely on a complete chain. seekToFrame resets that chain and leaves a target,
 * which the first frame decoded afterwards turns into a number of frames to drop. Positions count
 * frames at the file's rate, while _pendingOffset counts single samples.
 */
#include "audio/AudioDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace engine {

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::string& path, int outputChannels)
{
    // When init fails halfway, the destructor releases whatever was already allocated.
    std::unique_ptr<AudioDecoder> decoder(new AudioDecoder());
    if (!decoder->init(path, outputChannels))
        return nullptr;
    return decoder;
}

AudioDecoder::~AudioDecoder()
{
    // These functions accept pointers that are still null and reset them, so this works after init
    // stopped at any step.
    swr_free(&_resampler);
    av_frame_free(&_frame);
    av_packet_free(&_packet);
    avcodec_free_context(&_codec);
    avformat_close_input(&_format);
}

bool AudioDecoder::findStreamInfo(AVFormatContext* format)
{
    // Probing reads and decodes ahead, which costs more than decoding a short effect; a header
    // that names the codec, rate and channels already (as wave files do) is enough.
    for (unsigned i = 0; i < format->nb_streams; ++i)
    {
        const AVCodecParameters* parameters = format->streams[i]->codecpar;
        const bool complete = parameters->codec_type == AVMEDIA_TYPE_AUDIO && parameters->codec_id != AV_CODEC_ID_NONE &&
                              parameters->sample_rate > 0 && parameters->ch_layout.nb_channels > 0;
        // One complete audio stream is enough. The flag marks formats whose streams may only
        // appear while reading, and those are still probed.
        if (complete && (format->ctx_flags & AVFMTCTX_NOHEADER) == 0)
            return true;
    }
    return avformat_find_stream_info(format, nullptr) >= 0;
}

bool AudioDecoder::init(const std::string& path, int outputChannels)
{
    // This sets FFmpeg's log level for the whole process, not only for this decoder.
    av_log_set_level(AV_LOG_QUIET);
    if (avformat_open_input(&_format, path.c_str(), nullptr, nullptr) < 0)
        return false;
    if (!findStreamInfo(_format))
        return false;
    const AVCodec* codec = nullptr;
    // The two -1 arguments express no wish for a particular or related stream. The call also looks
    // up the decoder for the stream it picks.
    _stream = av_find_best_stream(_format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (_stream < 0 || codec == nullptr)
        return false;

    const AVCodecParameters* parameters = _format->streams[_stream]->codecpar;
    _codec = avcodec_alloc_context3(codec);
    if (_codec == nullptr || avcodec_parameters_to_context(_codec, parameters) < 0)
        return false;
    if (avcodec_open2(_codec, codec, nullptr) < 0)
        return false;

    _fileChannels = _codec->ch_layout.nb_channels;
    _sampleRate = _codec->sample_rate;
    _outputChannels = outputChannels > 0 ? outputChannels : _fileChannels;
    // A six-channel file opened with outputChannels 0 is refused here, while the same file opened
    // with 2 is mixed down by the resampler.
    if (_fileChannels <= 0 || _sampleRate <= 0 || _outputChannels < 1 || _outputChannels > 2)
        return false;

    // The copy frees what its destination holds first, so both start empty.
    AVChannelLayout inLayout{};
    // Some files give a channel count without saying which speaker each channel is for; the
    // default layout for that count then stands in.
    if (_codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, _fileChannels);
    else
        av_channel_layout_copy(&inLayout, &_codec->ch_layout);
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, _outputChannels);
    // Input and output rates are the same, so only the sample format and channels change and frame
    // counts carry over unchanged. The positions and _endFrame depend on that.
    const int made = swr_alloc_set_opts2(&_resampler, &outLayout, AV_SAMPLE_FMT_S16, _sampleRate, &inLayout,
                                         _codec->sample_fmt, _sampleRate, 0, nullptr);
    // Layouts can own memory, so both are released before the result is checked and no return path
    // leaks them.
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (made < 0 || swr_init(_resampler) < 0)
        return false;

    // A recorded length ends the sound before the encoder's padding; one estimated from the bit
    // rate (raw AAC) is only a guess and must not cut it.
    const AVStream* stream = _format->streams[_stream];
    // The duration is converted from the stream's ticks to frames: 2000 ticks of 1/1000 s at 44100
    // Hz make _endFrame 88200.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0 &&
        _format->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE)
        _endFrame = av_rescale_q(stream->duration, stream->time_base, AVRational{1, _sampleRate});

    _frame = av_frame_alloc();
    _packet = av_packet_alloc();
    return _frame != nullptr && _packet != nullptr;
}

// The audio stream's own duration comes first, in its own time base. The container's is the
// fallback and counts microseconds: 2500000 gives 2.5.
double AudioDecoder::durationSeconds() const
{
    const AVStream* stream = _format->streams[_stream];
    if (stream->duration != AV_NOPTS_VALUE)
        return stream->duration * av_q2d(stream->time_base);
    if (_format->duration != AV_NOPTS_VALUE)
        return _format->duration / double(AV_TIME_BASE);
    return 0.0;
}

bool AudioDecoder::convert(const AVFrame* frame)
{
    // This is an upper bound that includes samples the resampler still holds. _pending is sized to
    // it first and cut to the converted count afterwards. A null frame drains the resampler.
    const int room = swr_get_out_samples(_resampler, frame != nullptr ? frame->nb_samples : 0);
    if (room < 0)
        return false;
    _pending.resize(std::size_t(room) * _outputChannels);
    _pendingOffset = 0;
    if (room == 0)
    {
        _pending.clear();
        return true;
    }
    auto* out = reinterpret_cast<std::uint8_t*>(_pending.data());
    const int converted = swr_convert(_resampler, &out, room,
                                      frame != nullptr ? const_cast<const std::uint8_t**>(frame->extended_data)
                                                       : nullptr,
                                      frame != nullptr ? frame->nb_samples : 0);
    if (converted < 0)
        return false;
    _pending.resize(std::size_t(converted) * _outputChannels);
    return true;
}

// Leaves the next block of converted samples in _pending; false at the end or on an error.
bool AudioDecoder::decodeNextFrame()
{
    while (!_decoderDone)
    {
        // Frames are taken out before another packet goes in, because one packet can yield several
        // frames and the decoder refuses input while its output is full.
        const int received = avcodec_receive_frame(_codec, _frame);
        if (received == 0)
        {
            if (_seekTarget >= 0)
            {
                // Seeking lands on a packet boundary at or before the target.
                const AVStream* stream = _format->streams[_stream];
                const std::int64_t pts = _frame->best_effort_timestamp;
                std::int64_t frameStart = 0;
                if (pts != AV_NOPTS_VALUE)
                    frameStart = av_rescale_q(pts, stream->time_base, AVRational{1, _sampleRate});
                // A target of 10000 with a first frame starting at 9216 leaves 784 frames to drop.
                // The lower bound of 0 covers a landing after the target.
                _skipFrames = std::max<std::int64_t>(0, _seekTarget - frameStart);
                _seekTarget = -1;
            }
            const bool ok = convert(_frame);
            av_frame_unref(_frame);
            if (!ok)
                return false;
            // The resampler may give nothing for a frame; an empty block must not look like the
            // end, so the loop goes on.
            if (!_pending.empty())
                return true;
            continue;
        }
        if (received == AVERROR_EOF)
        {
            // Set before the final drain, because read tells the end of the file from an error by
            // this flag.
            _decoderDone = true;
            return convert(nullptr) && !_pending.empty();
        }
        if (received != AVERROR(EAGAIN))
            return false;

        // A decoder that asks for input after it was told there is no more counts as an error,
        // since _decoderDone stays false.
        if (_inputDone)
            return false;
        const int read = av_read_frame(_format, _packet);
        if (read < 0)
        {
            // Any failed read is taken as the end of input. The null packet starts draining, so
            // frames the codec held back still come out before AVERROR_EOF.
            _inputDone = true;
            avcodec_send_packet(_codec, nullptr);
            continue;
        }
        if (_packet->stream_index == _stream)
        {
            const int sent = avcodec_send_packet(_codec, _packet);
            // A damaged packet is skipped rather than ending the whole file.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
            {
                av_packet_unref(_packet);
                return false;
            }
        }
        // The packet's data must be released before the next av_read_frame, also for packets of
        // other streams.
        av_packet_unref(_packet);
    }
    return false;
}

// `out` must have room for maxFrames times the output channels. At the end of the file the result
// is the shorter count, or 0.
int AudioDecoder::read(std::int16_t* out, int maxFrames)
{
    int written = 0;
    while (written < maxFrames)
    {
        if (_endFrame >= 0 && _position >= _endFrame)
            break;
        if (_pendingOffset >= _pending.size())
        {
            if (!decodeNextFrame())
            {
                // Frames already copied are handed out before an error is reported, so -1 means
                // that this call produced nothing.
                if (!_decoderDone)
                    return written > 0 ? written : -1;
                break;
            }
        }
        std::size_t available = (_pending.size() - _pendingOffset) / _outputChannels;
        // Dropping frames leaves _position alone, because seekToFrame already set it to the
        // target. With 1500 to skip and 1024 available, this block goes entirely and 476 frames go
        // from the next.
        if (_skipFrames > 0)
        {
            const std::size_t skipped = std::size_t(std::min<std::int64_t>(_skipFrames, std::int64_t(available)));
            _pendingOffset += skipped * _outputChannels;
            _skipFrames -= std::int64_t(skipped);
            continue;
        }
        std::size_t frames = std::min<std::size_t>(available, std::size_t(maxFrames - written));
        // Cuts the last block at the recorded end: with _position 88000 and _endFrame 88200, at
        // most 200 frames are copied.
        if (_endFrame >= 0)
            frames = std::min<std::size_t>(frames, std::size_t(_endFrame - _position));
        std::memcpy(out + std::size_t(written) * _outputChannels, _pending.data() + _pendingOffset,
                    frames * _outputChannels * sizeof(std::int16_t));
        _pendingOffset += frames * _outputChannels;
        written += int(frames);
        _position += std::int64_t(frames);
    }
    return written;
}

// Appends to what `out` already holds. A short chunk marks the end, so a length that is an exact
// multiple of 4096 takes one more read, which returns 0.
bool AudioDecoder::readAll(std::vector<std::int16_t>& out)
{
    constexpr int kChunkFrames = 4096;
    for (;;)
    {
        const std::size_t start = out.size();
        out.resize(start + std::size_t(kChunkFrames) * _outputChannels);
        const int frames = read(out.data() + start, kChunkFrames);
        if (frames < 0)
            return false;
        out.resize(start + std::size_t(frames) * _outputChannels);
        if (frames < kChunkFrames)
            return true;
    }
}

bool AudioDecoder::seekToFrame(std::int64_t frame)
{
    const AVStream* stream = _format->streams[_stream];
    // A transform codec needs the packet before the target to rebuild its first samples (for
    // the start of a file with recorded priming that packet lies before 0); what the extra
    // packet decodes to is dropped by the skip below.
    const std::int64_t preroll = std::max(_codec->frame_size, stream->codecpar->seek_preroll);
    const std::int64_t early = av_rescale_q(frame - preroll, AVRational{1, _sampleRate}, stream->time_base);
    const std::int64_t timestamp = av_rescale_q(frame, AVRational{1, _sampleRate}, stream->time_base);
    // Containers without packets before 0 refuse the earlier time; the target itself then has to do.
    if (av_seek_frame(_format, _stream, early, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(_format, _stream, timestamp, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Both the codec and the resampler hold sound from the old position, which would otherwise be
    // heard first after the seek. Closing and initialising the resampler again empties it and
    // keeps its settings.
    avcodec_flush_buffers(_codec);
    swr_close(_resampler);
    if (swr_init(_resampler) < 0)
        return false;
    _pending.clear();
    _pendingOffset = 0;
    // Clearing both flags lets a decoder that has reached its end deliver again, which looping
    // back to frame 0 needs.
    _inputDone = false;
    _decoderDone = false;
    _skipFrames = 0;
    _seekTarget = frame;
    _position = frame;
    return true;
}

} // namespace engine
