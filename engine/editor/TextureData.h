#pragma once

#include "base/Ref.h"
#include "base/Vector.h"
#include "editor/ContourData.h"

#include <string>

namespace editor {

// A sub-image of a texture sheet: its pivot and collision outlines.
class TextureData : public engine::Ref
{
public:
    TextureData() = default;
    ~TextureData() override = default;

    virtual bool init() { return true; }
    void addContourData(ContourData* contourData) { contourDataList.pushBack(contourData); }

    float height = 0.0f;
    float width = 0.0f;
    // Fractions of the image: 0 left or bottom, 1 right or top.
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    std::string name;
    engine::Vector<ContourData*> contourDataList;
};

} // namespace editor
