#pragma once

#include "scene/Node.h"

// A floating "+amount" with an optional icon that pops up, rises, fades and removes itself
// 2.5 s after it was made.
class ExperienceDrop : public engine::Node
{
public:
    static constexpr int kNoIcon = 0;
    static constexpr int kStarIcon = 1;
    static constexpr int kInfluenceIcon = 2;
    static constexpr float kLifetime = 2.5f;

    // Autoreleased; null without the texts' fonts. An unknown icon kind shows no icon.
    static ExperienceDrop* create(int amount, int iconKind);

    int GetAmount() const { return miAmount; }
    // The text and the icon's holder.
    engine::Node* GetContainer() const { return mpContainer; }
    // The "+amount", drawn as a label of the drops' style draws it, from a picture shared by
    // every drop of the same text.
    engine::Node* GetText() const { return mpText; }

private:
    ExperienceDrop() = default;
    bool init(int amount, int iconKind);
    using engine::Node::init;

    int miAmount = 0;
    engine::Node* mpContainer = nullptr; // child
    engine::Node* mpText = nullptr;      // child of the container
};
