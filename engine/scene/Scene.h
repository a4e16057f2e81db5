#pragma once

#include "scene/Node.h"

namespace engine {

// The root node of a screen: full-window, anchored at its centre, placed by its origin.
class Scene : public Node
{
public:
    static Scene* create();

    ~Scene() override = default;

    // "<Scene | tag = %d>".
    std::string getDescription() const override;
    Scene* getScene() override { return this; }
    // False without a director; otherwise the content size becomes the window size.
    bool init() override;

protected:
    Scene();
};

} // namespace engine
