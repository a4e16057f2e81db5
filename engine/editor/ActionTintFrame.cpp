/*
 * Makes the tint key frame, whose action runs a TintTo to the stored colour channels through
 * wrapWithEasing.
 */
#include "editor/ActionTintFrame.h"

#include "actions/TintTo.h"

#include <new>

namespace editor {

ActionTintFrame* ActionTintFrame::create()
{
    return autoreleased(new (std::nothrow) ActionTintFrame());
}

engine::ActionInterval* ActionTintFrame::getAction(float duration)
{
    return wrapWithEasing(engine::TintTo::create(duration, _color.r, _color.g, _color.b));
}

} // namespace editor
