#pragma once

#include "scene/Node.h"

class EntityDefinition;
class EntityTableCell;
class GameRuleset;

// Told when a cell leaves the tree, so that a list holding a plain pointer to it forgets it.
class EntityTableCellListener
{
public:
    virtual ~EntityTableCellListener() = default;
    virtual void OnEntityTableCellDestroyed(EntityTableCell* cell) = 0;
};

// One entity in a list: its picture on a card, with the player's count of it as a badge.
class EntityTableCell : public engine::Node
{
public:
    static constexpr int kLockTag = 1112;
    static constexpr int kCountBadgeTag = 1234;

    static EntityTableCell* create(GameRuleset* ruleset, const engine::Size& size, EntityTableCellListener* listener);
    ~EntityTableCell() override;

    void Setup(EntityDefinition* entity);
    void ShowLocked();
    virtual void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return mbHighlighted; }
    EntityDefinition* GetEntity() const { return mpEntity; }

private:
    EntityTableCell() = default;
    bool init(GameRuleset* ruleset, const engine::Size& size, EntityTableCellListener* listener);

    GameRuleset* mpRuleset = nullptr;             // not owned
    EntityTableCellListener* mpListener = nullptr; // not owned
    EntityDefinition* mpEntity = nullptr;          // not owned
    engine::Node* mpCard = nullptr;                // a child
    bool mbHighlighted = false;
};
