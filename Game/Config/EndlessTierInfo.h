#pragma once

#include <cstdint>
#include <string>

struct EndlessTierInfo
{
    std::int32_t miTier = -1;
    // A dialog shown when the preset is taken.
    std::int32_t miDialogId = -1;
    bool mbFirstPreset = false;
    std::string msText;
};
