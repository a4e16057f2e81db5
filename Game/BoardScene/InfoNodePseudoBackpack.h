/*
 * Declares a node that keeps a map from puzzle definitions to the nodes drawn for them, with the
 * row nodes in a list beside it. It is built for one village and one board kind, both given to
 * create, and offers lookups by piece, by resource id and by world point.
 */
#pragma once

#include "BoardScene/VillageInventoryInfoNode.h"

#include "math/Vec2.h"
#include "scene/Node.h"

#include <cstdint>
#include <map>

class PuzzleDefinition;
class VillageDefinition;

// The resources of one board kind with the quantities the village owns, five to a row.
class VillageInventoryInfoNode::PseudoBackpack : public engine::Node
{
public:
    static constexpr int kIconTag = 1156;
    static constexpr int kCounterTag = 1155;
    static constexpr int kItemsPerRow = 5;

    static PseudoBackpack* create(VillageDefinition* village, int boardKind);

    PuzzleDefinition* FindPuzzleAtWorldPoint(const engine::Vec2& point) const;
    engine::Vec2 GetItemWorldPosition(std::int32_t resourceId) const;
    void RevealItem(const PuzzleDefinition* puzzle);
    int GetItemQuantity(const PuzzleDefinition* puzzle) const;
    void AnimateItemQuantity(const PuzzleDefinition* puzzle, int quantity);
    // The item of the piece's resource, or null.
    engine::Node* GetItem(const PuzzleDefinition* puzzle) const;
    const std::map<PuzzleDefinition*, engine::Node*>& GetItems() const { return mmItems; }
    const std::vector<engine::Node*>& GetRows() const { return mvRows; }

private:
    PseudoBackpack() = default;
    bool init(VillageDefinition* village, int boardKind);
    engine::Node* BuildItem(int resourceId, const std::string& icon, bool unlocked) const;

    VillageDefinition* mpVillage = nullptr; // not owned
    int miBoardKind = 0;
    // Plain pointers into the node tree: an entry holds only while its node lives, so whoever
    // removes a row must drop its items here too.
    std::map<PuzzleDefinition*, engine::Node*> mmItems; // descendants
    std::vector<engine::Node*> mvRows;                  // children
};
