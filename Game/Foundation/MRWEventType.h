#pragma once

#include <cstdint>

// The type ids of the game's events (the list's spellings are kept as senders use them).
enum MRWEventType : std::int32_t
{
#define MRW_EVENT(id, enumerator, tag) enumerator = id,
#define MRW_EVENT_UNTAGGED(id, enumerator) enumerator = id,
#include "Foundation/MRWEventTypes.inc"
#undef MRW_EVENT
#undef MRW_EVENT_UNTAGGED
};

// Numbers that no event carries, since nothing sends them, but that listeners register for all
// the same; by what each listener would do with one.
enum : std::int32_t
{
    kMRWUnsentEventReturnedToGame = 153,  // counted as a return to the game by the achievements
    kMRWUnsentEventEndlessChallenges = 203,  // taken by the endless challenges, which do nothing with it
    kMRWUnsentEventClearNewlyUnlockedMarks = 232,  // the challenges clear the village's new marks
};
