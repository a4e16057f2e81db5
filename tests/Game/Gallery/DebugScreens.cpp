/*
 * Shows the debug menu collapsed, and expanded on its first seven pages. The menu is a singleton
 * that is attached to the screen's scene, and each screen registers its destruction so that the
 * next one starts with a new menu.
 */
#include "Gallery.h"

#include "Debug/DebugMenu.h"

#include <gtest/gtest.h>

namespace {

// The menu expanded on one of its pages, over the scene it was attached to.
void showDebugPage(gallery::Screen& screen, int page)
{
    screen.cleanUps.push_back([] { DebugMenu::Destroy(); });
    DebugMenu* menu = DebugMenu::GetInstance();
    menu->AttachToScene(screen.scene);
    // Pages count from 0 here and from 1 in the message: with six pages, asking for index 6
    // reports that there is no page 7. The clean-up is registered by then, so this exit destroys
    // the menu too.
    if (page >= static_cast<int>(menu->GetPages().size()))
    {
        ADD_FAILURE() << "the debug menu has no page " << page + 1;
        return;
    }
    menu->showPage(page);
    menu->toggleMenu(nullptr);
}

} // namespace

GALLERY_SCREEN("debug menu", "collapsed")
{
    DebugMenu::GetInstance()->AttachToScene(screen.scene);
    screen.cleanUps.push_back([] { DebugMenu::Destroy(); });
}

GALLERY_SCREEN("debug menu", "page 1")
{
    showDebugPage(screen, 0);
}

GALLERY_SCREEN("debug menu", "page 2")
{
    showDebugPage(screen, 1);
}

GALLERY_SCREEN("debug menu", "page 3")
{
    showDebugPage(screen, 2);
}

GALLERY_SCREEN("debug menu", "page 4")
{
    showDebugPage(screen, 3);
}

GALLERY_SCREEN("debug menu", "page 5")
{
    showDebugPage(screen, 4);
    screen.waive("contrast", "Label \"GP ", "the games-service items show the disabled colour: they never run on this platform");
}

GALLERY_SCREEN("debug menu", "page 6")
{
    showDebugPage(screen, 5);
}

GALLERY_SCREEN("debug menu", "page 7")
{
    showDebugPage(screen, 6);
}
