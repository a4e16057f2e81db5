#pragma once

#include "UI/Notification.h"

#include <cstdint>
#include <functional>

struct DialogDefinition;

// The banner of one dialog line. When its hide animation ends it runs its callback (if any)
// before the base banner sends "Notification hidden".
class DialogNotification : public Notification
{
public:
    // Autoreleased; null when it cannot be built.
    static DialogNotification* create(DialogDefinition* dialog, std::int32_t dialogIndex,
                                      std::function<void()> callback);

    // Null for the ad-reward variant.
    DialogDefinition* GetDialogDefinition() const { return mpDialog; }
    std::int32_t GetDialogIndex() const { return miDialogIndex; }

protected:
    DialogNotification();

    DialogDefinition* mpDialog = nullptr; // the configuration's
    std::int32_t miDialogIndex = -1;
    std::function<void()> mCallback;
};
