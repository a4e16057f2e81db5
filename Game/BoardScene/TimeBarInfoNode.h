#pragma once

#include "scene/Node.h"

#include <deque>
#include <map>
#include <memory>

class KVScale9Node;

// The tooltip that slides out of a board's time bar: the next piece a tool forced, or the free
// moves pieces grant. Requests queue and show one at a time; a free-move panel hides itself after
// a while, a bonus piece stays until the bar is told to hide it.
class TimeBarInfoNode : public engine::Node
{
public:
    static constexpr float kSlideDuration = 0.2f;
    static constexpr float kFreeMovesShownFor = 1.0f;
    static constexpr float kContentHeight = 35.0f;
    static constexpr float kPanelHeight = 70.0f; // of a one-line panel; each further line adds a row
    static constexpr float kShownAnchorY = 0.25f; // of a one-line panel

    static TimeBarInfoNode* create();

    // Piece id -> free moves left; -1 shows the piece without a count.
    void QueueFreeMoves(const std::map<int, int>& freeMoves);
    void QueueBonusPiece(int puzzleId);
    // Only a shown bonus piece goes; a free-move panel keeps its own time.
    void HideBonusPiece();
    // The stretch of the parent, from `left` to `right` in its space, that panels keep to (and
    // always the screen); a panel wider than it is centred on it.
    void SetRoom(float left, float right);

    KVScale9Node* GetPanel() const { return mpPanel; }
    bool IsShowing() const { return mbShowing; }
    std::size_t GetQueueLength() const { return mvQueue.size(); }

private:
    struct Record
    {
        bool mbFreeMoves = false;
        std::map<int, int> mmPieces;
    };

    TimeBarInfoNode() = default;

    void ShowNext();
    float HiddenY() const;
    // The stretch, in the node's own space, that a panel keeps to.
    void Room(float& low, float& high) const;
    // The panel's x that keeps it in the room.
    float PanelX(float panelWidth) const;
    void OnPanelHidden();
    engine::Node* CreateContent(const Record& record) const;
    KVScale9Node* CreatePanel(engine::Node* content) const;

    KVScale9Node* mpPanel = nullptr; // a child while shown
    std::deque<std::unique_ptr<Record>> mvQueue;
    bool mbShowing = false;
    float mfRoomLeft = 0.0f;
    float mfRoomRight = -1.0f; // none while below the left
    float mfPanelX = 0.0f;
};
