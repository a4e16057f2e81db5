#pragma once

#include "scene/Node.h"

class TableCell;

// Table owners forget the cells they keep when one goes.
class ITableCellDestructionListener
{
public:
    virtual ~ITableCellDestructionListener() = default;
    virtual void OnTableCellDestroyed(TableCell* cell) = 0;
};

// Base of the game's table rows: tells its owner when it goes and carries a selected flag.
class TableCell : public engine::Node
{
public:
    explicit TableCell(ITableCellDestructionListener* owner) : mpDestructionListener(owner) {}
    ~TableCell() override;

    virtual void SetSelected(bool selected) = 0;
    virtual bool IsSelected() const { return mbSelected; }
    // A row that outlives its owner's interest clears it first, so that no report reaches it.
    void SetDestructionListener(ITableCellDestructionListener* owner) { mpDestructionListener = owner; }

protected:
    ITableCellDestructionListener* mpDestructionListener; // may be null
    bool mbSelected = false;
};
