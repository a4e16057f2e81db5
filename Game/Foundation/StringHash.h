#pragma once

#include <cstdint>

// A 32-bit hash that ignores ASCII letter case: 0 for an empty text, otherwise h starts at 0
// and each byte c does h = h * 16777619, then h ^= upper-case(c) (32-bit wrap-around).
std::uint32_t GetStringHashNoCase(const char* text);
