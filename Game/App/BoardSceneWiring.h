#pragma once

// Joins, once at start-up, the board, the top bar and the debug menu to the board scene and its
// time bar: the board's snapshots give back the bar's and the scene's counters, the top bar's
// back button leaves the board, and the debug menu shows the running board.
class BoardSceneWiring
{
public:
    static void Connect();
};
