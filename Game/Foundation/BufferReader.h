#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SamAnim {

// Little-endian reads over a private copy of a file. Reading past the end never fails: the
// missing bytes read as 0, so a truncated file parses as if padded with zeros.
class BufferReader
{
public:
    void InitRead(const unsigned char* bytes, std::size_t length);

    std::uint8_t ReadByte();
    std::int16_t ReadShort();
    std::int32_t ReadLong();
    // An s16 length and that many bytes; a length of 0 or less is the empty text.
    std::string ReadString();

    std::size_t GetBitPosition() const { return mBitPosition; }
    bool IsAtEnd() const { return mBitPosition + 8 > mBytes.size() * 8; }

private:
    std::vector<unsigned char> mBytes;
    std::size_t mBitPosition = 0;
};

} // namespace SamAnim
