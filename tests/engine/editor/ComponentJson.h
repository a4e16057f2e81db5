#pragma once

#include "scene/Component.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

// Hands `component` its scene-file object, parsed from `text`, as a scene reader would.
inline bool readComponent(engine::Component* component, const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return component->serialize(static_cast<rapidjson::Value*>(&document));
}
