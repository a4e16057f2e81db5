#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class LayerColor;
class Node;
}

// The game kit's own view of the games service on a desktop: a panel over the running scene
// that lists the achievements with the progress the service holds for each, in the game's own
// frame, fonts and bars, closed by its cross. Nothing under it hears a touch.
class GameServiceView
{
public:
    struct Entry
    {
        std::string nameKey;      // the string table's key of the achievement's name
        std::string trophyFrame;  // empty for none
        double percentComplete = 0.0;
    };

    // Autoreleased, sized to the window; null without a director. Its touch guard is registered
    // for the panel: remove the panel's listeners when taking it off the scene.
    static engine::LayerColor* create(const std::vector<Entry>& entries, std::function<void()> close);
    // The view's close button, for the player's tap; null when it has none.
    static engine::Node* closeButton(engine::LayerColor* view);
    // The rows in listing order, each holding its name, bar and figure.
    static std::vector<engine::Node*> rows(engine::LayerColor* view);
    // The row's figure: "45 %", or the word for an achievement reached.
    static std::string progressText(double percentComplete);
};
