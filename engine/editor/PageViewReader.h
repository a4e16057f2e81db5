#pragma once

#include "editor/LayoutReader.h"

namespace editor {

// A page view has no keys of its own: the layout reader's steps.
class PageViewReader : public LayoutReader
{
public:
    static PageViewReader* getInstance();
    static engine::Ref* createInstance();

    void applyProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;

protected:
    PageViewReader() = default;
};

} // namespace editor
