#pragma once

#include "extension/ScrollViewDelegate.h"
#include "scene/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Label;
class Menu;
}

class KVButton;

// One page of a book: its title at the top and its records stacked below it, first at the top,
// in a list that scrolls when they are more than the page holds. A record keeps its buttons in a
// menu of its own, a direct child, which the page enables and disables with the book's input.
class AlmanacPage : public engine::Node, public engine::extension::ScrollViewDelegate
{
public:
    static constexpr float kTitleHeight = 44.0f;
    static constexpr float kRowGap = 6.0f;

    void SetTouchEnabled(bool enabled);
    // The record's node is placed under the previous one, anchored at its lower left corner.
    void AddRow(engine::Node* row);
    void AddEmptyText(const std::string& text);
    const std::vector<engine::Node*>& GetRows() const { return mvRows; }
    engine::Label* GetTitle() const { return mpTitle; }
    float GetRowWidth() const { return getContentSize().width; }
    // Rows wholly outside the view are hidden, so that nothing clipped away is drawn.
    void scrollViewDidScroll(engine::extension::ScrollView* view) override;

protected:
    AlmanacPage() = default;
    bool initPage(const engine::Size& size, const std::string& title);
    // Re-places the rows after one changed its height.
    void LayOutRows();
    // A row in view: a page whose rows make their parts late makes them here, and says whether
    // it made any (their menus then take the page's input state).
    virtual bool BuildRow(engine::Node*) { return false; }
    // An empty row of the page's width for buttons, with the menu they go in.
    engine::Node* CreateButtonRow(float height, engine::Menu** menu) const;
    // A row of the given height with one button in its middle (icon may be empty); null when the
    // button cannot be made.
    KVButton* AddButtonRow(float height, const char* icon, const std::string& text, std::function<void()> pressed);

private:
    engine::Label* mpTitle = nullptr;                       // a child
    engine::extension::ScrollView* mpScroll = nullptr;      // a child
    std::vector<engine::Node*> mvRows;                      // in the container
    bool mbTouchEnabled = true;
};
