#pragma once

#include "base/Map.h"
#include "base/Ref.h"
#include "editor/MovementData.h"

#include <string>
#include <vector>

namespace editor {

// The movements of one armature.
class AnimationData : public engine::Ref
{
public:
    AnimationData() = default;
    ~AnimationData() override = default;

    // The name is appended every time, so a movement added twice is listed twice while the map
    // holds the later one; playing by index goes through movementNames.
    void addMovement(MovementData* movData)
    {
        movements.insert(movData->name, movData);
        movementNames.push_back(movData->name);
    }
    MovementData* getMovement(const std::string& movementName) const
    {
        return movements.at(movementName);
    }

    std::string name; // the armature's name
    engine::Map<std::string, MovementData*> movements;
    std::vector<std::string> movementNames;
};

} // namespace editor
