#pragma once

#include <cstdint>
#include <string>

// An entry of the what's-new popup; of the enabled entries not seen yet the highest id shows.
struct UpdatePopupDefinition
{
    std::int32_t miId = 0;
    bool mbEnabled = false;
    // Prefix of the entry's text keys, compared in its exact case.
    std::string msTextKey;
};
