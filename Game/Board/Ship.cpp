/*
 * Builds the sea board's ship piece, keeps its heading, starts its queued actions as one sequence
 * and tells from the local z order whether it is drawn normally (55 to 61) or dimmed (0 to 6).
 */
#include "Board/Ship.h"

#include "Board/DirectionalImageSet.h"

#include "actions/Sequence.h"

Ship* Ship::create(PuzzleDefinition* kind, const std::string& imageName)
{
    auto* ship = new Ship(kind);
    if (!ship->Init(imageName, kind))
    {
        delete ship;
        return nullptr;
    }
    ship->autorelease();
    return ship;
}

Ship::~Ship()
{
    mvQueuedActions.clear();
}

void Ship::SetSelectionState(int state)
{
    Puzzle::SetSelectionState(state);
    // Follows the base call, so the normal look is set last.
    if (state == kStateFree)
        SetNormalLook();
}

bool Ship::HasNormalZOrder() const
{
    const int z = getLocalZOrder();
    return z >= 55 && z <= 61;
}

bool Ship::HasDimmedZOrder() const
{
    const int z = getLocalZOrder();
    return z >= 0 && z <= 6;
}

void Ship::RunQueuedActions()
{
    if (mvQueuedActions.empty())
        return;
    runAction(engine::Sequence::create(mvQueuedActions));
    // Emptied so that a second call starts nothing.
    mvQueuedActions.clear();
}

void Ship::SetDirection(int direction)
{
    miDirection = direction;
    if (DirectionalImageSet* images = GetDirectionImages())
        images->SetDirection(direction);
}
