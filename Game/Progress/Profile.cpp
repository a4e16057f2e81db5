#include "Progress/Profile.h"

#include "Foundation/LifecycleLog.h"

#include "core/Macros.h"

Profile* Profile::spInstance = nullptr;

void Profile::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new Profile();
    LifecycleLog::Record("Profile::Create");
}

void Profile::Destroy()
{
    LifecycleLog::Record("Profile::Destroy");
    delete spInstance;
    spInstance = nullptr;
}

void Profile::ApplyVersionFixes()
{
    LifecycleLog::Record("Profile::ApplyVersionFixes");
}

void Profile::ReportDistanceToLeaderboards()
{
    LifecycleLog::Record("Profile::ReportDistanceToLeaderboards");
}

void Profile::ReportExperienceToLeaderboards()
{
    LifecycleLog::Record("Profile::ReportExperienceToLeaderboards");
}
