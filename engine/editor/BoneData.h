#pragma once

#include "base/Vector.h"
#include "editor/BaseData.h"
#include "editor/DisplayData.h"

#include <string>

namespace editor {

// A bone as the file gives it; the inherited fields are its own transform and colour.
class BoneData : public BaseData
{
public:
    BoneData() = default;
    ~BoneData() override = default;

    virtual bool init() { return true; }
    // Retains; a frame's display index indexes this list.
    void addDisplayData(DisplayData* displayData) { displayDataList.pushBack(displayData); }

    std::string name;
    std::string parentName; // empty for a top bone
    engine::Vector<DisplayData*> displayDataList;
};

} // namespace editor
