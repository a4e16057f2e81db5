#pragma once

#include <cstdint>
#include <string>

class IMRWEventData;

// One event on the game's bus. The type id (an MRWEventType) is the only thing the hub
// dispatches on; the name is the sender's description and is never read by the hub.
// Subclasses that only tag the kind are listed with the type ids.
class MRWEvent
{
public:
    // Takes ownership of `data` (may be null).
    MRWEvent(const std::string& name, std::int32_t type, IMRWEventData* data = nullptr);
    MRWEvent(const MRWEvent&) = delete;
    MRWEvent& operator=(const MRWEvent&) = delete;
    virtual ~MRWEvent();

    std::int32_t GetType() const { return miType; }
    const std::string& GetName() const { return msName; }
    // Borrowed from the event: valid only while the event is being handled.
    const IMRWEventData* GetData() const { return mpData; }

private:
    std::int32_t miType;
    std::string msName;
    IMRWEventData* mpData; // owned
};
