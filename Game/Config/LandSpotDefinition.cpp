/*
 * Guards a spot's two lists against bad indexes and repeated keys.
 */
#include "Config/LandSpotDefinition.h"

#include <algorithm>

std::int32_t LandSpotDefinition::GetIndexedValue(std::int32_t index) const
{
    // Negatives are tested first, because the cast would make them huge.
    if (index < 0 || static_cast<std::size_t>(index) >= mvIndexedValues.size())
        return -1;
    return mvIndexedValues[static_cast<std::size_t>(index)];
}

void LandSpotDefinition::AddChildSpotKey(std::int32_t key)
{
    if (std::find(mvChildSpotKeys.begin(), mvChildSpotKeys.end(), key) == mvChildSpotKeys.end())
        mvChildSpotKeys.push_back(key);
}
