#pragma once

#include "UI/PopupData.h"

class VillageDefinition;

// The village popups (entry popups 3, 4, 5 and 8, level-up 6, end of village 11, portal 29).
// The village is required by all but the portal; the level-up popup only needs it named.
class VillagePopupData : public PopupData
{
public:
    VillagePopupData(VillageDefinition* village, bool entryFlag) : mpVillage(village), mbEntryFlag(entryFlag) {}

    void* mpUnused = nullptr; // kept for the layout the popups expect; never read here
    VillageDefinition* mpVillage;
    bool mbEntryFlag; // handed to the field and cave entry popups
};
