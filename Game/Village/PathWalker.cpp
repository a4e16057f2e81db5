#include "Village/PathWalker.h"

#include "Foundation/LifecycleLog.h"

void PathWalker::ReleaseSharedFrames()
{
    LifecycleLog::Record("PathWalker::ReleaseSharedFrames");
}
