/*
 * Fills in a dialog banner's payload; the callback starts out empty.
 */
#include "UI/DisplayDialogNotifData.h"

#include "base/Macros.h"

DisplayDialogNotifData::DisplayDialogNotifData(DialogDefinition* dialog, std::int32_t dialogIndex)
    : mpDialogDefinition(dialog), miDialogIndex(dialogIndex)
{
    ENGINE_ASSERT(miDialogIndex >= 0);
}
