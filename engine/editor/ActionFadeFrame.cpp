#include "editor/ActionFadeFrame.h"

#include "actions/FadeTo.h"

#include <cstdint>
#include <new>

namespace editor {

ActionFadeFrame* ActionFadeFrame::create()
{
    return autoreleased(new (std::nothrow) ActionFadeFrame());
}

int ActionFadeFrame::getOpacity() const
{
    // An int held as a float can round past INT_MAX; through long long the cast stays defined.
    return static_cast<int>(static_cast<long long>(_opacity));
}

engine::ActionInterval* ActionFadeFrame::getAction(float duration)
{
    return wrapWithEasing(engine::FadeTo::create(duration, static_cast<std::uint8_t>(getOpacity() & 0xff)));
}

} // namespace editor
