/*
 * Makes autoreleased cells; when init fails, the cell is deleted and the caller gets null.
 */
#include "extension/TableViewCell.h"

namespace engine::extension {

TableViewCell* TableViewCell::create()
{
    auto* cell = new TableViewCell();
    if (cell->init())
    {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

} // namespace engine::extension
