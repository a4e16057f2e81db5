#pragma once

#include <functional>

class KVScene;

// Joins the book to the game: its popup to the factory (after the shop, whose offset hook it
// keeps), the banners and the bottom bar that ask after it, its challenge cell to the caravan
// popup's band, and its kingdom page to the land map's castle paint.
class AlmanacWiring
{
public:
    static void Connect();
    // The book's castle painter: the land map's paint popup on its castle, empty where the
    // scene is not the land map or no paintable castle stands.
    static std::function<void()> CastlePainter(KVScene* scene);
};
