#pragma once

#include "UI/PopupData.h"

class UpdatePopupDefinition;

// The what's-new popup (type 46): the configuration entry it presents.
class WhatsNewPopupData : public PopupData
{
public:
    explicit WhatsNewPopupData(const UpdatePopupDefinition* entry)
        : mpEntry(entry)
    {
    }

    const UpdatePopupDefinition* mpEntry;
};
