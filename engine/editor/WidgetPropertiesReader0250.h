#pragma once

#include "editor/WidgetPropertiesReader.h"
#include "ui/TextureResType.h"

#include <string>

namespace engine {
namespace ui {
class Layout;
}
} // namespace engine

namespace editor {

// The old file generation (before 0.2.5.0): a fixed list of class names, each kind's flat keys
// applied here rather than by the registered widget readers.
class WidgetPropertiesReader0250 : public WidgetPropertiesReader
{
public:
    // An old-generation image: a flat name in the options, a frame name when the node's
    // "useMergedTexture" is true, else a file in the layout's directory.
    struct ImageName
    {
        std::string path;
        engine::ui::TextureResType kind = engine::ui::TextureResType::LOCAL;
    };

    WidgetPropertiesReader0250() = default;

    engine::ui::Widget* createWidgetFromTree(const rapidjson::Value& node) override;
    void applyRegisteredReader(WidgetReaderProtocol* reader, engine::ui::Widget* widget,
                               const rapidjson::Value& options) override;
    void applyCustomProperties(const std::string& className, engine::ui::Widget* widget,
                               const rapidjson::Value& customOptions) override;

    // The common keys of this generation: no size or position types, percentages, "adaptScreen"
    // or layout parameter.
    virtual void applyWidgetProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyColorProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyButtonProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyCheckBoxProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyImageViewProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyTextProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyTextAtlasProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyTextBMFontProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLoadingBarProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applySliderProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyTextFieldProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLayoutProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyScrollViewProperties(engine::ui::Widget* widget, const rapidjson::Value& options);

    ImageName resolveImageName(const rapidjson::Value& options, const char* key) const;

private:
    // A "Panel" node's keys; a scroll view keeps the clipping it was made with.
    void applyPanelKeys(engine::ui::Layout* layout, const rapidjson::Value& options);
};

} // namespace editor
