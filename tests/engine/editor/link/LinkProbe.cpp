// A registration that nothing references, linked in the same form as the editor library.
#include "editor/ObjectFactory.h"
#include "ui/Widget.h"

namespace {

engine::Ref* createProbe()
{
    return engine::ui::Widget::create();
}

const editor::ObjectFactory::TypeInfo probeRegistration("LinkProbe", createProbe);

} // namespace
