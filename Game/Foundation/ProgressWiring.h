#pragma once

// Joins the achievement plaque and the banner queue to the achievement and present managers.
// Every hook reads the managers' instances at call time and does nothing without them.
class ProgressWiring
{
public:
    static void Connect();
};
