#pragma once

#include "math/Vec2.h"
#include "scene/Node.h"

class ChallengeDefinition;

namespace engine {
class Label;
}

// One challenge as a card line: what it counts (its icon) and its text with the progress.
class ChallengeRepresentationNode : public engine::Node
{
public:
    static ChallengeRepresentationNode* create(ChallengeDefinition* challenge, int index, bool compact, float width);

    void RefreshText();
    // (0, 0) for a challenge without an icon.
    engine::Vec2 GetIconWorldPosition() const;

    ChallengeDefinition* GetChallenge() const { return mpChallenge; }
    engine::Node* GetIcon() const { return mpIcon; }
    engine::Label* GetLabel() const { return mpLabel; }

private:
    ChallengeRepresentationNode() = default;
    bool init(ChallengeDefinition* challenge, int index, bool compact, float width);

    ChallengeDefinition* mpChallenge = nullptr; // not owned
    engine::Node* mpIcon = nullptr;             // children, released with the tree
    engine::Label* mpLabel = nullptr;
    float mfWidth = 0.0f;
    bool mbCompact = true;
};
