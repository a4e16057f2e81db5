#pragma once

// Joins the scenes to what lower floors ask of them: the developer menu over the scenes and the
// tooltips, the ways between the board, village and kingdom scenes, the tutorial's and the
// popups' questions about the running scene, and the main menu's loading stages. Every hook
// reads the scenes and singletons at call time.
class SceneWiring
{
public:
    static void Connect();
};
