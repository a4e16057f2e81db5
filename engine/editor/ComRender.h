#pragma once

#include "scene/Component.h"

namespace engine {
class Node;
}

namespace editor {

// A scene component that shows one node built from a file (a sprite, a tile map, a particle
// system, an armature or a UI layout) as a child of its owner while the owner is entered.
class ComRender : public engine::Component
{
public:
    // Autoreleased; null when init fails.
    static ComRender* create();

    ~ComRender() override;

    void onEnter() override;
    // Removes the node from the owner with clean-up; the component keeps it.
    void onExit() override;
    bool serialize(void* json) override;

    virtual engine::Node* getNode() const { return _render; }
    // Retains the new node and releases the old one.
    virtual void setNode(engine::Node* node);

private:
    ComRender();

    engine::Node* _render = nullptr; // retained
};

} // namespace editor
