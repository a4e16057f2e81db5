/*
 * Changes only the tint of the card's pieces, and ignores a null card.
 */
#include "Almanac/ShopCardSelection.h"

#include "UI/KVScale9Node.h"

void ShowShopCardSelected(KVScale9Node* card, bool selected)
{
    if (card != nullptr)
        card->SetPiecesColor(selected ? engine::Color3B(255, 204, 96) : engine::Color3B::WHITE);
}
