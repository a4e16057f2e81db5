/*
 * Builds one node from a file named in a scene component's JSON and shows it under the component's
 * owner. serialize picks the loader by resource type and class name and stores the node through
 * setNode; onEnter and onExit then add it to the owner and take it away. The component holds its
 * own reference from setNode to the destructor, so the node survives leaving the scene and can be
 * added again.
 */
#include "editor/ComRender.h"

#include "base/Log.h"
#include "data/FileUtils.h"
#include "editor/Armature.h"
#include "editor/ArmatureAnimation.h"
#include "editor/ArmatureDataManager.h"
#include "editor/ComponentFileObject.h"
#include "editor/EditorJsonAccess.h"
#include "editor/GUIReader.h"
#include "editor/ObjectFactory.h"
#include "scene/Node.h"
#include "scene/ParticleSystemQuad.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TMXTiledMap.h"
#include "ui/Widget.h"

#include <rapidjson/document.h>

#include <new>
#include <string>

namespace editor {

namespace {

engine::Ref* createComRender()
{
    return ComRender::create();
}

const ObjectFactory::TypeInfo comRenderRegistration("ComRender", createComRender);

// Matches anywhere in the text, so ".png" is also found in "a.png.bak"; the test is
// case-sensitive.
bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The armature of an armature data file, with its movement started; null when the file does not
// parse or names no armature.
engine::Node* readArmature(const std::string& file, const rapidjson::Value& object)
{
    const EditorJsonAccess* access = EditorJsonAccess::getInstance();
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(engine::FileUtils::getInstance()->getStringFromFile(file).c_str());
    if (document.HasParseError())
    {
        engine::log("read json file[%s] error!\n", file.c_str());
        return nullptr;
    }
    // The document is parsed here for the name of its first armature, which create needs below.
    const rapidjson::Value& first = access->getSubValue(document, "armature_data", 0);
    if (!first.IsObject())
        return nullptr;
    const char* name = access->getStringValue(first, "name", "");

    // The file's data has to be with the manager before an armature can be made from its name
    // alone.
    ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    Armature* armature = Armature::create(name);
    if (armature == nullptr)
        return nullptr;
    // Without a selected movement the armature is returned as built, with no movement started
    // here.
    const char* movement = access->getStringValue(object, "selectedactionname");
    if (movement != nullptr && armature->getAnimation() != nullptr)
        armature->getAnimation()->play(movement, -1, -1);
    return armature;
}

// The node of a file by class name; null when the class, the file's extension or the file fails.
engine::Node* readFromFile(const std::string& className, const std::string& file, const rapidjson::Value& object)
{
    if (className == "ENSprite")
        return contains(file, ".png") ? engine::Sprite::create(file) : nullptr;
    if (className == "ENTMXTiledMap")
        return contains(file, ".tmx") ? engine::TMXTiledMap::create(file) : nullptr;
    if (className == "ENParticleSystemQuad")
    {
        engine::ParticleSystemQuad* particles = contains(file, ".plist") ? engine::ParticleSystemQuad::create(file) : nullptr;
        if (particles != nullptr)
            particles->setPosition(0.0f, 0.0f);
        return particles;
    }
    if (className == "ENArmature")
        return readArmature(file, object);
    if (className == "GUIComponent")
        return GUIReader::getInstance()->createWidgetFromFile(file.c_str());
    return nullptr;
}

} // namespace

ComRender* ComRender::create()
{
    auto* component = new (std::nothrow) ComRender();
    if (component != nullptr && component->init())
    {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

ComRender::ComRender()
{
    _name = "ENComRender";
}

ComRender::~ComRender()
{
    engine::safeRelease(_render);
}

void ComRender::onEnter()
{
    // The z-order and tag come from the node itself, as its loader or later code set them.
    if (_owner != nullptr && _render != nullptr)
        _owner->addChild(_render, _render->getLocalZOrder(), _render->getTag());
}

void ComRender::onExit()
{
    if (_owner != nullptr && _render != nullptr)
        _owner->removeChild(_render, true);
}

// Does not touch the owner's children, so a swap belongs outside the time between onEnter and
// onExit.
void ComRender::setNode(engine::Node* node)
{
    if (node == _render)
        return;
    // Retaining first keeps the new node alive should releasing the old one drop the last other
    // reference to it.
    engine::safeRetain(node);
    engine::safeRelease(_render);
    _render = node;
}

bool ComRender::serialize(void* json)
{
    std::string className;
    const rapidjson::Value* fileData = readComponentFileData(*this, json, className);
    if (fileData == nullptr)
        return false;
    const rapidjson::Value& object = *static_cast<const rapidjson::Value*>(json);
    const EditorJsonAccess* access = EditorJsonAccess::getInstance();
    const char* path = access->getStringValue(*fileData, "path");
    const char* plistFile = access->getStringValue(*fileData, "plistFile");
    // Either name is enough here; which one is used depends on the resource type below.
    if (path == nullptr && plistFile == nullptr)
        return false;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string file = path != nullptr ? files->fullPathForFilename(path) : std::string();
    const std::string sheet = plistFile != nullptr ? files->fullPathForFilename(plistFile) : std::string();

    engine::Node* node = nullptr;
    switch (access->getIntValue(*fileData, "resourceType", -1))
    {
    case 0:
        node = readFromFile(className, file, object);
        break;
    case 1:
    {
        // Type 1 is a sprite sheet: the texture is taken to lie beside the sheet under the same
        // stem, so "ui/a.plist" pairs with "ui/a.png". Classes other than the sprite are refused.
        const std::size_t extension = sheet.find(".plist");
        if (className != "ENSprite" || extension == std::string::npos)
            return false;
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet, sheet.substr(0, extension) + ".png");
        node = engine::Sprite::createWithSpriteFrameName(file);
        break;
    }
    default:
        return false;
    }
    // A file that cannot be loaded gives no node: fail rather than keep nothing.
    if (node == nullptr)
        return false;
    // Reached only with a node, so a failed read leaves an earlier node in place.
    setNode(node);
    return true;
}

} // namespace editor
