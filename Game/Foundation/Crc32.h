#pragma once

#include <cstddef>
#include <cstdint>

// The save container's checksum: the standard CRC-32 (reflected 0x04C11DB7, initial value and
// final complement all ones), the same as zlib's crc32.

// Builds the lookup table; called once at start-up before any container is read or written.
// Crc32 builds it on first use as well, so calling it is only about when the work happens.
void BuildCrc32Table();

std::uint32_t Crc32(const void* data, std::size_t length);
