// Decodes sound files with the game's own decoder, for the content pack's check: one line per
// file, "ok <frames> <rate>" or "fault <reason>", and status 0 once every file was read.
#include "audio/AudioDecoder.h"

#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        std::unique_ptr<engine::AudioDecoder> decoder = engine::AudioDecoder::open(argv[i]);
        if (!decoder)
        {
            std::printf("fault cannot be opened as a sound\n");
            continue;
        }
        std::vector<std::int16_t> samples;
        if (!decoder->readAll(samples))
        {
            std::printf("fault decoding failed part-way\n");
            continue;
        }
        const long long frames = decoder->channelCount() > 0
                                     ? static_cast<long long>(samples.size()) / decoder->channelCount()
                                     : 0;
        std::printf("ok %lld %d\n", frames, decoder->sampleRate());
    }
    return 0;
}
