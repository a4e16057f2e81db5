#pragma once

#include <cstdint>

namespace engine {

// The kinds follow the KTX internal formats: 0x8C92 RGB, 0x8C93 explicit alpha, 0x87EE
// interpolated alpha.
enum class ATITCDecodeFlag
{
    ATC_RGB = 1,
    ATC_EXPLICIT_ALPHA = 3,
    ATC_INTERPOLATED_ALPHA = 5,
};

// The block walk and output layout of decodeS3TCImage.
void decodeATCImage(const unsigned char* blocks, unsigned char* output, std::uint32_t width,
                    std::uint32_t height, ATITCDecodeFlag kind);

} // namespace engine
