#pragma once

#include "UI/PopupData.h"

#include <cstdint>

class KVScene;

// The board-finished popup (type 7), owned by the scene named here; the record is required.
class BoardFinishedData : public PopupData
{
public:
    BoardFinishedData(KVScene* ownerScene, void* boardRecord, std::int32_t value, bool flag)
        : mpOwnerScene(ownerScene), mpBoardRecord(boardRecord), miValue(value), mbFlag(flag)
    {
    }

    KVScene* mpOwnerScene;
    void* mpBoardRecord;
    std::int32_t miValue;
    bool mbFlag;
};
