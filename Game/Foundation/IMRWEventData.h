#pragma once

// Base of every payload an event carries; the event owns its payload and deletes it.
class IMRWEventData
{
public:
    virtual ~IMRWEventData() = default;
};
