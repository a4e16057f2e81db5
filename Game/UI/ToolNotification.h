#pragma once

#include "scene/Node.h"

#include <string>

// The small turned panel that shows the selected tool's icon.
class ToolNotification : public engine::Node
{
public:
    static ToolNotification* create();

    bool init() override;
    void SetIcon(const std::string& frameName);
    engine::Node* GetIcon() const { return mpIcon; }

private:
    ToolNotification() = default;

    engine::Node* mpIcon = nullptr; // child
};
