#pragma once

// Joins the in-app store, its offers and its screens to the game: the desktop's local store
// behind the service, the started villages to the offers on sale, the offers' picture check,
// and the shop and special-offer popups to the factory and the scenes.
class InAppWiring
{
public:
    static void Connect();
};
