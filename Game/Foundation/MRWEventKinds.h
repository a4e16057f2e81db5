#pragma once

#include "Foundation/MRWEvent.h"

// The kind tags senders build their events as. They add nothing to MRWEvent: listeners
// dispatch on the type id, never on the tag.
#define MRW_EVENT(id, enumerator, tag)                                                             \
    class tag : public MRWEvent                                                                    \
    {                                                                                              \
    public:                                                                                        \
        using MRWEvent::MRWEvent;                                                                  \
    };
#define MRW_EVENT_UNTAGGED(id, enumerator)
#include "Foundation/MRWEventTypes.inc"
#undef MRW_EVENT
#undef MRW_EVENT_UNTAGGED
