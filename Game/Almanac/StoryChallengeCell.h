#pragma once

#include "scene/Node.h"

namespace engine {
class Menu;
}

class ChallengeDefinition;
class ChallengeRepresentationNode;

// One challenge as a row of the book and of the caravan's challenge band: a card with what the
// challenge counts and its progress, and its rewards beneath. Given no challenge it is an empty
// card, so that the band keeps its look.
class StoryChallengeCell : public engine::Node
{
public:
    static StoryChallengeCell* create(ChallengeDefinition* challenge, const engine::Size& size);

    ChallengeDefinition* GetChallenge() const { return mpChallenge; }
    ChallengeRepresentationNode* GetRepresentation() const { return mpRepresentation; }
    // Null until a caller adds buttons; made on first use.
    engine::Menu* GetMenu();

private:
    StoryChallengeCell() = default;
    bool init(ChallengeDefinition* challenge, const engine::Size& size);
    void AddRewards(const engine::Size& size);

    ChallengeDefinition* mpChallenge = nullptr;                // not owned
    ChallengeRepresentationNode* mpRepresentation = nullptr;   // a child
    engine::Menu* mpMenu = nullptr;                            // a child
};
