#pragma once

#include <cstdint>

// One what's-new entry of "Config/updatepopup.csv"; only its id is declared so far.
struct UpdatePopupDefinition
{
    std::int32_t miId = 0;
};
