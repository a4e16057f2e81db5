#pragma once

#include "math/Size.h"

#include <functional>

namespace engine {
class Menu;
}

class KVPopup;
class PopupTab;

// What the two books share: the open book's frame with its close button, and the tabs standing
// out of its left edge.
class BookFrame
{
public:
    struct TabArt
    {
        const char* image;
        const char* icon;
    };

    static const engine::Size& GetSize();
    // Sizes `popup` to the book, adds the frame and a menu above the pages holding the close
    // button; answers the menu.
    static engine::Menu* Build(KVPopup* popup, std::function<void()> onClose);
    // One tab per art row behind `popup`, from the top down, none selected, each reporting its
    // index; `tabs` receives them (null where the art is missing). Answers how far the tabs
    // stand out.
    static float AddTabs(KVPopup* popup, const TabArt* art, int count, std::function<void(int)> onClicked,
                         PopupTab** tabs);
};
