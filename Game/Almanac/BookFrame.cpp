/*
 * Assembles the shared parts of a book popup: its size, frame, close button menu and left tabs.
 * Draw order ties them together, with tabs at -1 behind the popup, the frame at the default level
 * and the menu at 5. Missing art drops only the part it belongs to.
 */
#include "Almanac/BookFrame.h"

#include "UI/KVButton.h"
#include "UI/KVPopup.h"
#include "UI/KVScale9Node.h"
#include "UI/PopupTab.h"

#include "scene/Menu.h"
#include "scene/Sprite.h"

#include <algorithm>

const engine::Size& BookFrame::GetSize()
{
    static const engine::Size size(816, 556);
    return size;
}

engine::Menu* BookFrame::Build(KVPopup* popup, std::function<void()> onClose)
{
    popup->setContentSize(GetSize());
    if (KVScale9Node* frame = KVScale9Node::createWithSixPieces("gui_book_01.png", "gui_book_05.png", "gui_book_06.png",
                                                                "gui_book_02.png", "gui_book_12.png", "gui_book_09.png",
                                                                GetSize()))
        popup->addChild(frame);
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(engine::Vec2::ZERO);
    popup->addChild(menu, 5);
    if (KVButton* close = popup->CreateCloseButton())
    {
        // The lambda holds its own copy of `onClose`, which therefore outlives this call; it must
        // not be empty.
        close->SetCallbackWithSound([onClose](engine::Ref*) { onClose(); });
        menu->addChild(close);
    }
    return menu;
}

float BookFrame::AddTabs(KVPopup* popup, const TabArt* art, int count, std::function<void(int)> onClicked,
                         PopupTab** tabs)
{
    float offset = 0.0f;
    for (int tab = 0; tab < count; ++tab)
    {
        // Each slot is written even when its tab fails, so `tabs` needs room for `count` pointers
        // but no clearing beforehand.
        tabs[tab] = nullptr;
        PopupTab* button = PopupTab::create(art[tab].image);
        if (button == nullptr)
            continue;
        popup->addChild(button, -1);
        button->SetIcon(art[tab].icon);
        // The pack's icons are drawn larger than the tabs.
        if (engine::Sprite* icon = button->GetIcon())
        {
            const float side = std::max(icon->getContentSize().width, icon->getContentSize().height);
            // Icons are only ever shrunk: on a tab 100 high, one with a longer side of 160 gets
            // 0.5, while one of 50 keeps its size.
            if (side > 0)
                icon->setScale(std::min(1.0f, 0.8f * button->getContentSize().height / side));
        }
        button->miIndex = tab;
        button->mOnTabClicked = onClicked;
        button->SetTouchEnabled(true);
        button->SetSelected(false);
        const engine::Size size = button->getContentSize();
        button->setAnchorPoint(engine::Vec2(0, 0.5f));
        // Uses the art index, so a missing tab leaves a gap and the others keep their places. Tabs
        // of 100 by 80 stand at x -65 and y 497.2, 419.6 and 342.
        button->setPosition(engine::Vec2(-0.65f * size.width, 497.2f - 0.97f * size.height * static_cast<float>(tab)));
        // The last tab made sets the answer; it stays 0 when none could be made.
        offset = 0.65f * size.width;
        tabs[tab] = button;
    }
    return offset;
}
