/*
 * Makes the key frame that hands its stored position to an engine MoveTo and passes that through
 * wrapWithEasing.
 */
#include "editor/ActionMoveFrame.h"

#include "actions/MoveTo.h"

#include <new>

namespace editor {

ActionMoveFrame* ActionMoveFrame::create()
{
    return autoreleased(new (std::nothrow) ActionMoveFrame());
}

engine::ActionInterval* ActionMoveFrame::getAction(float duration)
{
    return wrapWithEasing(engine::MoveTo::create(duration, _position));
}

} // namespace editor
