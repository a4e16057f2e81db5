#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

// The value as JSON text: compact, or indented by 4 spaces per level when `pretty`. The text's
// length in bytes goes to `outLength` when one is given.
std::string JsonToString(const rapidjson::Value& value, std::size_t* outLength = nullptr, bool pretty = false);
