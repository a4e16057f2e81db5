#pragma once

// Joins, once at start-up, the banners that show an entity's picture to the village's entity
// graphics.
class VillageMapWiring
{
public:
    static void Connect();
};
