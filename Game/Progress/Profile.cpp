#include "Progress/Profile.h"

#include "core/Macros.h"

Profile* Profile::spInstance = nullptr;

void Profile::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new Profile();
}

void Profile::Destroy()
{
    delete spInstance;
    spInstance = nullptr;
}
