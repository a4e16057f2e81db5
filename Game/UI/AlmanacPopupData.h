#pragma once

#include "UI/PopupData.h"

class VillageDefinition;

// The book (types 17 and 18): another player's record (null for the player's own book) and the
// village it opens for.
class AlmanacPopupData : public PopupData
{
public:
    AlmanacPopupData(void* playerRecord, VillageDefinition* village)
        : mpPlayerRecord(playerRecord), mpVillage(village)
    {
    }

    void* mpPlayerRecord;
    VillageDefinition* mpVillage;
};
