#pragma once

#include "scene/Node.h"

#include <rapidjson/document.h>

#include <string>

class MRWParticle;

// A barrier that blocks a spot of the kingdom map, drawn from one element of the land file: a
// sprite frame, or an animation under "Animations/" when its name holds ".sam".
class LandBarrier : public engine::Node
{
public:
    // Autoreleased; stops the program on an element without an integer "id" or a string
    // "imageName".
    static LandBarrier* create(const rapidjson::Value& element);

    int miId = -1;
    std::string msImageName;
    engine::Node* mpGraphic = nullptr;    // a sprite or an animation, sized like the barrier
    MRWParticle* mpParticle = nullptr;    // over the picture's centre; none without its file

protected:
    LandBarrier() = default;
    void loadFromJson(const rapidjson::Value& element);
};
