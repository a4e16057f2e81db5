#pragma once

#include "scene/Node.h"

#include <rapidjson/document.h>

#include <string>

namespace engine {
class Sprite;
}

// A place of the kingdom map where a village or a barrier can stand, read from one element of
// the land file. It holds no game state: the land layer decides its opacity.
class LandSpot : public engine::Node
{
public:
    // Autoreleased; stops the program on an element without an integer "id" or a string
    // "imageName".
    static LandSpot* create(const rapidjson::Value& element);

    int miId = -1;
    std::string msImageName;
    engine::Sprite* mpSprite = nullptr; // the only child

protected:
    LandSpot() = default;
    void loadFromJson(const rapidjson::Value& element);
};
