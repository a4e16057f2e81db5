/*
 * Copies the common display fields first, then the skin transform if the source has one.
 */
#include "editor/SpriteDisplayData.h"

namespace editor {

void SpriteDisplayData::copy(const DisplayData* displayData)
{
    DisplayData::copy(displayData);
    if (const auto* sprite = dynamic_cast<const SpriteDisplayData*>(displayData))
        skinData.copy(&sprite->skinData);
}

} // namespace editor
