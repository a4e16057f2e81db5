#pragma once

#include "Tutorial/TooltipsManager.h"

#include "scene/Node.h"

#include <string>

class KVScale9Node;

// The bubble of one tooltip: a framed box with a title, an optional extra node and two texts,
// and a tail that points back at the touch. It starts invisible; Show pops it in, Hide shrinks
// it and takes it out of its parent.
class TooltipsManager::TooltipNode : public engine::Node
{
public:
    static constexpr int kMaxTextWidth = 470;

    // `node` may be null; it becomes a child of the bubble.
    static TooltipNode* create(int id, const std::string& title, const std::string& text, const std::string& text2,
                               engine::Node* node);

    void Show();
    void Hide();
    // `direction` is the side of the touch point the bubble stands on.
    void AddTail(int direction);

    int GetId() const { return miId; }
    bool IsShowing() const { return mbShowing; }
    bool IsHiding() const { return mbHiding; }
    KVScale9Node* GetBackground() const { return mpBackground; }
    engine::Node* GetTail() const { return mpTail; }

private:
    TooltipNode() = default;
    bool init(int id, const std::string& title, const std::string& text, const std::string& text2,
              engine::Node* node);

    KVScale9Node* mpBackground = nullptr;
    engine::Node* mpTail = nullptr;
    int miId = 0;
    bool mbShowing = false;
    bool mbHiding = false;
};
