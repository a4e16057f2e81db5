/*
 * Turns one parsed layout document into a widget tree, leaving the making of each widget to a
 * subclass. Sheets are loaded and the design size is stored first, then createWidgetFromTree
 * builds the root, and the timelines are handed over last because they need that root. The depth
 * counter is shared with the subclasses, which guard the descent into children with enterChildren.
 */
#include "editor/WidgetPropertiesReader.h"

#include "base/Log.h"
#include "director/Director.h"
#include "editor/ActionManagerEx.h"
#include "editor/EditorJsonAccess.h"
#include "editor/GUIReader.h"
#include "scene/SpriteFrameCache.h"
#include "ui/Layout.h"

#include <cfloat>
#include <cmath>

namespace editor {

namespace {

bool isZeroSize(const engine::Size& size)
{
    return std::fabs(size.width) <= FLT_EPSILON && std::fabs(size.height) <= FLT_EPSILON;
}

} // namespace

bool WidgetPropertiesReader::enterChildren()
{
    // The root counts as depth 1, so 63 nested entries succeed and the children of a widget at
    // depth 64 are refused. A refusal leaves the counter as it was, so leaveChildren may follow
    // only a true result.
    if (_treeDepth >= MAX_TREE_DEPTH)
    {
        if (!_depthLogged)
            engine::log("WidgetPropertiesReader: widgets of '%s' nest deeper than %d; the deeper ones are dropped",
                        _filePath.c_str(), MAX_TREE_DEPTH);
        _depthLogged = true;
        return false;
    }
    ++_treeDepth;
    return true;
}

engine::ui::Widget* WidgetPropertiesReader::createWidgetFromDocument(const rapidjson::Value& document,
                                                                      const std::string& filePath,
                                                                      const std::string& fileName)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    _filePath = filePath;

    const int textureCount = json->getArrayCount(document, "textures");
    for (int i = 0; i < textureCount; ++i)
    {
        const char* texture = json->getStringFromArray(document, "textures", i);
        if (texture != nullptr)
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(_filePath + texture);
    }

    const float designWidth = json->getFloatValue(document, "designWidth");
    const float designHeight = json->getFloatValue(document, "designHeight");
    engine::Size designSize(designWidth, designHeight);
    // One side at zero or below discards both, so 960 x 0 is stored as the window size.
    if (designWidth <= 0.0f || designHeight <= 0.0f)
    {
        const engine::Director* director = engine::Director::getInstance();
        designSize = director != nullptr ? director->getWinSize() : engine::Size::ZERO;
    }
    GUIReader::getInstance()->storeDesignSize(fileName.c_str(), designSize);

    engine::ui::Widget* root = createWidgetFromTree(json->getSubValue(document, "widgetTree"));
    if (root == nullptr)
        return nullptr;

    auto* layout = dynamic_cast<engine::ui::Layout*>(root);
    // Both sides must be near zero: a 0 x 0 root in a 960 x 640 document becomes 960 x 640, while
    // a 0 x 50 root keeps its size.
    if (layout != nullptr && isZeroSize(layout->getContentSize()))
        layout->setSize(engine::Size(designWidth, designHeight));

    ActionManagerEx::getInstance()->loadActionsFromJson(fileName.c_str(), json->getSubValue(document, "animation"),
                                                        root);
    return root;
}

} // namespace editor
