#include "Foundation/StringHash.h"

std::uint32_t GetStringHashNoCase(const char* text)
{
    std::uint32_t hash = 0;
    if (text == nullptr)
        return hash;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c)
    {
        // Only a to z fold: bytes of other scripts stay as they are whatever the locale.
        const unsigned char upper = (*c >= 'a' && *c <= 'z') ? static_cast<unsigned char>(*c - 'a' + 'A') : *c;
        hash = hash * 16777619u ^ upper;
    }
    return hash;
}
