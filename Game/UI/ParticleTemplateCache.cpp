#include "UI/ParticleTemplateCache.h"

#include "Foundation/LifecycleLog.h"

void DestroyParticleTemplateCache()
{
    LifecycleLog::Record("DestroyParticleTemplateCache");
}
