/*
 * Makes the rotation key frame's action: to an absolute angle when it stands alone, by a
 * difference when it follows another rotation frame.
 */
#include "editor/ActionRotationFrame.h"

#include "actions/RotateBy.h"
#include "actions/RotateTo.h"

#include <new>

namespace editor {

ActionRotationFrame* ActionRotationFrame::create()
{
    return autoreleased(new (std::nothrow) ActionRotationFrame());
}

engine::ActionInterval* ActionRotationFrame::getAction(float duration)
{
    return wrapWithEasing(engine::RotateTo::create(duration, _rotation));
}

engine::ActionInterval* ActionRotationFrame::getActionFrom(float duration, ActionFrame* source)
{
    auto* previous = dynamic_cast<ActionRotationFrame*>(source);
    if (previous == nullptr)
        return getAction(duration);
    // From 350 to 10 this turns by -340, not by the shorter +20.
    return wrapWithEasing(engine::RotateBy::create(duration, _rotation - previous->_rotation));
}

} // namespace editor
