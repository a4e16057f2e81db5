#pragma once

#include "Foundation/IMRWEventData.h"

#include <cstdint>
#include <functional>
#include <utility>

struct DialogDefinition;

// The payload of "Displaying dialog notification" (65): a dialog to show, the line to show (-1
// for every line), what to run when it has been shown and what to run when nothing was shown.
class DisplayDialogData : public IMRWEventData
{
public:
    DisplayDialogData(DialogDefinition* dialog, std::int32_t owner, std::function<void()> onFinished,
                      std::function<void()> onNothingShown)
        : mpDialogDefinition(dialog), miOwner(owner), mOnFinished(std::move(onFinished)),
          mOnNothingShown(std::move(onNothingShown))
    {
    }

    DialogDefinition* mpDialogDefinition; // the configuration's
    std::int32_t miOwner;
    std::function<void()> mOnFinished;
    std::function<void()> mOnNothingShown;
};
