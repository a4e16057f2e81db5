#pragma once

#include "base/Map.h"
#include "base/Ref.h"
#include "editor/AnimationData.h"
#include "editor/ArmatureData.h"
#include "editor/TextureData.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace editor {

// What one configuration file brought in, so that the file can be unloaded as a whole. A name is
// listed once per registration.
struct ConfigFileRecord
{
    std::vector<std::string> plistFiles;
    std::vector<std::string> armatures;
    std::vector<std::string> animations;
    std::vector<std::string> textures;
};

// The process-wide registry of armature, animation and texture data by name. Armatures keep plain
// pointers into it: remove nothing while armatures built from it are alive. Main thread only.
class ArmatureDataManager : public engine::Ref
{
public:
    // Made on first use and never destroyed; null only when init fails.
    static ArmatureDataManager* getInstance();

    ~ArmatureDataManager() override = default;

    virtual bool init();
    // Removes every name the file registered, the frames of its sheets, and its record; the data
    // file reader then forgets the file, so it can be loaded again.
    virtual void removeArmatureFileInfo(const std::string& configFilePath);

    // A name already registered is replaced (the old record released) while the earlier file's
    // record keeps listing it: unloading that file later removes the newer data too.
    void addArmatureData(const std::string& id, ArmatureData* armatureData,
                         const std::string& configFilePath = "");
    ArmatureData* getArmatureData(const std::string& id) const;
    void removeArmatureData(const std::string& id);

    void addAnimationData(const std::string& id, AnimationData* animationData,
                          const std::string& configFilePath = "");
    AnimationData* getAnimationData(const std::string& id) const;
    void removeAnimationData(const std::string& id);

    void addTextureData(const std::string& id, TextureData* textureData,
                        const std::string& configFilePath = "");
    TextureData* getTextureData(const std::string& id) const;
    void removeTextureData(const std::string& id);

    // Loads the file now, sprite sheets included.
    void addArmatureFileInfo(const std::string& configFilePath);
    void addConfigFileRecord(const std::string& configFilePath);
    // Creates an empty record when there is none.
    ConfigFileRecord* getConfigFileRecord(const std::string& configFilePath);

    // Records the sheet for the file, then loads its frames when the image loads.
    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                const std::string& configFilePath = "");
    bool isAutoLoadSpriteFile() const { return _autoLoadSpriteFile; }

private:
    ArmatureDataManager() = default;

    engine::Map<std::string, ArmatureData*> _armatureDatas;
    engine::Map<std::string, AnimationData*> _animationDatas;
    engine::Map<std::string, TextureData*> _textureDatas;
    bool _autoLoadSpriteFile = false;
    std::unordered_map<std::string, ConfigFileRecord> _configFileRecords;
};

} // namespace editor
