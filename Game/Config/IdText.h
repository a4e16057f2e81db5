#pragma once

#include <string>

// Ids written with at least three digits, as the reward and offer pictures are named.
inline std::string ZeroPaddedIdText(int id)
{
    if (id >= 0 && id < 10)
        return "00" + std::to_string(id);
    if (id >= 0 && id < 100)
        return "0" + std::to_string(id);
    return std::to_string(id);
}
