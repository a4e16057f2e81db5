#pragma once

// Where nodes are drawn, read from the tree, for tests that two things do not lie over each other.

#include "UI/KVButton.h"
#include "UI/KVScaleBar.h"

#include "math/Rect.h"
#include "scene/Node.h"
#include "text/Label.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace support {

// A node's box in world space, through every parent's transform.
inline engine::Rect worldBox(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// A button's drawn picture, not its touch area.
inline engine::Rect drawnBox(const KVButton* button)
{
    return worldBox(button->GetNormalBackground() != nullptr ? static_cast<const engine::Node*>(button->GetNormalBackground())
                                                             : button);
}

// The first label under `root` (itself included) showing `text`; null when none does.
inline engine::Label* findLabel(engine::Node* root, const std::string& text)
{
    if (auto* label = dynamic_cast<engine::Label*>(root); label != nullptr && label->getString() == text)
        return label;
    for (engine::Node* child : root->getChildren())
        if (engine::Label* found = findLabel(child, text))
            return found;
    return nullptr;
}

// The first button under `root`; null when there is none.
inline KVButton* findButton(engine::Node* root)
{
    if (auto* button = dynamic_cast<KVButton*>(root))
        return button;
    for (engine::Node* child : root->getChildren())
        if (KVButton* found = findButton(child))
            return found;
    return nullptr;
}

} // namespace support
