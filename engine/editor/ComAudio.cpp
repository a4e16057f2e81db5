/*
 * Turns a scene component's JSON into sound: serialize resolves the file and, by class name,
 * either preloads and starts background music or just preloads an effect. The audio engine it
 * drives is a shared one, so sound is started and stopped there, while the component remembers the
 * path and the loop flag.
 */
#include "editor/ComAudio.h"

#include "audio/SimpleAudioEngine.h"
#include "data/FileUtils.h"
#include "editor/ComponentFileObject.h"
#include "editor/EditorJsonAccess.h"
#include "editor/ObjectFactory.h"

#include <new>

namespace editor {

namespace {

engine::Ref* createComAudio()
{
    return ComAudio::create();
}

const ObjectFactory::TypeInfo comAudioRegistration("ComAudio", createComAudio);

} // namespace

ComAudio* ComAudio::create()
{
    auto* component = new (std::nothrow) ComAudio();
    if (component != nullptr && component->init())
    {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

bool ComAudio::init()
{
    _name = "ENComAudio";
    return true;
}

void ComAudio::onExit()
{
    sound::SimpleAudioEngine* audio = sound::SimpleAudioEngine::getInstance();
    audio->stopBackgroundMusic(true);
    audio->stopAllEffects();
}

bool ComAudio::serialize(void* json)
{
    std::string className;
    const rapidjson::Value* fileData = readComponentFileData(*this, json, className);
    if (fileData == nullptr)
        return false;
    const EditorJsonAccess* access = EditorJsonAccess::getInstance();
    const char* path = access->getStringValue(*fileData, "path");
    if (path == nullptr)
        return false;
    const std::string fullPath = engine::FileUtils::getInstance()->fullPathForFilename(path);
    // Only type 0 is taken; a missing "resourceType" counts as -1. The component already has its
    // new name by now, even when this fails.
    if (access->getIntValue(*fileData, "resourceType", -1) != 0)
        return false;

    sound::SimpleAudioEngine* audio = sound::SimpleAudioEngine::getInstance();
    if (className == "ENBackgroundAudio")
    {
        audio->preloadBackgroundMusic(fullPath);
        _filePath = fullPath;
        // "loop" sits on the component object itself, not inside "fileData"; missing or 0 plays
        // the music once.
        _loop = access->getIntValue(*static_cast<const rapidjson::Value*>(json), "loop", 0) != 0;
        audio->playBackgroundMusic(fullPath, _loop);
        return true;
    }
    if (className == "ENComAudio")
    {
        audio->preloadEffect(fullPath);
        _filePath = fullPath;
        _loop = false;
        return true;
    }
    // Another class name leaves the stored path and loop flag as they were.
    return false;
}

} // namespace editor
