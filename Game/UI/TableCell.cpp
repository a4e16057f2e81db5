/*
 * Tells the listener, if set, once the derived parts are already destroyed.
 */
#include "UI/TableCell.h"

TableCell::~TableCell()
{
    if (mpDestructionListener != nullptr)
        mpDestructionListener->OnTableCellDestroyed(this);
}
