#pragma once

#include "scene/Component.h"

#include <rapidjson/document.h>

#include <string>

namespace editor {

// A scene component holding the values of a JSON attribute file.
class ComAttribute : public engine::Component
{
public:
    // Autoreleased; null when init fails.
    static ComAttribute* create();

    ~ComAttribute() override = default;

    bool init() override;
    // True once the file is named, whether or not it parses.
    bool serialize(void* json) override;

    // Replaces the document with the file's contents; false when the file does not parse.
    bool parse(const std::string& jsonFile);
    const rapidjson::Document& getDocument() const { return _doc; }

private:
    ComAttribute() = default;

    // Attribute files are small: chunks of 1 KiB rather than the default 64 KiB.
    rapidjson::MemoryPoolAllocator<> _allocator{1024};
    rapidjson::Document _doc{&_allocator};
};

} // namespace editor
