#pragma once

#include "core/Ref.h"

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

private:
    engine::Node* _display = nullptr;              // retained
    DisplayData* _displayData = nullptr;           // retained
    ColliderDetector* _colliderDetector = nullptr; // retained
};

} // namespace editor
