/*
 * Copies by plain member assignment; the source must not be null.
 */
#include "editor/DisplayData.h"

namespace editor {

void DisplayData::copy(const DisplayData* displayData)
{
    displayName = displayData->displayName;
    displayType = displayData->displayType;
}

} // namespace editor
