#pragma once

#include <rapidjson/document.h>

namespace engine {
namespace ui {
class Widget;
}
} // namespace engine

namespace editor {

// What the layout reader asks of every widget reader: apply one node's "options" to a widget.
class WidgetReaderProtocol
{
public:
    virtual ~WidgetReaderProtocol() = default;
    virtual void applyProperties(engine::ui::Widget* widget, const rapidjson::Value& options) = 0;
};

} // namespace editor
