#pragma once

#include <functional>

// A purchase is told to the board the moment it is granted, not when its confirmation closes:
// a close in between would resume the board to coins, runes and tools that never knew it.
// One listener at a time (the board being played). Main thread only.
class PurchaseRecord
{
public:
    static void Listen(const void* owner, std::function<void(int offerId)> record);
    static void Forget(const void* owner);
    // Called inside the save transaction that writes the profile holding the purchase.
    static void Granted(int offerId);
};
