#pragma once

#include "editor/WidgetPropertiesReader.h"

#include <string>

namespace editor {

// The current file generation: widgets and their readers are made by class name through the
// class factory, and each node's options go to the reader of its class.
class WidgetPropertiesReader0300 : public WidgetPropertiesReader
{
public:
    WidgetPropertiesReader0300() = default;

    engine::ui::Widget* createWidgetFromTree(const rapidjson::Value& node) override;
    void applyRegisteredReader(WidgetReaderProtocol* reader, engine::ui::Widget* widget,
                               const rapidjson::Value& options) override;
    // Calls the hook registered for the class name, when it has both a target and a callback.
    void applyCustomProperties(const std::string& className, engine::ui::Widget* widget,
                               const rapidjson::Value& customOptions) override;

    // The reader for a class registered without one of its own name: that of its nearest known
    // kind, "WidgetReader" for any other widget.
    static const char* getReaderNameForType(engine::ui::Widget* widget);

    // This generation's own per-kind operations, which the tree walk does not use: the keys of
    // the registered readers, framed by the common step without "adaptScreen" and the colour step.
    virtual void applyWidgetProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyColorProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyButtonProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    // Also "selectedState", which the registered reader leaves alone.
    virtual void applyCheckBoxProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyImageViewProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyTextProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyTextAtlasProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyTextBMFontProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLoadingBarProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    // Nine-slice from "barTextureScale9Enable"; the percent after the balls.
    virtual void applySliderProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyTextFieldProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    // No background image colour.
    virtual void applyLayoutProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyPageViewProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyScrollViewProperties(engine::ui::Widget* widget, const rapidjson::Value& options);
    // No "bounceEnable".
    virtual void applyListViewProperties(engine::ui::Widget* widget, const rapidjson::Value& options);

private:
    void applyCustomStep(const std::string& className, engine::ui::Widget* widget, const rapidjson::Value& options);
    void attachChild(engine::ui::Widget* parent, engine::ui::Widget* child) const;
};

} // namespace editor
