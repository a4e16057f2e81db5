#pragma once

namespace engine {
class Node;
}

// The price line at the foot of a shop card: the amount and its currency's icon, anchored at its
// bottom centre. Null for no price (a currency or an amount below 1).
engine::Node* CreateShopCardPrice(int price, int currency);
