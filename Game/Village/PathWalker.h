#pragma once

// The villagers who walk the village's paths. Stands in with the release of their shared
// animation frames only, which is recorded in the lifecycle log.
class PathWalker
{
public:
    static void ReleaseSharedFrames();
};
