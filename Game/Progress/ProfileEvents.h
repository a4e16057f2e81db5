#pragma once

#include "Foundation/IMRWEventData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"

// Helpers shared by the profile's source files.
namespace profile_detail {

// Without a hub (some tools and tests run without one) the payload is dropped.
inline void post(const char* name, MRWEventType type, IMRWEventData* data = nullptr)
{
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEvent(name, type, data));
    else
        delete data;
}

inline void recordStep(const char* name)
{
    if (Profile::StepRecorder())
        Profile::StepRecorder()(name);
}

} // namespace profile_detail
