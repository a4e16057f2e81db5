#pragma once

#include "editor/LayoutReader.h"
#include "ui/ScrollView.h"

namespace editor {

// The layout reader's steps, then inner size, direction, bouncing and the colour step once more.
class ScrollViewReader : public LayoutReader
{
public:
    static ScrollViewReader* getInstance();
    static engine::Ref* createInstance();

    void applyProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;

    // Inner size and direction; bouncing only with `bounce`.
    static void applyScrollKeys(engine::ui::ScrollView* view, const rapidjson::Value& options, bool bounce);
    // "direction" as a number, truncated.
    static engine::ui::ScrollView::Direction readDirection(const rapidjson::Value& options);

protected:
    ScrollViewReader() = default;
};

} // namespace editor
