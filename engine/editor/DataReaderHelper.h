#pragma once

#include "base/Ref.h"

#include <rapidjson/document.h>

#include <mutex>
#include <queue>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace editor {

class AnimationData;
class ArmatureData;
class BaseData;
class BoneData;
class ContourData;
class DisplayData;
class FrameData;
class MovementBoneData;
class MovementData;
class TextureData;

// What an asynchronous load would hand the readers. Nothing in this program loads asynchronously,
// so no reader ever sees one; the fields say what would take the place of the synchronous state.
struct AsyncLoadRequest
{
    std::string baseFilePath;        // in place of FileReadState::baseFilePath for particle plists
    bool autoLoadSpriteFile = false; // in place of the registry's flag
};

// The state of reading one file, made on the caller's stack.
struct FileReadState
{
    AsyncLoadRequest* asyncRequest = nullptr; // null for a synchronous load
    std::queue<std::string> sheetPathQueue;   // sheet paths without extension, asynchronous only
    float contentScale = 0.0f;                // set by the JSON reader
    std::string filename;                     // the path as the caller gave it
    std::string baseFilePath;                 // up to and including the last "/", or empty
    float xmlVersion = 0.0f;
    float jsonVersion = 0.0f; // of the last armature read
};

// Reads armature data files (".xml" of older editors, ".json" and ".ExportJson") into the
// armature data registry. Each path is read once until it is forgotten; a file that cannot be read
// counts as read. Nothing is reported to the caller: absent keys take their defaults.
class DataReaderHelper : public engine::Ref
{
public:
    static DataReaderHelper* getInstance();

    ~DataReaderHelper() override;

    void loadFile(const std::string& path);
    // Takes out the last occurrence, so that the next loadFile reads the path again.
    void forgetFile(const std::string& path);

    // XML records are registered under the file's path, JSON ones under the empty path.
    void readXmlText(const std::string& text, FileReadState* state);
    void readJsonText(const std::string& text, FileReadState* state);

private:
    DataReaderHelper() = default;

    // Every decoder returns a record with a reference count of one.
    static ArmatureData* readArmature(const tinyxml2::XMLElement* armatureXml, FileReadState* state);
    static BoneData* readBone(const tinyxml2::XMLElement* boneXml, FileReadState* state);
    static DisplayData* readBoneDisplay(const tinyxml2::XMLElement* displayXml, FileReadState* state);
    static AnimationData* readAnimation(const tinyxml2::XMLElement* animationXml, FileReadState* state);
    static MovementData* readMovement(const tinyxml2::XMLElement* movementXml, ArmatureData* armature,
                                      FileReadState* state);
    static MovementBoneData* readMovementBone(const tinyxml2::XMLElement* boneXml,
                                              const tinyxml2::XMLElement* parentXml,
                                              BoneData* boneData, FileReadState* state);
    static FrameData* readFrame(const tinyxml2::XMLElement* frameXml,
                                const tinyxml2::XMLElement* parentFrameXml, BoneData* boneData,
                                FileReadState* state);
    static TextureData* readTexture(const tinyxml2::XMLElement* textureXml, FileReadState* state);
    static ContourData* readContour(const tinyxml2::XMLElement* contourXml, FileReadState* state);

    static ArmatureData* readArmature(const rapidjson::Value& json, FileReadState* state);
    static BoneData* readBone(const rapidjson::Value& json, FileReadState* state);
    static DisplayData* readBoneDisplay(const rapidjson::Value& json, FileReadState* state);
    static AnimationData* readAnimation(const rapidjson::Value& json, FileReadState* state);
    static MovementData* readMovement(const rapidjson::Value& json, FileReadState* state);
    static MovementBoneData* readMovementBone(const rapidjson::Value& json, FileReadState* state);
    static FrameData* readFrame(const rapidjson::Value& json, FileReadState* state);
    static TextureData* readTexture(const rapidjson::Value& json, FileReadState* state);
    static ContourData* readContour(const rapidjson::Value& json, FileReadState* state);
    static void readTransform(const rapidjson::Value& json, BaseData* node, FileReadState* state);

    // Hands the record to the registry and drops the reader's reference.
    void registerArmature(ArmatureData* data, const std::string& configFilePath, FileReadState* state);
    void registerAnimation(AnimationData* data, const std::string& configFilePath, FileReadState* state);
    void registerTexture(TextureData* data, const std::string& configFilePath, FileReadState* state);

    std::vector<std::string> _loadedConfigFiles;
    // Held around registrations made for an asynchronous request.
    std::mutex _addDataMutex;
};

} // namespace editor
