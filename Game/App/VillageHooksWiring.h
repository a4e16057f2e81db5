#pragma once

// Joins the top bar's and the herald banners' questions about the running village to the
// village scene: its editing modes, its own save and its way to the kingdom map.
class VillageHooksWiring
{
public:
    static void Connect();
};
