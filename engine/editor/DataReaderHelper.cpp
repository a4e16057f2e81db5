/*
 * Reads armature files in XML or JSON into armature, animation and texture records and hands each
 * to the armature data manager. loadFile picks the format by extension and makes a FileReadState
 * that carries the version, content scale and base path down through the nested readers. Each
 * reader of a record returns an object with its creation reference, which the caller passes on and
 * then releases. Armatures are read before animations, which depend on what the armatures set. XML
 * files and old JSON versions need extra work: frame starts are summed from lengths and skews are
 * unwrapped.
 */
#include "editor/DataReaderHelper.h"

#include "data/FileUtils.h"
#include "editor/AnimationData.h"
#include "editor/ArmatureData.h"
#include "editor/ArmatureDataManager.h"
#include "editor/ArmatureDisplayData.h"
#include "editor/ArmatureTransformMath.h"
#include "editor/ContourData.h"
#include "editor/EditorJsonAccess.h"
#include "editor/FrameCount.h"
#include "editor/FrameData.h"
#include "editor/MovementBoneData.h"
#include "editor/MovementData.h"
#include "editor/ParticleDisplayData.h"
#include "editor/SpriteDisplayData.h"
#include "editor/TextureData.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstring>
#include <unordered_map>

using tinyxml2::XMLElement;

namespace editor {

namespace {

DataReaderHelper* s_sharedDataReaderHelper = nullptr;

constexpr float PI = static_cast<float>(M_PI);
constexpr float TWO_PI = 6.2831855f;
constexpr float DEGREES_TO_RADIANS = 0.017453292f;

// Versions from which the formats changed.
constexpr float XML_VERSION_ENGINE_NAMES = 2.0f;
// Below 0.3 a frame carries its length in "dr"; from 0.3 on it carries its start in "fi".
constexpr float JSON_VERSION_FRAME_INDEXES = 0.3f;
constexpr float JSON_VERSION_UNWRAPPED_SKEWS = 1.0f;
constexpr float JSON_VERSION_COLOR_OBJECT = 1.1f;

// The query writes to value just when the attribute exists and is a number, so otherwise the
// caller's default comes back.
float floatAttribute(const XMLElement* element, const char* name, float value)
{
    element->QueryFloatAttribute(name, &value);
    return value;
}

int intAttribute(const XMLElement* element, const char* name, int value)
{
    element->QueryIntAttribute(name, &value);
    return value;
}

void copyAttribute(const XMLElement* element, const char* name, std::string* text)
{
    if (const char* value = element->Attribute(name))
        *text = value;
}

// "NaN" means no easing; the editor's 2 is the engine's sine in-out (3).
void readXmlTweenEasing(const XMLElement* element, int* easing)
{
    const char* text = element->Attribute("twE");
    // Without the attribute the easing keeps its earlier value; text that is neither "NaN" nor a
    // number does the same further down.
    if (text == nullptr)
        return;
    if (std::strcmp(text, "NaN") == 0)
    {
        *easing = 0;
        return;
    }
    int value = 0;
    if (element->QueryIntAttribute("twE", &value) == tinyxml2::XML_SUCCESS)
        *easing = value == 2 ? 3 : value;
}

// Maps the file's blend mode number to source and destination factors. Unlisted modes get the
// premultiplied-alpha pair from the default case; a frame without a mode does not land there,
// since readFrame passes 0 for it.
engine::BlendFunc blendFuncOfMode(int mode)
{
    switch (mode)
    {
    case 0:
        return {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    case 3:
        return {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA};
    case 5:
        return {GL_ONE, GL_ONE_MINUS_SRC_COLOR};
    case 8:
        return {GL_SRC_ALPHA, GL_ONE};
    default:
        return {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    }
}

// Files of version 2.0 on name the engine's coordinates apart from the editor's.
const char* xmlName(const FileReadState& state, const char* engineName, const char* name)
{
    // The version comes from the root element and must be in the state before the first coordinate
    // is read. At 2.0 or above "engine_x" is looked up, below it "x".
    return state.xmlVersion >= XML_VERSION_ENGINE_NAMES ? engineName : name;
}

// The editor's y axis points down and its kY turns the other way.
void readXmlPositionAndSkews(const XMLElement* element, const FileReadState& state, BaseData* node)
{
    node->x = floatAttribute(element, xmlName(state, "engine_x", "x"), node->x);
    // Two negations keep the default intact: with no attribute, a y of 5 goes in as -5 and comes
    // out as 5, while a file value of 12 becomes -12.
    node->y = -floatAttribute(element, xmlName(state, "engine_y", "y"), -node->y);
    // Skews fall back to 0, not to the node's present value. They are stored in radians: a kX of
    // 90 gives about 1.571 and a kY of 90 about -1.571.
    node->skewX = floatAttribute(element, "kX", 0.0f) * DEGREES_TO_RADIANS;
    node->skewY = floatAttribute(element, "kY", 0.0f) * -DEGREES_TO_RADIANS;
}

// Each channel is 2.55 times its percentage plus its offset.
void readXmlColorTransform(const XMLElement* colorXml, BaseData* node)
{
    const auto channel = [colorXml](const char* offset, const char* multiplier) {
        // A missing offset counts as 100 and a missing percentage as 0. With a percentage of 50
        // and an offset of 10 the sum is 137.5, and the cast drops the fraction to leave 137.
        const int plain = intAttribute(colorXml, offset, 100);
        const int percent = intAttribute(colorXml, multiplier, 0);
        return static_cast<int>(2.55 * percent + plain);
    };
    node->a = channel("a", "aM");
    node->r = channel("r", "rM");
    node->g = channel("g", "gM");
    node->b = channel("b", "bM");
    node->isUseColorInfo = true;
}

// A turn of more than half a circle between two key frames is taken the short way, by moving the
// earlier frame a full turn; walking backwards carries the correction to the frames before it.
void unwrapSkews(MovementBoneData* bone)
{
    // With three frames i takes the values 2 and 1, so each pair is visited once from the end.
    // Lists of zero or one frame end the loop at its first test, before i - 1 could wrap.
    for (std::size_t i = bone->frameList.size(); i-- > 1;)
    {
        FrameData* earlier = bone->frameList.at(i - 1);
        const FrameData* later = bone->frameList.at(i);

        const float skewXDifference = later->skewX - earlier->skewX;
        // With 3.0 in the earlier frame and -3.0 in the later one the difference is -6.0, so the
        // earlier becomes about -3.283 and the remaining turn is about 0.283. One full turn is the
        // most that is added per pair.
        if (skewXDifference < -PI || skewXDifference > PI)
            earlier->skewX += skewXDifference < 0 ? -TWO_PI : TWO_PI;

        const float skewYDifference = later->skewY - earlier->skewY;
        if (skewYDifference < -PI || skewYDifference > PI)
            earlier->skewY += skewYDifference < 0 ? -TWO_PI : TWO_PI;
    }
}

// Older files end each bone with a copy of its last key frame at the bone's end.
void addClosingFrame(MovementBoneData* bone)
{
    if (bone->frameList.empty())
        return;
    auto* frame = new FrameData();
    frame->copy(bone->frameList.back());
    // The copy brings the last key frame's own start with it, so the index has to be set after
    // copying. Frames of 10 and 5 start at 0 and 10, and the closing frame lands at 15.
    frame->frameID = holdFrameCount(bone->duration);
    bone->addFrameData(frame);
    frame->release();
}

const EditorJsonAccess& json()
{
    return *EditorJsonAccess::getInstance();
}

void copyString(const rapidjson::Value& object, const char* key, std::string* text)
{
    if (const char* value = json().getStringValue(object, key, nullptr))
        *text = value;
}

} // namespace

DataReaderHelper* DataReaderHelper::getInstance()
{
    if (s_sharedDataReaderHelper == nullptr)
        s_sharedDataReaderHelper = new DataReaderHelper();
    return s_sharedDataReaderHelper;
}

DataReaderHelper::~DataReaderHelper()
{
    // Guards the shared pointer when the object going away is not the one it points to.
    if (s_sharedDataReaderHelper == this)
        s_sharedDataReaderHelper = nullptr;
}

void DataReaderHelper::loadFile(const std::string& path)
{
    for (const std::string& loaded : _loadedConfigFiles)
        if (loaded == path)
            return;
    // The path is recorded before the extension is checked or the file read, so a file that fails
    // is not tried again until forgetFile drops its path.
    _loadedConfigFiles.push_back(path);

    FileReadState state;
    state.filename = path;
    const std::size_t slash = path.rfind('/');
    // The slash stays on, so names can be appended directly: "res/hero.json" gives "res/". A bare
    // file name gives an empty base.
    state.baseFilePath = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::size_t dot = path.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);

    const bool isXml = extension == ".xml";
    const bool isJson = extension == ".json" || extension == ".ExportJson";
    if (!isXml && !isJson)
        return;

    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string text = files->getStringFromFile(files->fullPathForFilename(path));
    if (isXml)
        readXmlText(text, &state);
    else
        readJsonText(text, &state);
}

void DataReaderHelper::forgetFile(const std::string& path)
{
    for (auto it = _loadedConfigFiles.rbegin(); it != _loadedConfigFiles.rend(); ++it)
    {
        if (*it == path)
        {
            // A reverse iterator's base() is one element further on in forward order, so stepping
            // once first yields the forward iterator to the match itself, which erase needs. The
            // search runs from the end and removes one entry.
            _loadedConfigFiles.erase(std::next(it).base());
            return;
        }
    }
}

void DataReaderHelper::registerArmature(ArmatureData* data, const std::string& configFilePath,
                                        FileReadState* state)
{
    // The lock is created open and taken when the state belongs to an asynchronous request; a
    // synchronous read adds its record without locking.
    std::unique_lock<std::mutex> lock(_addDataMutex, std::defer_lock);
    if (state->asyncRequest != nullptr)
        lock.lock();
    ArmatureDataManager::getInstance()->addArmatureData(data->name, data, configFilePath);
    // Ends the reader's creation reference. This relies on the manager holding its own by then,
    // and the caller must not use data after this call.
    data->release();
}

void DataReaderHelper::registerAnimation(AnimationData* data, const std::string& configFilePath,
                                         FileReadState* state)
{
    std::unique_lock<std::mutex> lock(_addDataMutex, std::defer_lock);
    if (state->asyncRequest != nullptr)
        lock.lock();
    ArmatureDataManager::getInstance()->addAnimationData(data->name, data, configFilePath);
    data->release();
}

void DataReaderHelper::registerTexture(TextureData* data, const std::string& configFilePath,
                                       FileReadState* state)
{
    std::unique_lock<std::mutex> lock(_addDataMutex, std::defer_lock);
    if (state->asyncRequest != nullptr)
        lock.lock();
    ArmatureDataManager::getInstance()->addTextureData(data->name, data, configFilePath);
    data->release();
}

// --- XML ---------------------------------------------------------------------------------------

void DataReaderHelper::readXmlText(const std::string& text, FileReadState* state)
{
    // The elements passed to the readers belong to this document and die with it, so the readers
    // copy strings out instead of keeping pointers. Text that fails to parse registers nothing.
    tinyxml2::XMLDocument document;
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return;
    const XMLElement* root = document.RootElement();
    if (root == nullptr)
        return;
    // Has to come before the records, whose coordinate names depend on it. Without the attribute
    // the state's starting value stays.
    root->QueryFloatAttribute("version", &state->xmlVersion);

    // Armatures are registered first because readAnimation looks up the armature of the same name
    // to find each bone's parent.
    if (const XMLElement* armatures = root->FirstChildElement("armatures"))
        for (const XMLElement* armatureXml = armatures->FirstChildElement("armature");
             armatureXml != nullptr; armatureXml = armatureXml->NextSiblingElement("armature"))
            registerArmature(readArmature(armatureXml, state), state->filename, state);

    if (const XMLElement* animations = root->FirstChildElement("animations"))
        for (const XMLElement* animationXml = animations->FirstChildElement("animation");
             animationXml != nullptr; animationXml = animationXml->NextSiblingElement("animation"))
            registerAnimation(readAnimation(animationXml, state), state->filename, state);

    if (const XMLElement* atlas = root->FirstChildElement("TextureAtlas"))
        for (const XMLElement* textureXml = atlas->FirstChildElement("SubTexture");
             textureXml != nullptr; textureXml = textureXml->NextSiblingElement("SubTexture"))
            registerTexture(readTexture(textureXml, state), state->filename, state);
}

ArmatureData* DataReaderHelper::readArmature(const XMLElement* armatureXml, FileReadState* state)
{
    auto* armature = new ArmatureData();
    armature->init();
    copyAttribute(armatureXml, "name", &armature->name);
    for (const XMLElement* boneXml = armatureXml->FirstChildElement("b"); boneXml != nullptr;
         boneXml = boneXml->NextSiblingElement("b"))
    {
        BoneData* bone = readBone(boneXml, state);
        // Adding a bone takes a reference, after which the one from new is dropped. The same add
        // and release pair recurs for displays, movements, frames and contours.
        armature->addBoneData(bone);
        bone->release();
    }
    return armature;
}

BoneData* DataReaderHelper::readBone(const XMLElement* boneXml, FileReadState* state)
{
    auto* bone = new BoneData();
    bone->init();
    copyAttribute(boneXml, "name", &bone->name);
    copyAttribute(boneXml, "parent", &bone->parentName);
    bone->zOrder = intAttribute(boneXml, "z", bone->zOrder);
    for (const XMLElement* displayXml = boneXml->FirstChildElement("d"); displayXml != nullptr;
         displayXml = displayXml->NextSiblingElement("d"))
    {
        DisplayData* display = readBoneDisplay(displayXml, state);
        bone->addDisplayData(display);
        display->release();
    }
    return bone;
}

DisplayData* DataReaderHelper::readBoneDisplay(const XMLElement* displayXml, FileReadState* state)
{
    int isArmature = 0;
    DisplayData* display = nullptr;
    if (displayXml->QueryIntAttribute("isArmature", &isArmature) == tinyxml2::XML_SUCCESS &&
        isArmature != 0)
        display = new ArmatureDisplayData();
    else
        display = new SpriteDisplayData();
    copyAttribute(displayXml, "name", &display->displayName);
    return display;
}

AnimationData* DataReaderHelper::readAnimation(const XMLElement* animationXml, FileReadState* state)
{
    auto* animation = new AnimationData();
    copyAttribute(animationXml, "name", &animation->name);
    // Null when no armature of this name is registered; the movements are then read without parent
    // bones.
    ArmatureData* armature = ArmatureDataManager::getInstance()->getArmatureData(animation->name);
    for (const XMLElement* movementXml = animationXml->FirstChildElement("mov");
         movementXml != nullptr; movementXml = movementXml->NextSiblingElement("mov"))
    {
        MovementData* movement = readMovement(movementXml, armature, state);
        animation->addMovement(movement);
        movement->release();
    }
    return animation;
}

MovementData* DataReaderHelper::readMovement(const XMLElement* movementXml, ArmatureData* armature,
                                             FileReadState* state)
{
    auto* movement = new MovementData();
    copyAttribute(movementXml, "name", &movement->name);
    movement->duration = holdFrameCount(intAttribute(movementXml, "dr", movement->duration));
    movement->durationTo = holdFrameCount(intAttribute(movementXml, "to", movement->durationTo));
    movement->durationTween = holdFrameCount(intAttribute(movementXml, "drTW", movement->durationTween));
    int loop = 0;
    if (movementXml->QueryIntAttribute("lp", &loop) == tinyxml2::XML_SUCCESS)
        movement->loop = loop != 0;
    readXmlTweenEasing(movementXml, &movement->tweenEasing);

    // Each bone's frames are read against its parent's: the first bone element of each name.
    std::unordered_map<std::string, const XMLElement*> boneElements;
    // emplace keeps the entry already there, so of several elements with one name the first wins,
    // matching the loop below, which reads a bone name once.
    for (const XMLElement* candidate = movementXml->FirstChildElement("b"); candidate != nullptr;
         candidate = candidate->NextSiblingElement("b"))
        if (const char* candidateName = candidate->Attribute("name"))
            boneElements.emplace(candidateName, candidate);

    const XMLElement* boneXml = movementXml->FirstChildElement("b");
    while (boneXml != nullptr)
    {
        std::string boneName;
        copyAttribute(boneXml, "name", &boneName);
        if (movement->getMovementBoneData(boneName) != nullptr)
        {
            boneXml = boneXml->NextSiblingElement();
            continue;
        }

        // Without an armature or bone record the frames are read as the file gives them.
        BoneData* boneData = armature != nullptr ? armature->getBoneData(boneName) : nullptr;
        // Stays null for a root bone, an unknown bone or a parent with no element in this
        // movement, and the frames then keep the coordinates of the file.
        const XMLElement* parentXml = nullptr;
        if (boneData != nullptr && !boneData->parentName.empty())
        {
            const auto parent = boneElements.find(boneData->parentName);
            if (parent != boneElements.end())
                parentXml = parent->second;
        }

        MovementBoneData* movementBone = readMovementBone(boneXml, parentXml, boneData, state);
        movement->addMovementBoneData(movementBone);
        movementBone->release();
        boneXml = boneXml->NextSiblingElement("b");
    }
    return movement;
}

MovementBoneData* DataReaderHelper::readMovementBone(const XMLElement* boneXml,
                                                     const XMLElement* parentXml,
                                                     BoneData* boneData, FileReadState* state)
{
    auto* movementBone = new MovementBoneData();
    movementBone->init();
    movementBone->scale = floatAttribute(boneXml, "sc", movementBone->scale);
    float delay = 0.0f;
    // A positive delay is stored one lower, so 1 becomes 0 and 1.5 becomes 0.5, while 0 and
    // negative values go in unchanged. Without the attribute the default stays.
    if (boneXml->QueryFloatAttribute("dl", &delay) == tinyxml2::XML_SUCCESS)
        movementBone->delay = delay > 0.0f ? delay - 1.0f : delay;
    copyAttribute(boneXml, "name", &movementBone->name);

    std::vector<const XMLElement*> parentFrames;
    if (parentXml != nullptr)
        for (const XMLElement* frameXml = parentXml->FirstChildElement("f"); frameXml != nullptr;
             frameXml = frameXml->NextSiblingElement("f"))
            parentFrames.push_back(frameXml);

    // The parent frame search resumes where it stopped: frames only move forward in time.
    std::size_t parentIndex = 0;
    // total is the start of the current frame and parentStart the start of the parent frame at
    // parentIndex, both counted in frames from the beginning of the movement. Neither is set back
    // within a bone.
    int parentStart = 0;
    int total = 0;
    for (const XMLElement* frameXml = boneXml->FirstChildElement("f"); frameXml != nullptr;
         frameXml = frameXml->NextSiblingElement("f"))
    {
        const XMLElement* parentFrameXml = nullptr;
        if (!parentFrames.empty())
        {
            for (;;)
            {
                // With parent lengths of 5 and 10, a frame starting at 0 falls into the first
                // parent frame. One starting at 7 lies beyond it, so parentStart moves to 5 and
                // the index to 1, and 7 is inside the span from 5 up to, but not including, 15.
                const int parentDuration =
                    holdFrameCount(intAttribute(parentFrames[parentIndex], "dr", 1));
                if (total >= parentStart && total < parentStart + parentDuration)
                    break;
                // The last parent frame also serves frames that start after its end; this test
                // keeps the index in range and ends the loop.
                if (parentIndex + 1 == parentFrames.size())
                    break;
                parentStart = holdFrameCount(static_cast<double>(parentStart) + parentDuration);
                ++parentIndex;
            }
            parentFrameXml = parentFrames[parentIndex];
        }

        FrameData* frame = readFrame(frameXml, parentFrameXml, boneData, state);
        // A frame starts where the ones before it end, so total is stored first and then moved on
        // by this frame's length. The bone's duration follows the running total and ends at the
        // end of the last frame.
        frame->frameID = total;
        total = holdFrameCount(static_cast<double>(total) + frame->duration);
        movementBone->duration = static_cast<float>(total);
        movementBone->addFrameData(frame);
        frame->release();
    }

    unwrapSkews(movementBone);
    addClosingFrame(movementBone);
    return movementBone;
}

FrameData* DataReaderHelper::readFrame(const XMLElement* frameXml,
                                       const XMLElement* parentFrameXml, BoneData* boneData,
                                       FileReadState* state)
{
    auto* frame = new FrameData();
    copyAttribute(frameXml, "mov", &frame->strMovement);
    copyAttribute(frameXml, "evt", &frame->strEvent);
    copyAttribute(frameXml, "sd", &frame->soundName);
    copyAttribute(frameXml, "sdE", &frame->soundEffectName);
    frameXml->QueryBoolAttribute("tweenFrame", &frame->isTween);

    readXmlPositionAndSkews(frameXml, *state, frame);
    frame->scaleX = floatAttribute(frameXml, "cX", frame->scaleX);
    frame->scaleY = floatAttribute(frameXml, "cY", frame->scaleY);
    frame->duration = holdFrameCount(intAttribute(frameXml, "dr", frame->duration));
    frame->displayIndex = intAttribute(frameXml, "dI", frame->displayIndex);
    frame->zOrder = intAttribute(frameXml, "z", frame->zOrder);
    frame->extraTurns = floatAttribute(frameXml, "twR", frame->extraTurns);
    frame->blendFunc = blendFuncOfMode(intAttribute(frameXml, "bd", 0));

    if (const XMLElement* colorXml = frameXml->FirstChildElement("colorTransform"))
        readXmlColorTransform(colorXml, frame);

    readXmlTweenEasing(frameXml, &frame->tweenEasing);

    // Old files give frames in the armature's space; the engine wants them under the parent bone.
    if (parentFrameXml != nullptr)
    {
        // Only position and skews are read from the parent, so its scale stays at the BaseData
        // default when the frame is converted.
        BaseData parent;
        readXmlPositionAndSkews(parentFrameXml, *state, &parent);
        // Works on the frame in place, so the frame's own position and skews must have been read
        // by then.
        ArmatureTransformMath::relativeToParent(frame, parent);
    }
    return frame;
}

TextureData* DataReaderHelper::readTexture(const XMLElement* textureXml, FileReadState* state)
{
    auto* texture = new TextureData();
    texture->init();
    copyAttribute(textureXml, "name", &texture->name);

    // Pivots are stored as fractions of the size. A pX of 20 with a width of 80 gives 0.25; y is
    // measured from the other edge, so a pY of 30 with a height of 100 gives 0.7.
    const float pivotX = floatAttribute(textureXml, xmlName(*state, "engine_pX", "pX"), 0.0f);
    const float pivotY = floatAttribute(textureXml, xmlName(*state, "engine_pY", "pY"), 0.0f);
    const float width = floatAttribute(textureXml, "width", 0.0f);
    const float height = floatAttribute(textureXml, "height", 0.0f);
    // A sub-image without a size keeps the centre pivot.
    if (width != 0.0f)
        texture->pivotX = pivotX / width;
    if (height != 0.0f)
        texture->pivotY = (height - pivotY) / height;

    for (const XMLElement* contourXml = textureXml->FirstChildElement("con"); contourXml != nullptr;
         contourXml = contourXml->NextSiblingElement("con"))
    {
        ContourData* contour = readContour(contourXml, state);
        texture->addContourData(contour);
        contour->release();
    }
    return texture;
}

ContourData* DataReaderHelper::readContour(const XMLElement* contourXml, FileReadState* state)
{
    auto* contour = new ContourData();
    contour->init();
    // The vertices keep the order of the file and have y negated to point up.
    for (const XMLElement* vertexXml = contourXml->FirstChildElement("con_vt"); vertexXml != nullptr;
         vertexXml = vertexXml->NextSiblingElement("con_vt"))
        contour->addVertex(engine::Vec2(floatAttribute(vertexXml, "x", 0.0f),
                                        -floatAttribute(vertexXml, "y", 0.0f)));
    return contour;
}

// --- JSON --------------------------------------------------------------------------------------

void DataReaderHelper::readJsonText(const std::string& text, FileReadState* state)
{
    rapidjson::Document document;
    // The iterative parser does not recurse, so deeply nested text does not use up the call stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError())
        return;

    // Positions are multiplied by this as they are read, so it has to be set before the first
    // record; missing means 1.
    state->contentScale = json().getFloatValue(document, "content_scale", 1.0f);

    // readArmature stores the armature's version in the state, and the animation readers choose
    // their format by it. With several armatures, the version of the last one read applies to the
    // animations.
    const int armatureCount = json().getArrayCount(document, "armature_data", 0);
    for (int i = 0; i < armatureCount; ++i)
        registerArmature(readArmature(json().getSubValue(document, "armature_data", i), state), "",
                         state);

    const int animationCount = json().getArrayCount(document, "animation_data", 0);
    for (int i = 0; i < animationCount; ++i)
        registerAnimation(readAnimation(json().getSubValue(document, "animation_data", i), state),
                          "", state);

    const int textureCount = json().getArrayCount(document, "texture_data", 0);
    for (int i = 0; i < textureCount; ++i)
        registerTexture(readTexture(json().getSubValue(document, "texture_data", i), state), "",
                        state);

    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    const bool autoLoad = state->asyncRequest != nullptr ? state->asyncRequest->autoLoadSpriteFile
                                                         : manager->isAutoLoadSpriteFile();
    if (!autoLoad)
        return;

    const int sheetCount = json().getArrayCount(document, "config_file_path", 0);
    for (int i = 0; i < sheetCount; ++i)
    {
        const char* sheet = json().getStringFromArray(document, "config_file_path", i, nullptr);
        // The first entry that is not a string ends the list, even when others follow.
        if (sheet == nullptr)
            break;
        // A listed "hero0.plist" becomes the stem "hero0", from which both the sheet and the
        // texture name are made.
        std::string stem = sheet;
        const std::size_t dot = stem.rfind('.');
        if (dot != std::string::npos)
            stem.erase(dot);

        // For an asynchronous request the stems just wait in the state's queue; a direct load adds
        // the frames from the .plist and .png in the file's directory at once.
        if (state->asyncRequest != nullptr)
            state->sheetPathQueue.push(stem);
        else
            manager->addSpriteFrameFromFile(state->baseFilePath + stem + ".plist",
                                            state->baseFilePath + stem + ".png", "");
    }
}

ArmatureData* DataReaderHelper::readArmature(const rapidjson::Value& armatureJson,
                                             FileReadState* state)
{
    auto* armature = new ArmatureData();
    armature->init();
    copyString(armatureJson, "name", &armature->name);
    // A file without a version counts as 0.1, below each of the JSON thresholds, so it takes the
    // old path for colours, frame lengths and skews.
    armature->dataVersion = json().getFloatValue(armatureJson, "version", 0.1f);
    // Set before the bones, because readTransform looks at it to find their colour.
    state->jsonVersion = armature->dataVersion;

    const int boneCount = json().getArrayCount(armatureJson, "bone_data", 0);
    for (int i = 0; i < boneCount; ++i)
    {
        BoneData* bone = readBone(json().getSubValue(armatureJson, "bone_data", i), state);
        armature->addBoneData(bone);
        bone->release();
    }
    return armature;
}

BoneData* DataReaderHelper::readBone(const rapidjson::Value& boneJson, FileReadState* state)
{
    auto* bone = new BoneData();
    bone->init();
    readTransform(boneJson, bone, state);
    copyString(boneJson, "name", &bone->name);
    copyString(boneJson, "parent", &bone->parentName);

    const int displayCount = json().getArrayCount(boneJson, "display_data", 0);
    for (int i = 0; i < displayCount; ++i)
    {
        DisplayData* display = readBoneDisplay(json().getSubValue(boneJson, "display_data", i), state);
        bone->addDisplayData(display);
        display->release();
    }
    return bone;
}

DisplayData* DataReaderHelper::readBoneDisplay(const rapidjson::Value& displayJson,
                                               FileReadState* state)
{
    const int displayType = json().getIntValue(displayJson, "displayType", DISPLAY_SPRITE);
    DisplayData* display = nullptr;
    switch (displayType)
    {
    case DISPLAY_PARTICLE:
    {
        display = new ParticleDisplayData();
        const char* plist = json().getStringValue(displayJson, "plist", nullptr);
        if (plist != nullptr)
        {
            // The plist name is relative to a base directory, which an asynchronous request
            // supplies itself and a direct load takes from the path of the data file.
            const std::string& base = state->asyncRequest != nullptr
                                          ? state->asyncRequest->baseFilePath
                                          : state->baseFilePath;
            display->displayName = base + plist;
        }
        break;
    }
    case DISPLAY_ARMATURE:
        display = new ArmatureDisplayData();
        copyString(displayJson, "name", &display->displayName);
        break;
    default:
    {
        auto* sprite = new SpriteDisplayData();
        display = sprite;
        // A type that is not known here still gets a sprite record, but without name or skin; its
        // number is kept below.
        if (displayType != DISPLAY_SPRITE)
            break;
        copyString(displayJson, "name", &sprite->displayName);
        const rapidjson::Value& skins = json().getSubValue(displayJson, "skin_data");
        // Just the first skin counts. Without one skinData keeps its constructed values.
        if (json().isPresent(skins, 0))
        {
            const rapidjson::Value& skin = json().getArrayElement(skins, 0);
            BaseData& skinData = sprite->skinData;
            // The content scale applies to the position alone: x 40 at a scale of 0.5 becomes 20,
            // while scale and skew go in unchanged.
            skinData.x = json().getFloatValue(skin, "x", 0.0f) * state->contentScale;
            skinData.y = json().getFloatValue(skin, "y", 0.0f) * state->contentScale;
            skinData.scaleX = json().getFloatValue(skin, "cX", 1.0f);
            skinData.scaleY = json().getFloatValue(skin, "cY", 1.0f);
            skinData.skewX = json().getFloatValue(skin, "kX", 0.0f);
            skinData.skewY = json().getFloatValue(skin, "kY", 0.0f);
        }
        break;
    }
    }
    display->displayType = displayType;
    return display;
}

AnimationData* DataReaderHelper::readAnimation(const rapidjson::Value& animationJson,
                                               FileReadState* state)
{
    auto* animation = new AnimationData();
    copyString(animationJson, "name", &animation->name);
    const int movementCount = json().getArrayCount(animationJson, "mov_data", 0);
    for (int i = 0; i < movementCount; ++i)
    {
        // No armature is looked up here, unlike in the XML reader: JSON frames are taken as they
        // stand, without conversion to the parent bone.
        MovementData* movement = readMovement(json().getSubValue(animationJson, "mov_data", i), state);
        animation->addMovement(movement);
        movement->release();
    }
    return animation;
}

MovementData* DataReaderHelper::readMovement(const rapidjson::Value& movementJson,
                                             FileReadState* state)
{
    auto* movement = new MovementData();
    movement->loop = json().getBoolValue(movementJson, "lp", true);
    movement->durationTween = holdFrameCount(json().getIntValue(movementJson, "drTW", 0));
    movement->durationTo = holdFrameCount(json().getIntValue(movementJson, "to", 0));
    movement->duration = holdFrameCount(json().getIntValue(movementJson, "dr", 0));
    movement->scale = json().getFloatValue(movementJson, "sc", 1.0f);
    movement->tweenEasing = json().getIntValue(movementJson, "twE", 0);
    copyString(movementJson, "name", &movement->name);

    const int boneCount = json().getArrayCount(movementJson, "mov_bone_data", 0);
    for (int i = 0; i < boneCount; ++i)
    {
        MovementBoneData* movementBone =
            readMovementBone(json().getSubValue(movementJson, "mov_bone_data", i), state);
        movement->addMovementBoneData(movementBone);
        movementBone->release();
    }
    return movement;
}

MovementBoneData* DataReaderHelper::readMovementBone(const rapidjson::Value& boneJson,
                                                     FileReadState* state)
{
    auto* movementBone = new MovementBoneData();
    movementBone->init();
    movementBone->delay = json().getFloatValue(boneJson, "dl", 0.0f);
    copyString(boneJson, "name", &movementBone->name);

    // Old files give lengths, so starts and the bone's duration are summed up here; newer ones
    // give each start, which readFrame has already stored.
    const bool carriesDurations = state->jsonVersion < JSON_VERSION_FRAME_INDEXES;
    const int frameCount = json().getArrayCount(boneJson, "frame_data", 0);
    for (int i = 0; i < frameCount; ++i)
    {
        FrameData* frame = readFrame(json().getSubValue(boneJson, "frame_data", i), state);
        if (carriesDurations)
        {
            // The bone's duration so far is this frame's start, so it is read before the length is
            // added. Lengths of 4 and 6 give starts 0 and 4 and a duration of 10.
            frame->frameID = holdFrameCount(movementBone->duration);
            movementBone->duration =
                static_cast<float>(holdFrameCount(static_cast<double>(frame->frameID) + frame->duration));
        }
        movementBone->addFrameData(frame);
        frame->release();
    }

    // This test is separate from the frame-length one: a version 0.5 file has its skews unwrapped
    // but gets no closing frame.
    if (state->jsonVersion < JSON_VERSION_UNWRAPPED_SKEWS)
        unwrapSkews(movementBone);
    if (carriesDurations)
        addClosingFrame(movementBone);
    return movementBone;
}

FrameData* DataReaderHelper::readFrame(const rapidjson::Value& frameJson, FileReadState* state)
{
    auto* frame = new FrameData();
    readTransform(frameJson, frame, state);
    frame->tweenEasing = json().getIntValue(frameJson, "twE", 0);
    frame->displayIndex = json().getIntValue(frameJson, "dI", 0);
    frame->blendFunc.src = static_cast<GLenum>(json().getIntValue(frameJson, "bd_src", GL_SRC_ALPHA));
    frame->blendFunc.dst =
        static_cast<GLenum>(json().getIntValue(frameJson, "bd_dst", GL_ONE_MINUS_SRC_ALPHA));
    frame->isTween = json().getBoolValue(frameJson, "tweenFrame", true);
    copyString(frameJson, "evt", &frame->strEvent);

    // A frame takes either a length or a start from the file, never both; the other field keeps
    // its default until readMovementBone fills in the start of an old frame.
    if (state->jsonVersion < JSON_VERSION_FRAME_INDEXES)
        frame->duration = holdFrameCount(json().getIntValue(frameJson, "dr", 1));
    else
        frame->frameID = holdFrameCount(json().getIntValue(frameJson, "fi", 0));

    const int paramCount = json().getArrayCount(frameJson, "twEP", 0);
    if (paramCount > 0)
    {
        // The count is stored beside the array, which the frame owns and which has no length of
        // its own. With no parameters neither is touched, and a missing number becomes 0.
        frame->easingParamCount = paramCount;
        frame->easingParams.reset(new float[static_cast<std::size_t>(paramCount)]);
        for (int i = 0; i < paramCount; ++i)
            frame->easingParams[static_cast<std::size_t>(i)] =
                json().getFloatFromArray(frameJson, "twEP", i, 0.0f);
    }
    return frame;
}

TextureData* DataReaderHelper::readTexture(const rapidjson::Value& textureJson, FileReadState* state)
{
    auto* texture = new TextureData();
    texture->init();
    copyString(textureJson, "name", &texture->name);
    // Pivots are stored as given, with no division by the size as in the XML reader, and neither
    // size nor contour is multiplied by the content scale.
    texture->width = json().getFloatValue(textureJson, "width", 0.0f);
    texture->height = json().getFloatValue(textureJson, "height", 0.0f);
    texture->pivotX = json().getFloatValue(textureJson, "pX", 0.0f);
    texture->pivotY = json().getFloatValue(textureJson, "pY", 0.0f);

    const int contourCount = json().getArrayCount(textureJson, "contour_data", 0);
    for (int i = 0; i < contourCount; ++i)
    {
        ContourData* contour = readContour(json().getSubValue(textureJson, "contour_data", i), state);
        texture->addContourData(contour);
        contour->release();
    }
    return texture;
}

ContourData* DataReaderHelper::readContour(const rapidjson::Value& contourJson, FileReadState* state)
{
    auto* contour = new ContourData();
    contour->init();
    // The editor lists the outline the other way round.
    for (int i = json().getArrayCount(contourJson, "vertex", 0); i-- > 0;)
    {
        // With three vertices the indexes run 2, 1, 0; an empty list ends the loop at its first
        // test. y keeps its sign, where the XML reader negates it.
        const rapidjson::Value& vertex = json().getSubValue(contourJson, "vertex", i);
        contour->addVertex(engine::Vec2(json().getFloatValue(vertex, "x", 0.0f),
                                        json().getFloatValue(vertex, "y", 0.0f)));
    }
    return contour;
}

void DataReaderHelper::readTransform(const rapidjson::Value& nodeJson, BaseData* node,
                                     FileReadState* state)
{
    // Position alone is scaled; skews are stored as read, with no conversion from degrees as in
    // XML.
    node->x = json().getFloatValue(nodeJson, "x", 0.0f) * state->contentScale;
    node->y = json().getFloatValue(nodeJson, "y", 0.0f) * state->contentScale;
    node->zOrder = json().getIntValue(nodeJson, "z", 0);
    node->skewX = json().getFloatValue(nodeJson, "kX", 0.0f);
    node->skewY = json().getFloatValue(nodeJson, "kY", 0.0f);
    node->scaleX = json().getFloatValue(nodeJson, "cX", 1.0f);
    node->scaleY = json().getFloatValue(nodeJson, "cY", 1.0f);

    // Before 1.1 the colour sat in element 0, which only an array has.
    const rapidjson::Value* color = nullptr;
    // The version picks where to look: from 1.1 on the colour is an object under "color".
    if (state->jsonVersion < JSON_VERSION_COLOR_OBJECT)
    {
        if (json().isPresent(nodeJson, 0))
            color = &json().getArrayElement(nodeJson, 0);
    }
    else if (json().isPresent(nodeJson, "color"))
    {
        color = &json().getSubValue(nodeJson, "color");
    }
    // Without a colour the node keeps its constructed channels and isUseColorInfo is left alone.
    if (color == nullptr)
        return;

    node->a = json().getIntValue(*color, "a", 255);
    node->r = json().getIntValue(*color, "r", 255);
    node->g = json().getIntValue(*color, "g", 255);
    node->b = json().getIntValue(*color, "b", 255);
    node->isUseColorInfo = true;
}

} // namespace editor
