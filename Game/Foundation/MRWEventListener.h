#pragma once

class MRWEvent;

// Base of every object that listens on the game's bus. Game classes derive from it beside their
// other bases and register from their constructors (or later, from their own code). A destroyed
// listener unregisters itself from every type, so the hub never keeps a dangling entry.
class MRWEventListener
{
public:
    virtual ~MRWEventListener();

    // True consumes the event: listeners registered after this one do not see it. The event
    // belongs to the hub and is destroyed once the dispatch ends.
    virtual bool HandleEvent(const MRWEvent& event) = 0;
    // A list of registerForEvent calls for this listener's types.
    virtual void RegisterEvents() = 0;
    virtual void RegisterForEvents();
};
