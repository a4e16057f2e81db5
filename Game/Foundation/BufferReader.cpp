/*
 * Copies a block of bytes and walks it one whole byte at a time; the wider reads are built on
 * ReadByte, which alone checks for the end.
 */
#include "Foundation/BufferReader.h"

namespace SamAnim {

void BufferReader::InitRead(const unsigned char* bytes, std::size_t length)
{
    if (bytes != nullptr)
        mBytes.assign(bytes, bytes + length);
    else
        mBytes.clear();
    mBitPosition = 0;
}

std::uint8_t BufferReader::ReadByte()
{
    if (IsAtEnd())
        return 0;
    const std::uint8_t value = mBytes[mBitPosition / 8];
    mBitPosition += 8;
    return value;
}

std::int16_t BufferReader::ReadShort()
{
    // Separate statements fix the order of the two reads: bytes 0x34 0x12 give 0x1234, and 0xFF
    // 0xFF gives -1.
    const unsigned low = ReadByte();
    const unsigned high = ReadByte();
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

std::int32_t BufferReader::ReadLong()
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(ReadByte()) << (8 * i);
    return static_cast<std::int32_t>(value);
}

std::string BufferReader::ReadString()
{
    const int length = ReadShort();
    std::string text;
    if (length <= 0)
        return text;
    text.reserve(static_cast<std::size_t>(length));
    // Past the end the text still gets its full length, filled up with zero characters.
    for (int i = 0; i < length; ++i)
        text.push_back(static_cast<char>(ReadByte()));
    return text;
}

} // namespace SamAnim
