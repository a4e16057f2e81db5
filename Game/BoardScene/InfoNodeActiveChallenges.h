/*
 * Declares the pager for running challenges, a node nested in VillageInventoryInfoNode. After
 * create it already shows a page or the empty notice, and from then on touches, piece lookups and
 * scheduled rebuilds change what is shown. The challenges are borrowed pointers, so they must
 * outlive their stay in the list. The getters for child nodes may return null, depending on which
 * of the two states is on display.
 */
#pragma once

#include "BoardScene/VillageInventoryInfoNode.h"

#include "math/Size.h"
#include "math/Vec2.h"
#include "scene/Node.h"

#include <cstdint>
#include <vector>

class ChallengeDefinition;
class ChallengeRepresentationNode;
class NoChallengesTextField;
class PuzzleDefinition;

namespace engine {
class ClippingNode;
class Label;
}

// The board's running challenges, one at a time; a touch slides in the next one.
class VillageInventoryInfoNode::ActiveChallengesNode : public engine::Node
{
public:
    // Lets ScheduleRebuild find and cancel its own pending action; other actions run on this node
    // need a different tag.
    static constexpr int kRebuildActionTag = 12121;
    static constexpr float kSwapSeconds = 0.25f;

    static ActiveChallengesNode* create(int kind, const engine::Size& size, int challengeId);

    // Reload true rereads the challenges from the manager; false keeps the list, so indices into
    // it stay valid.
    void Rebuild(int index, bool reload);
    void SwapChallenges();
    void ShowChallengeForPiece(const PuzzleDefinition* piece);
    // Stops at the first piece that changes the page.
    void ShowChallengeForPieces(const std::vector<const PuzzleDefinition*>& pieces);
    void RefreshChallengeText();
    void ScheduleRebuild();
    engine::Vec2 GetIconWorldPosition(std::int32_t resourceId) const;
    void HandleTouchEnded(const engine::Vec2& worldPoint);

    int GetIndex() const { return miIndex; }
    bool IsSwapping() const { return mbSwapping; }
    const std::vector<ChallengeDefinition*>& GetChallenges() const { return mvChallenges; }
    ChallengeRepresentationNode* GetShownNode() const { return mpShownNode; }
    engine::Label* GetPageLabel() const { return mpPageLabel; }
    engine::Label* GetSwapHintLabel() const { return mpSwapHintLabel; }
    engine::Label* GetQuestProgressLabel() const { return mpQuestProgressLabel; }
    NoChallengesTextField* GetNoChallengesField() const { return mpNoChallengesField; }
    engine::Label* GetEmptyLabel() const { return mpEmptyLabel; }

private:
    ActiveChallengesNode() = default;
    bool init(int kind, const engine::Size& size, int challengeId);
    void ShowPage();
    void ShowEmpty();
    void RefreshQuestProgress();
    ChallengeDefinition* ShownChallenge() const;

    int miKind = 5;
    int miChallengeId = -1;
    engine::Size mSize;
    std::vector<ChallengeDefinition*> mvChallenges; // not owned
    engine::ClippingNode* mpClip = nullptr;          // children, released with the tree
    ChallengeRepresentationNode* mpShownNode = nullptr;
    // Set only while SwapChallenges builds the next page; it is null again when that method
    // returns.
    ChallengeRepresentationNode* mpIncomingNode = nullptr;
    NoChallengesTextField* mpNoChallengesField = nullptr;
    engine::Label* mpPageLabel = nullptr;
    engine::Label* mpSwapHintLabel = nullptr;
    engine::Label* mpQuestProgressLabel = nullptr;
    engine::Label* mpEmptyLabel = nullptr;
    // Position in mvChallenges, from 0. With an empty list it is still 0, so check the list before
    // using it.
    int miIndex = 0;
    // True from the start of a slide until its end or the next Rebuild.
    bool mbSwapping = false;
};
