#pragma once

// Joins, once at start-up, the banners that show an entity's picture to the village's entity
// graphics, and the village's buy check to the running village scene's spots.
class VillageMapWiring
{
public:
    static void Connect();
    // The trade-port ships of the village's trails (part of Connect).
    static void ConnectShips();
};
