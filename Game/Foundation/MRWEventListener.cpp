/*
 * Removes a listener from the hub when its base part is destroyed.
 */
#include "Foundation/MRWEventListener.h"

#include "Foundation/MRWEventManager.h"

MRWEventListener::~MRWEventListener()
{
    unregisterFromAllEvents(this);
}

void MRWEventListener::RegisterForEvents()
{
    RegisterEvents();
}
