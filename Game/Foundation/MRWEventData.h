#pragma once

#include "Foundation/IMRWEventData.h"

// A payload of one value, copied in. A pointer value is borrowed: the payload never deletes
// what it points to.
template <typename T>
class MRWEventData : public IMRWEventData
{
public:
    explicit MRWEventData(const T& value) : mValue(value) {}

    const T& GetValue() const { return mValue; }

private:
    T mValue;
};
