#pragma once

// One item record bound to a village: switched on for a new player when `mbDefaultOn`.
struct VillageItemRecord
{
    int miId = 0;
    bool mbDefaultOn = false;
};
