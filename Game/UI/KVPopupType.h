#pragma once

#include <cstdint>

// Popup kinds by number; only those the start-up stages open are named so far.
enum KVPopupType : std::int32_t
{
    kKVPopupTypeUpdate = 43,
    kKVPopupTypeCloudOff = 45,
    kKVPopupTypeCloudLogin = 52,
    kKVPopupTypeTerms = 53,
};
