#pragma once

#include "base/Ref.h"
#include "editor/WidgetReaderProtocol.h"
#include "math/Rect.h"
#include "ui/TextureResType.h"

#include <cstdint>
#include <string>

namespace editor {

// Applies the keys every widget understands. The kind readers derive from it: they run
// `applyProperties` of this class first, then their own keys, then `applyColorProperties`.
// Readers keep no state, so one singleton per class serves every layout file.
class WidgetReader : public engine::Ref, public WidgetReaderProtocol
{
public:
    static WidgetReader* getInstance();
    // What the class factory calls: the singleton, never a new reader.
    static engine::Ref* createInstance();

    // Size and position with their types and percentages, tag, name, touch, scale, rotation,
    // visibility, z order and the layout parameter.
    void applyProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;
    // Opacity, colour, anchor point and flips; the last step of every kind reader.
    virtual void applyColorProperties(engine::ui::Widget* widget, const rapidjson::Value& options);

    // The common step; without `readAdaptScreen` the size always comes from "width" and "height".
    static void applyCommonProperties(engine::ui::Widget* widget, const rapidjson::Value& options,
                                      bool readAdaptScreen);
    // Sets only the axes the options name; leaves the anchor alone when they name none.
    static void applyAnchorPoint(engine::ui::Widget* widget, const rapidjson::Value& options);
    // Kind 0 (a file) is taken from the directory of the layout file being read, kind 1 (a frame
    // name) as it stands; any other kind, or no text at `key`, gives the empty path.
    static std::string resolveResourcePath(const rapidjson::Value& image, const char* key, int resourceKind);

    // An image sub-object {"resourceType", "path"}; an absent one reads as kind 0, empty path.
    struct Image
    {
        std::string path;
        engine::ui::TextureResType kind = engine::ui::TextureResType::LOCAL;
    };
    static Image readImage(const rapidjson::Value& options, const char* key);
    // "capInsetsX", "capInsetsY", "capInsetsWidth", "capInsetsHeight", 0 each.
    static engine::Rect readCapInsets(const rapidjson::Value& options);
    // The text at `key`; empty when absent, null or no string.
    static std::string readText(const rapidjson::Value& options, const char* key);
    // Colour channels and opacity keep the low 8 bits of the integer read.
    static std::uint8_t readByte(const rapidjson::Value& options, const char* key, int def);

protected:
    WidgetReader() = default;

    static void applyLayoutParameter(engine::ui::Widget* widget, const rapidjson::Value& parameter);
};

} // namespace editor
