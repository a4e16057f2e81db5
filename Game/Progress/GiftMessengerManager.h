#pragma once

#include <cstdint>

// The presents sent between friends. Stands in with its lifetime and the gift counts the
// counters read. Its coming and going is recorded in the lifecycle log.
class GiftMessengerManager
{
public:
    static void Create();
    static GiftMessengerManager* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();

    int miAvailableGifts = 0;
    int miMaxGifts = 0;
    // Seconds; the largest value while nothing regenerates.
    std::int64_t miNextRegenerationTime = INT64_MAX;

private:
    GiftMessengerManager() = default;

    static GiftMessengerManager* spInstance;
};
