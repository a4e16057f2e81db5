/*
 * Copies the base part from whatever node is given, and the key frame's own fields only when that
 * node is a FrameData.
 */
#include "editor/FrameData.h"

#include <algorithm>

namespace editor {

void FrameData::copy(const BaseData* node)
{
    BaseData::copy(node);

    const auto* frame = dynamic_cast<const FrameData*>(node);
    if (frame == nullptr)
        return;

    displayIndex = frame->displayIndex;
    duration = frame->duration;
    tweenEasing = frame->tweenEasing;
    easingParamCount = frame->easingParamCount;
    easingParams.reset();
    if (easingParamCount > 0)
    {
        // Each frame owns its array, so the values are duplicated, not shared; a count of zero
        // leaves it null.
        easingParams.reset(new float[static_cast<std::size_t>(easingParamCount)]);
        std::copy(frame->easingParams.get(), frame->easingParams.get() + easingParamCount,
                  easingParams.get());
    }
    blendFunc = frame->blendFunc;
    isTween = frame->isTween;
}

} // namespace editor
