#pragma once

// The popup types 1..54, one per popup a scene can open (1 shop, 6 level-up, 8 and 9 sea entry
// and loading, 16 puzzle discovery, 20 and 21 confirmations, 38 special offer, 46 what's new,
// 48 daily reward, ...). Type 2 is reserved: no popup carries it.
using KVPopupType = int;

constexpr KVPopupType kFirstPopupType = 1;
constexpr KVPopupType kLastPopupType = 54;
