#pragma once

#include <cstdint>

// Base of the payloads handed to popups and banners. Whoever holds the pointer owns the payload:
// the builder until it is handed to a scene or to the banner queue, which delete it. Pointers
// inside a payload are never owned.
class PopupData
{
public:
    PopupData() = default;
    PopupData(const PopupData&) = delete;
    PopupData& operator=(const PopupData&) = delete;
    virtual ~PopupData() = default;

    // Stamped by the banner queue when queued: the tie-break of equal priorities.
    std::int64_t miSequenceNumber = 0;
};
