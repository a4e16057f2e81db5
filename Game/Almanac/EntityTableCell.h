#pragma once

#include "scene/Node.h"

class EntityDefinition;
class EntityTableCell;
class GameRuleset;
class VillageDefinition;

// Told when a cell leaves the tree, so that a list holding a plain pointer to it forgets it.
class EntityTableCellListener
{
public:
    virtual ~EntityTableCellListener() = default;
    virtual void OnEntityTableCellDestroyed(EntityTableCell* cell) = 0;
};

// One entity in a list: its picture on a card, with the player's count of it as a badge. The
// village's shop form also shows the price and a "new" mark, and counts what the village holds.
class EntityTableCell : public engine::Node
{
public:
    static constexpr int kLockTag = 1112;
    static constexpr int kCountBadgeTag = 1234;
    static constexpr int kPictureTag = 1235;
    static constexpr int kNewBadgeTag = 1236;
    static constexpr int kPriceTag = 1237;
    static constexpr int kFingerTag = 156;

    static EntityTableCell* create(GameRuleset* ruleset, const engine::Size& size, EntityTableCellListener* listener);
    static EntityTableCell* create(VillageDefinition* village, const engine::Size& size,
                                   EntityTableCellListener* listener);
    ~EntityTableCell() override;

    // Shows the entity in place of the one shown before; null empties the card.
    void Setup(EntityDefinition* entity);
    void ShowLocked();
    virtual void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return mbHighlighted; }
    EntityDefinition* GetEntity() const { return mpEntity; }
    void SetListener(EntityTableCellListener* listener) { mpListener = listener; }
    // Takes the tutorial's finger pointer off the card, shrinking it away when animated.
    static void RemoveFinger(engine::Node* cell, bool animated);

private:
    EntityTableCell() = default;
    bool init(GameRuleset* ruleset, const engine::Size& size, EntityTableCellListener* listener);
    void ShowPicture(EntityDefinition* entity);
    void ShowShopMarks(EntityDefinition* entity);

    GameRuleset* mpRuleset = nullptr;             // not owned
    VillageDefinition* mpVillage = nullptr;       // not owned; set for the shop form
    EntityTableCellListener* mpListener = nullptr; // not owned
    EntityDefinition* mpEntity = nullptr;          // not owned
    engine::Node* mpCard = nullptr;                // a child
    bool mbHighlighted = false;
};
