/*
 * Stacks rows under a title in a vertical scroll list and keeps their places, visibility and touch
 * state consistent. Every added row goes through AddRow, which puts it in the scroll container and
 * has LayOutRows recompute the content height and positions. LayOutRows ends in
 * scrollViewDidScroll, which also answers the scroll view itself, hides rows outside the view and
 * lets a subclass fill the others through BuildRow. initPage must succeed before rows are added,
 * because AddRow drops them while there is no scroll view.
 */
#include "Almanac/AlmanacPage.h"

#include "Foundation/LocalisationManager.h"
#include "UI/KVButton.h"

#include "extension/ScrollView.h"
#include "scene/Menu.h"
#include "text/Label.h"

#include <algorithm>

namespace {

const engine::Color3B kTitleColour(97, 62, 34);
const engine::Color3B kTextColour(87, 58, 36);

// The records' menus sit in the records or in their parts.
void enableMenus(engine::Node* node, bool enabled)
{
    // The descent ends at the first menu on each branch, so a menu nested inside another menu is
    // not switched on its own.
    for (engine::Node* child : node->getChildren())
    {
        if (auto* menu = dynamic_cast<engine::Menu*>(child))
            menu->setEnabled(enabled);
        else
            enableMenus(child, enabled);
    }
}

} // namespace

bool AlmanacPage::initPage(const engine::Size& size, const std::string& title)
{
    if (!init())
        return false;
    setContentSize(size);
    mpTitle = LocalisationManager::MakeLabel(title, 5, engine::TextHAlignment::CENTER,
                                             static_cast<unsigned int>(size.width));
    mpTitle->setColor(kTitleColour);
    mpTitle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpTitle->setPosition(engine::Vec2(size.width / 2, size.height - kTitleHeight / 2));
    addChild(mpTitle, 1);

    // The list takes the height below the title strip: a page 500 high leaves 456 for it.
    mpScroll = engine::extension::ScrollView::create(engine::Size(size.width, size.height - kTitleHeight));
    if (mpScroll == nullptr)
        return false;
    mpScroll->setDirection(engine::extension::ScrollView::Direction::VERTICAL);
    mpScroll->setDelegate(this);
    mpScroll->setPosition(engine::Vec2::ZERO);
    addChild(mpScroll);
    LayOutRows();
    return true;
}

void AlmanacPage::SetTouchEnabled(bool enabled)
{
    // Kept as well as applied, because scrollViewDidScroll gives this state to rows that are built
    // or shown later.
    mbTouchEnabled = enabled;
    if (mpScroll != nullptr)
        mpScroll->setTouchEnabled(enabled);
    for (engine::Node* row : mvRows)
        enableMenus(row, enabled);
}

engine::Node* AlmanacPage::CreateButtonRow(float height, engine::Menu** menu) const
{
    engine::Node* row = engine::Node::create();
    row->setContentSize(engine::Size(GetRowWidth(), height));
    *menu = engine::Menu::create();
    (*menu)->setPosition(engine::Vec2::ZERO);
    row->addChild(*menu);
    return row;
}

KVButton* AlmanacPage::AddButtonRow(float height, const char* icon, const std::string& text,
                                    std::function<void()> pressed)
{
    // The button comes first, so a failure returns before an empty row reaches the list. `pressed`
    // is called unchecked on a tap and must hold a function.
    KVButton* button = KVButton::create(2, icon, text, [pressed](engine::Ref*) { pressed(); }, 0);
    if (button == nullptr)
        return nullptr;
    engine::Menu* menu = nullptr;
    engine::Node* row = CreateButtonRow(height, &menu);
    button->setPosition(engine::Vec2(GetRowWidth() / 2, height / 2));
    menu->addChild(button);
    AddRow(row);
    return button;
}

void AlmanacPage::AddRow(engine::Node* row)
{
    // A null row is ignored, so callers may pass the result of a create call straight in.
    if (row == nullptr || mpScroll == nullptr)
        return;
    mpScroll->getContainer()->addChild(row, 1);
    mvRows.push_back(row);
    LayOutRows();
}

void AlmanacPage::AddEmptyText(const std::string& text)
{
    engine::Label* label = LocalisationManager::MakeLabel(text, 2, engine::TextHAlignment::CENTER,
                                                          static_cast<unsigned int>(GetRowWidth()));
    label->setColor(kTextColour);
    engine::Node* row = engine::Node::create();
    row->setContentSize(engine::Size(GetRowWidth(), label->getContentSize().height));
    label->setAnchorPoint(engine::Vec2(0.5f, 0));
    label->setPosition(engine::Vec2(GetRowWidth() / 2, 0));
    row->addChild(label);
    AddRow(row);
}

void AlmanacPage::LayOutRows()
{
    if (mpScroll == nullptr)
        return;
    const engine::Size view = mpScroll->getViewSize();
    float total = 0;
    for (engine::Node* row : mvRows)
        total += row->getContentSize().height + kRowGap;
    // At least the view's height, so that a short list starts at the top. With a view of 400 and
    // rows of 100 and 50, the total is 162 with both gaps, the height stays 400, and the rows
    // stand at 300 and 244.
    const float height = std::max(view.height, total);
    mpScroll->setContentSize(engine::Size(view.width, height));
    float top = height;
    for (engine::Node* row : mvRows)
    {
        top -= row->getContentSize().height;
        row->setAnchorPoint(engine::Vec2::ZERO);
        row->setPosition(engine::Vec2(0, top));
        top -= kRowGap;
    }
    // The first records in view.
    mpScroll->setContentOffset(engine::Vec2(0, view.height - height));
    // Called directly so that visibility matches the new positions without waiting for a scroll.
    scrollViewDidScroll(mpScroll);
}

void AlmanacPage::scrollViewDidScroll(engine::extension::ScrollView* view)
{
    if (view == nullptr)
        return;
    // The offset is zero or negative here: content of 600 in a view of 400 starts at -200, which
    // makes 200 to 600 the visible span.
    const float bottom = -view->getContentOffset().y;
    const float top = bottom + view->getViewSize().height;
    // BuildRow runs for each row in view on every scroll step. It must not add rows, since AddRow
    // would grow mvRows while this loop walks it.
    for (engine::Node* row : mvRows)
    {
        const float rowBottom = row->getPositionY();
        const float rowTop = rowBottom + row->getContentSize().height;
        const bool inView = rowTop > bottom && rowBottom < top;
        const bool wasVisible = row->isVisible();
        row->setVisible(inView);
        // A row made while out of view may have missed a change of the page's input.
        if (inView && (BuildRow(row) || !wasVisible))
            enableMenus(row, mbTouchEnabled);
    }
}
