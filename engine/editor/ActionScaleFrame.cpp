/*
 * Makes the scale key frame, whose action carries both axes in one ScaleTo and goes through
 * wrapWithEasing.
 */
#include "editor/ActionScaleFrame.h"

#include "actions/ScaleTo.h"

#include <new>

namespace editor {

ActionScaleFrame* ActionScaleFrame::create()
{
    return autoreleased(new (std::nothrow) ActionScaleFrame());
}

engine::ActionInterval* ActionScaleFrame::getAction(float duration)
{
    return wrapWithEasing(engine::ScaleTo::create(duration, _scaleX, _scaleY));
}

} // namespace editor
