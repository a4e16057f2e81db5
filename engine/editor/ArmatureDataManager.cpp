/*
 * Keeps the shared registry of armature, animation and texture data, looked up by id, and
 * remembers which config file brought in what. Loading starts at addArmatureFileInfo, which opens
 * a record for the file and hands it to DataReaderHelper. The add methods note the id in that
 * file's record as well as storing the data, and removeArmatureFileInfo reads the record back to
 * take out all the file contributed, sprite frames included.
 */
#include "editor/ArmatureDataManager.h"

#include "editor/ArmatureSpriteFrameLoader.h"
#include "editor/DataReaderHelper.h"
#include "scene/SpriteFrameCache.h"

#include <new>

namespace editor {

namespace {

ArmatureDataManager* s_sharedArmatureDataManager = nullptr;

} // namespace

ArmatureDataManager* ArmatureDataManager::getInstance()
{
    if (s_sharedArmatureDataManager != nullptr)
        return s_sharedArmatureDataManager;

    // Created on first use. If allocation or init fails the shared pointer stays null, so the
    // caller gets null and the next call tries again.
    auto* manager = new (std::nothrow) ArmatureDataManager();
    if (manager != nullptr && !manager->init())
    {
        delete manager;
        manager = nullptr;
    }
    s_sharedArmatureDataManager = manager;
    return manager;
}

bool ArmatureDataManager::init()
{
    _armatureDatas.clear();
    _animationDatas.clear();
    _textureDatas.clear();
    return true;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath)
{
    // Copied, so the loops do not depend on the map entry while data is being removed. The lookup
    // creates an empty record for an unknown path, so the pointer is not null, the loops do
    // nothing and the erase below takes the entry away again.
    const ConfigFileRecord record = *getConfigFileRecord(configFilePath);
    for (const std::string& name : record.armatures)
        removeArmatureData(name);
    for (const std::string& name : record.animations)
        removeAnimationData(name);
    for (const std::string& name : record.textures)
        removeTextureData(name);
    for (const std::string& plist : record.plistFiles)
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
    _configFileRecords.erase(configFilePath);

    DataReaderHelper::getInstance()->forgetFile(configFilePath);
}

void ArmatureDataManager::addArmatureData(const std::string& id, ArmatureData* armatureData,
                                          const std::string& configFilePath)
{
    // The id goes into the file's record too; data stored without it would not be found when the
    // file is removed.
    getConfigFileRecord(configFilePath)->armatures.push_back(id);
    _armatureDatas.insert(id, armatureData);
}

ArmatureData* ArmatureDataManager::getArmatureData(const std::string& id) const
{
    // The registry keeps its hold on the data, and the caller gets a plain pointer; whoever needs
    // it beyond the entry's removal has to retain it.
    return _armatureDatas.at(id);
}

void ArmatureDataManager::removeArmatureData(const std::string& id)
{
    // Takes the data out of the registry but leaves the id listed in its file's record.
    _armatureDatas.erase(id);
}

void ArmatureDataManager::addAnimationData(const std::string& id, AnimationData* animationData,
                                           const std::string& configFilePath)
{
    getConfigFileRecord(configFilePath)->animations.push_back(id);
    _animationDatas.insert(id, animationData);
}

AnimationData* ArmatureDataManager::getAnimationData(const std::string& id) const
{
    return _animationDatas.at(id);
}

void ArmatureDataManager::removeAnimationData(const std::string& id)
{
    _animationDatas.erase(id);
}

void ArmatureDataManager::addTextureData(const std::string& id, TextureData* textureData,
                                         const std::string& configFilePath)
{
    getConfigFileRecord(configFilePath)->textures.push_back(id);
    _textureDatas.insert(id, textureData);
}

TextureData* ArmatureDataManager::getTextureData(const std::string& id) const
{
    return _textureDatas.at(id);
}

void ArmatureDataManager::removeTextureData(const std::string& id)
{
    _textureDatas.erase(id);
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath)
{
    addConfigFileRecord(configFilePath);
    // Set ahead of loadFile so that it already holds while the file is being read.
    _autoLoadSpriteFile = true;
    DataReaderHelper::getInstance()->loadFile(configFilePath);
}

void ArmatureDataManager::addConfigFileRecord(const std::string& configFilePath)
{
    // emplace leaves an existing record as it is, so adding a file a second time does not forget
    // the ids noted the first time.
    _configFileRecords.emplace(configFilePath, ConfigFileRecord());
}

ConfigFileRecord* ArmatureDataManager::getConfigFileRecord(const std::string& configFilePath)
{
    // Creates the record when there is none, so the add methods work without addConfigFileRecord
    // having been called. The pointer leads into the map and must not be used once the entry is
    // erased.
    return &_configFileRecords[configFilePath];
}

void ArmatureDataManager::addSpriteFrameFromFile(const std::string& plistPath,
                                                 const std::string& imagePath,
                                                 const std::string& configFilePath)
{
    // The plist path is enough to undo this, because removal asks SpriteFrameCache by plist; the
    // image path is passed on but not recorded.
    getConfigFileRecord(configFilePath)->plistFiles.push_back(plistPath);
    ArmatureSpriteFrameLoader::getInstance()->addSpriteFramesFromFile(plistPath, imagePath);
}

} // namespace editor
