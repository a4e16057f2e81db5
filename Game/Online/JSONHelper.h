#pragma once

#include "Foundation/JsonText.h"
#include "Online/ServerJson.h"
#include "base/Macros.h"

#include <string>

// Request bodies: indented by four blanks per level, the way the server has always been sent them.

// {"<enclosingObjectName>": <record>}.
template <typename Record>
std::string stringifySerializable(const std::string& enclosingObjectName, const Record& record)
{
    ENGINE_ASSERT(!enclosingObjectName.empty());
    rapidjson::Document document(rapidjson::kObjectType);
    rapidjson::Value inner(rapidjson::kObjectType);
    record.Serialize(inner, document.GetAllocator());
    document.AddMember(rapidjson::Value(enclosingObjectName.c_str(), document.GetAllocator()), inner,
                       document.GetAllocator());
    return JsonToString(document, nullptr, true);
}

// The record as the document itself.
template <typename Record>
std::string stringifySerializable(const Record& record)
{
    rapidjson::Document document(rapidjson::kObjectType);
    record.Serialize(document, document.GetAllocator());
    return JsonToString(document, nullptr, true);
}
