#pragma once

#include "scene/Node.h"

#include <rapidjson/document.h>

#include <string>

namespace engine {
class Sprite;
}

// A piece of road of the kingdom map, shown once the way to its spot is open. `miId` is the
// road's "obstacleId", listed by the spots the road leads to.
class LandRoad : public engine::Node
{
public:
    // Autoreleased; stops the program on an element without an integer "obstacleId" or a string
    // "imageName".
    static LandRoad* create(const rapidjson::Value& element);

    int miId = -1;
    std::string msImageName;
    engine::Sprite* mpSprite = nullptr; // the only child

protected:
    LandRoad() = default;
    void loadFromJson(const rapidjson::Value& element);
};
