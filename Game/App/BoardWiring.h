#pragma once

// Joins the board to the tutorial manager and its pieces to the running time bar's season.
// Every hook reads the instances at call time and does nothing without them.
class BoardWiring
{
public:
    static void Connect();
};
