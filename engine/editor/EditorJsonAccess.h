#pragma once

#include <rapidjson/document.h>

namespace editor {

// Typed reads of editor-exported JSON with defaults. An absent member reads as the shared null
// value; a member of another kind than the getter expects gives the default too, and an index
// outside an array (or into something that is no array) gives the null value, so no content can
// trip rapidjson's own assertions.
class EditorJsonAccess
{
public:
    static EditorJsonAccess* getInstance();

    const rapidjson::Value& getSubValue(const rapidjson::Value& root, const char* key) const;
    const rapidjson::Value& getSubValue(const rapidjson::Value& root, const char* key, int index) const;
    const rapidjson::Value& getArrayElement(const rapidjson::Value& array, int index) const;
    const rapidjson::Value& getValueFromArray(const rapidjson::Value& root, const char* key, int index) const;

    int getIntValue(const rapidjson::Value& root, const char* key, int def = 0) const;
    float getFloatValue(const rapidjson::Value& root, const char* key, float def = 0.0f) const;
    bool getBoolValue(const rapidjson::Value& root, const char* key, bool def = false) const;
    const char* getStringValue(const rapidjson::Value& root, const char* key, const char* def = nullptr) const;
    int getArrayCount(const rapidjson::Value& root, const char* key, int def = 0) const;

    float getFloatFromArray(const rapidjson::Value& root, const char* key, int index, float def = 0.0f) const;
    const char* getStringFromArray(const rapidjson::Value& root, const char* key, int index,
                                   const char* def = nullptr) const;

    bool isPresent(const rapidjson::Value& value) const;
    bool isPresent(const rapidjson::Value& root, const char* key) const;
    bool isPresent(const rapidjson::Value& array, int index) const;

    // The value every failed lookup yields.
    static const rapidjson::Value& nullValue();

private:
    EditorJsonAccess() = default;

    // The member itself, or null when the root is no object or has no such key.
    static const rapidjson::Value* findMember(const rapidjson::Value& root, const char* key);
};

} // namespace editor
