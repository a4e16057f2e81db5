#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

// The value as JSON text: compact, or indented by 4 spaces per level when `pretty`. The text's
// length in bytes goes to `outLength` when one is given.
std::string JsonToString(const rapidjson::Value& value, std::size_t* outLength = nullptr, bool pretty = false);

// Reads JSON from a save or a file without recursion, so that deep nesting in a damaged or edited
// entry cannot exhaust the stack. The text ends at its first NUL, or after `length` bytes.
void ParseJsonText(rapidjson::Document& document, const std::string& text);
void ParseJsonText(rapidjson::Document& document, const char* text, std::size_t length);
