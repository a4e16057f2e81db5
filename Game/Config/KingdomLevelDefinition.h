#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The title and crest decorations of one kingdom level.
struct KingdomLevelDefinition
{
    std::int32_t miLevel = 0;
    std::int32_t miValue1 = 0;
    // Layer descriptions of the coat of arms at this level; empty items are kept.
    std::vector<std::string> mvCrestLayers;
    // Shown after the text of "kingdom_is" and a space.
    std::string msTitleKey;
    std::string msSecondText;
};
