#pragma once

#include <cstdint>
#include <string>

// One crest shape of the coat of arms. The profile decides, by the unlock kind, when the player
// has it: 5 everyone, 3 with the piece `miUnlockValue`, 2 from an achievement, 1 once every
// village has reached status 3.
struct CrestDefinition
{
    std::int32_t miId = 0;
    std::int32_t miValue1 = 0;
    std::int32_t miUnlockValue = 0;
    std::int32_t miUnlockKind = 0;
    // Sprite frame of the crest image.
    std::string msImageName;
};
