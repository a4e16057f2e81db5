#pragma once

#include "base/Ref.h"

namespace engine {
class Node;
}

namespace editor {

class ColliderDetector;
class DisplayData;

// One display slot of a bone: the display data, the node built from it and its colliders.
class DecorativeDisplay : public engine::Ref
{
public:
    static DecorativeDisplay* create();

    DecorativeDisplay() = default;
    ~DecorativeDisplay() override;

    virtual bool init() { return true; }
    // Each setter retains the new object and releases the old one.
    virtual void setDisplay(engine::Node* display);
    virtual engine::Node* getDisplay() const { return _display; }
    virtual void setDisplayData(DisplayData* data);
    virtual DisplayData* getDisplayData() const { return _displayData; }
    virtual void setColliderDetector(ColliderDetector* detector);
    virtual ColliderDetector* getColliderDetector() const { return _colliderDetector; }
    // Whether the display was set or made from the data already (a child armature is made when
    // first shown); a display that could not be made is not tried again.
    bool isDisplayMade() const { return _displayMade; }
    void setDisplayMade() { _displayMade = true; }

private:
    engine::Node* _display = nullptr;              // retained
    DisplayData* _displayData = nullptr;           // retained
    ColliderDetector* _colliderDetector = nullptr; // retained
    bool _displayMade = false;
};

} // namespace editor
