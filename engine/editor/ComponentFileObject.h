#pragma once

#include <rapidjson/document.h>

#include <string>

namespace engine {
class Component;
}

namespace editor {

// The start every scene component's read shares. `json` is the component's object in the scene
// file (a `const rapidjson::Value*`). Names the component after "name", else after "classname",
// as soon as the class name is known, and hands back the class name; null when the object is
// missing or has no class name or no "fileData", else the "fileData" value.
const rapidjson::Value* readComponentFileData(engine::Component& component, const void* json,
                                              std::string& className);

} // namespace editor
