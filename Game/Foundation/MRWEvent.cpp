/*
 * Builds an event that owns its payload and frees it when destroyed.
 */
#include "Foundation/MRWEvent.h"

#include "Foundation/IMRWEventData.h"

MRWEvent::MRWEvent(const std::string& name, std::int32_t type, IMRWEventData* data)
    : miType(type), msName(name), mpData(data)
{
}

MRWEvent::~MRWEvent()
{
    delete mpData;
    mpData = nullptr;
}
