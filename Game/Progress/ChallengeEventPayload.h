#pragma once

#include "Foundation/ActionIntIntData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"

// Reading the payloads of the challenge events; null or -1 for a payload of another shape.
namespace challengepayload {

template <typename T>
const T* value(const MRWEvent& event)
{
    const auto* data = dynamic_cast<const MRWEventData<T>*>(event.GetData());
    return data == nullptr ? nullptr : &data->GetValue();
}

template <typename T>
const T* as(const MRWEvent& event)
{
    return dynamic_cast<const T*>(event.GetData());
}

// A plain int, or the first of a pair.
inline bool firstInt(const MRWEvent& event, int& out)
{
    if (const int* number = value<int>(event))
    {
        out = *number;
        return true;
    }
    if (const auto* pair = as<ActionIntIntData>(event))
    {
        out = pair->miFirst;
        return true;
    }
    return false;
}

} // namespace challengepayload
