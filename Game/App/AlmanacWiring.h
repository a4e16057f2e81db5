#pragma once

// Joins the book to the game: its popup to the factory (after the shop, whose offset hook it
// keeps), the banners and the bottom bar that ask after it, and its challenge cell to the
// caravan popup's band.
class AlmanacWiring
{
public:
    static void Connect();
};
