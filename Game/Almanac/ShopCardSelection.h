#pragma once

class KVScale9Node;

// A chosen shop card glows gold, a plain one goes back to its cream. The card keeps its place and
// size: a card grown from its corner passes its row's top, where the table cuts it off.
void ShowShopCardSelected(KVScale9Node* card, bool selected);
