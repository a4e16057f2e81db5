#pragma once

#include <cmath>

namespace editor {

// Frame indexes, durations and their sums come from files: they are held to +-2^24 frames (three
// days at 60 frames a second), where a float still counts every frame and no int sum overflows.
constexpr int MAX_FRAME_COUNT = 1 << 24;

inline int holdFrameCount(double frames)
{
    if (std::isnan(frames))
        return 0;
    if (frames >= MAX_FRAME_COUNT)
        return MAX_FRAME_COUNT;
    if (frames <= -MAX_FRAME_COUNT)
        return -MAX_FRAME_COUNT;
    return static_cast<int>(frames);
}

} // namespace editor
