#pragma once

#include "renderer/CustomCommand.h"
#include "scene/Node.h"

// The demo's picture until layers and sprites exist: bands of colour cleared through the GL
// view's scissor box, in design points, so that the design resolution and the viewport show.
class DemoBackdrop : public engine::Node
{
public:
    static DemoBackdrop* create();

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, bool transformUpdated) override;

private:
    DemoBackdrop() = default;
    void drawBands();

    engine::CustomCommand _command;
};
