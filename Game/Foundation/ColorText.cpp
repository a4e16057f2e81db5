/*
 * Converts between a colour and its decimal text; the parser stops at the first piece that does
 * not fit and keeps the components read so far.
 */
#include "Foundation/ColorText.h"

#include <cstdlib>

engine::Color3B ParseColor3B(const std::string& text)
{
    // Reads as "%u,%u,%u" would, but with strtoul, whose overflow is defined.
    unsigned int components[3] = {0, 0, 0};
    const char* cursor = text.c_str();
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
        {
            if (*cursor != ',')
                break;
            ++cursor;
        }
        char* end = nullptr;
        const unsigned long value = std::strtoul(cursor, &end, 10);
        // No digits were found: "12,,7" ends here at the second number and gives 12,0,0.
        if (end == cursor)
            break;
        components[i] = static_cast<unsigned int>(value);
        cursor = end;
    }
    // The mask wraps large numbers instead of clamping them: 300 becomes 44.
    return engine::Color3B(static_cast<std::uint8_t>(components[0] & 0xFF), static_cast<std::uint8_t>(components[1] & 0xFF),
                           static_cast<std::uint8_t>(components[2] & 0xFF));
}

std::string Color3BToString(const engine::Color3B& color)
{
    return std::to_string(color.r) + "," + std::to_string(color.g) + "," + std::to_string(color.b);
}
