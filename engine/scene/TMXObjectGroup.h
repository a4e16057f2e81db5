#pragma once

#include "base/Ref.h"
#include "data/Variant.h"
#include "math/Vec2.h"

#include <string>

namespace engine {

// A group of free _objects of a tile map; each object is a map of its attributes.
class TMXObjectGroup : public Ref
{
public:
    static TMXObjectGroup* create();

    std::string _groupName;
    Vec2 _positionOffset; // pixels
    VariantMap _properties;
    VariantVector _objects;
};

} // namespace engine
