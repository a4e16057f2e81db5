#pragma once

#include "editor/ScrollViewReader.h"

namespace engine {
namespace ui {
class ListView;
}
} // namespace engine

namespace editor {

// The scroll view reader's steps, then the list's own direction, gravity and item margin.
class ListViewReader : public ScrollViewReader
{
public:
    static ListViewReader* getInstance();
    static engine::Ref* createInstance();

    void applyProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;

    static void applyListKeys(engine::ui::ListView* list, const rapidjson::Value& options);

protected:
    ListViewReader() = default;
};

} // namespace editor
