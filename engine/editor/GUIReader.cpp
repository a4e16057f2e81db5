/*
 * Turns a UI layout file into a widget tree. createWidgetFromFile resolves the path, parses the
 * JSON and picks one of two readers by the file's version number, then leaves the building to that
 * reader. Creating the shared instance also enters the readers and widgets in the class factory
 * under their names. The directory of the latest file and the recorded design sizes stay in the
 * shared instance between calls.
 */
#include "editor/GUIReader.h"

#include "data/FileUtils.h"
#include "editor/ButtonReader.h"
#include "editor/CheckBoxReader.h"
#include "editor/EditorJsonAccess.h"
#include "editor/ImageViewReader.h"
#include "editor/LayoutReader.h"
#include "editor/ListViewReader.h"
#include "editor/LoadingBarReader.h"
#include "editor/ObjectFactory.h"
#include "editor/PageViewReader.h"
#include "editor/ScrollViewReader.h"
#include "editor/SliderReader.h"
#include "editor/TextAtlasReader.h"
#include "editor/TextBMFontReader.h"
#include "editor/TextFieldReader.h"
#include "editor/TextReader.h"
#include "editor/WidgetPropertiesReader0250.h"
#include "editor/WidgetPropertiesReader0300.h"
#include "editor/WidgetReader.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

namespace editor {

namespace {

// Gives each widget's create the one function type the factory table holds, returning the widget
// as its Ref base.
template <class T>
engine::Ref* createWidget()
{
    return T::create();
}

// The leading integer of `text`, as atoi reads it, kept inside the int range.
long long leadingInteger(const std::string& text)
{
    // Text without leading digits gives 0. The result is widened to long long so that parseVersion
    // can multiply it by 1000 without overflow.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return std::max<long>(INT_MIN, std::min<long>(INT_MAX, value));
}

} // namespace

GUIReader* GUIReader::getInstance()
{
    // The lambda runs once, on the first call, so the classes are registered before the instance
    // is handed out. The instance is never deleted.
    static GUIReader* instance = [] {
        auto* reader = new GUIReader();
        reader->registerClassesAgain();
        return reader;
    }();
    return instance;
}

void GUIReader::registerClassesAgain() const
{
    // Names the static registrations entered before main keep their first entries.
    static const struct
    {
        const char* name;
        ObjectFactory::CreateFunction create;
    } classes[] = {
        {"ButtonReader", ButtonReader::createInstance},
        {"CheckBoxReader", CheckBoxReader::createInstance},
        {"SliderReader", SliderReader::createInstance},
        {"ImageViewReader", ImageViewReader::createInstance},
        {"LoadingBarReader", LoadingBarReader::createInstance},
        {"TextAtlasReader", TextAtlasReader::createInstance},
        {"TextReader", TextReader::createInstance},
        {"TextBMFontReader", TextBMFontReader::createInstance},
        {"TextFieldReader", TextFieldReader::createInstance},
        {"LayoutReader", LayoutReader::createInstance},
        {"PageViewReader", PageViewReader::createInstance},
        {"ScrollViewReader", ScrollViewReader::createInstance},
        {"ListViewReader", ListViewReader::createInstance},
        {"Button", createWidget<engine::ui::Button>},
        {"CheckBox", createWidget<engine::ui::CheckBox>},
        {"ImageView", createWidget<engine::ui::ImageView>},
        {"Text", createWidget<engine::ui::Text>},
        {"TextAtlas", createWidget<engine::ui::TextAtlas>},
        {"TextBMFont", createWidget<engine::ui::TextBMFont>},
        {"LoadingBar", createWidget<engine::ui::LoadingBar>},
        {"Slider", createWidget<engine::ui::Slider>},
        {"TextField", createWidget<engine::ui::TextField>},
        {"Layout", createWidget<engine::ui::Layout>},
        {"ListView", createWidget<engine::ui::ListView>},
        {"PageView", createWidget<engine::ui::PageView>},
        {"ScrollView", createWidget<engine::ui::ScrollView>},
    };
    for (const auto& entry : classes)
    {
        // Constructing the record does the registering, so it need not outlive the loop pass; the
        // cast only marks it as used.
        const ObjectFactory::TypeInfo record(entry.name, entry.create);
        (void)record;
    }
}

engine::ui::Widget* GUIReader::createWidgetFromFile(const char* fileName)
{
    const std::string name = fileName != nullptr ? fileName : "";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(name);
    const std::size_t slash = fullPath.rfind('/');
    // The slash is kept so that names can be appended directly: "ui/menu/main.json" gives
    // "ui/menu/", and a path without a slash gives an empty string.
    _filePath = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);

    rapidjson::Document document;
    const std::string text = files->getStringFromFile(fullPath);
    // Iterative parsing keeps deeply nested files from using up the call stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
    // After a parse error the document is made null, so the version lookup finds nothing and the
    // older reader is handed a null document.
    if (document.HasParseError())
        document.SetNull();

    const char* version = EditorJsonAccess::getInstance()->getStringValue(document, "version");
    WidgetPropertiesReader* reader = nullptr;
    if (version != nullptr && parseVersion(version) >= 250)
        reader = new WidgetPropertiesReader0300();
    else
        reader = new WidgetPropertiesReader0250();
    engine::ui::Widget* root = reader->createWidgetFromDocument(document, _filePath, name);
    // Matches the new above; the reader serves this one file only.
    reader->release();
    return root;
}

int GUIReader::parseVersion(const std::string& version) const
{
    if (version.size() < 7)
        return 0;
    std::string parts[4];
    std::size_t start = 0;
    // Splits at the first three dots and leaves the rest to the fourth part, where only the
    // leading integer counts: "1.2.3.4.5" ends in "4.5", read as 4, and gives 1234.
    for (int i = 0; i < 3; ++i)
    {
        const std::size_t dot = version.find('.', start);
        // With too few dots the remaining text goes to this part and the later ones stay empty,
        // counting as 0: "1.10.20" gives 1000 + 1000 + 200 + 0 = 2200.
        if (dot == std::string::npos)
        {
            parts[i] = version.substr(std::min(start, version.size()));
            start = version.size();
            continue;
        }
        parts[i] = version.substr(start, dot - start);
        start = dot + 1;
    }
    parts[3] = version.substr(std::min(start, version.size()));
    const long long value = leadingInteger(parts[0]) * 1000 + leadingInteger(parts[1]) * 100 +
                            leadingInteger(parts[2]) * 10 + leadingInteger(parts[3]);
    // The sum is formed in 64 bits and clamped only here, so huge components end at the int limits
    // instead of wrapping.
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

void GUIReader::storeDesignSize(const char* fileName, const engine::Size& size)
{
    const std::string name = fileName != nullptr ? fileName : "";
    // The key is plain concatenation: "main.json" is stored under "main.jsonwidth" and
    // "main.jsonheight". A null name leaves just the suffix.
    _fileDesignSizes[name + "width"] = engine::Variant(size.width);
    _fileDesignSizes[name + "height"] = engine::Variant(size.height);
}

void GUIReader::applyAnchorPoint(engine::ui::Widget* widget, const rapidjson::Value& options) const
{
    WidgetReader::applyAnchorPoint(widget, options);
}

} // namespace editor
