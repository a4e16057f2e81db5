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
