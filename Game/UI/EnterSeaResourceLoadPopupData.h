/*
 * Carries the arguments of one popup as plain public fields, copied in by the constructor.
 */
#pragma once

#include "UI/PopupData.h"

#include <cstdint>

// The sea loading popup (type 9); the object is required.
class EnterSeaResourceLoadPopupData : public PopupData
{
public:
    EnterSeaResourceLoadPopupData(void* object,
                                  std::int32_t firstValue,
                                  void* pointer,
                                  std::int32_t secondValue,
                                  bool flag)
        : mpObject(object),
          miFirstValue(firstValue),
          mpPointer(pointer),
          miSecondValue(secondValue),
          mbFlag(flag)
    {
    }

    // This class does not free either pointer, so what they point to must outlive the data.
    void* mpObject;
    std::int32_t miFirstValue;
    void* mpPointer;
    std::int32_t miSecondValue;
    bool mbFlag;
};
