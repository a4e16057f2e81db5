#pragma once

#include "UI/PopupData.h"

#include <cstdint>
#include <functional>

struct DialogDefinition;

// The payload of one dialog banner, queued as notification type 1007. The banner queue owns it
// once queued.
class DisplayDialogNotifData : public PopupData
{
public:
    // Stops the program on a negative index.
    DisplayDialogNotifData(DialogDefinition* dialog, std::int32_t dialogIndex);

    DialogDefinition* mpDialogDefinition; // the configuration's
    std::int32_t miDialogIndex;
    // Set on the last banner of a batch only: runs once that banner has hidden.
    std::function<void()> mCallback;
};
