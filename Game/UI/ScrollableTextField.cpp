/*
 * Shows a text block in a one-cell table, so that it scrolls when taller than the view. A create
 * method fills in the texts and calls init, whose Refresh measures a text node and then builds the
 * table with the field as its data source and delegate. The table asks back for the cell's size
 * and content, and the cell gets a fresh node from the same CreateTextNode. After changing a text,
 * call Refresh so that size and cell are renewed together.
 */
#include "UI/ScrollableTextField.h"

#include "Foundation/LocalisationManager.h"

#include "extension/TableView.h"
#include "extension/TableViewCell.h"
#include "text/Label.h"

namespace {

constexpr float kTableY = -5.0f;
constexpr float kHeaderGap = 3.0f;
constexpr int kBodyStyle = 2;
constexpr int kHeaderStyle = 7;
const engine::Color3B kTextColour(99, 63, 39);

// Falls back to an empty label, so callers can use the result unchecked. The bottom left anchor
// lets them stack labels by adding up heights.
engine::Label* textLabel(const std::string& text, int style, unsigned int width)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    engine::Label* label = strings != nullptr ? strings->CreateLabel(text, style, engine::TextHAlignment::LEFT, width)
                                              : nullptr;
    if (label == nullptr)
        label = engine::Label::create();
    label->setColor(kTextColour);
    label->setAnchorPoint(engine::Vec2(0, 0));
    return label;
}

template <typename Field, typename... Texts>
Field* createField(const engine::Size& viewSize, Texts... texts)
{
    auto* field = new Field();
    // The texts have to be in place before init, because init already measures them. Variants
    // without texts skip this branch at compile time, so they need no msHeader or msText.
    if constexpr (sizeof...(Texts) == 2)
    {
        const std::string values[] = {texts...};
        field->msHeader = values[0];
        field->msText = values[1];
    }
    if (!field->init(viewSize))
    {
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

} // namespace

bool ScrollableTextField::init(const engine::Size& viewSize)
{
    if (!engine::Node::init())
        return false;
    mViewSize = viewSize;
    setContentSize(viewSize);
    Refresh();
    return true;
}

void ScrollableTextField::Refresh()
{
    // Built only to be measured: the cell gets its own node.
    engine::Node* measured = CreateTextNode();
    // Stored before the table is created or reloaded, since tableCellSize answers with this value.
    // A variant that returns no node counts as size 0 by 0.
    mContentSize = measured != nullptr ? measured->getContentSize() : engine::Size(0, 0);
    // A later Refresh keeps the existing table and only reloads it, so no second table is added as
    // a child.
    if (mpTableView != nullptr)
    {
        mpTableView->reloadData();
        return;
    }
    mpTableView = engine::extension::TableView::create(this, mViewSize);
    mpTableView->setDelegate(this);
    mpTableView->setVerticalFillOrder(engine::extension::TableView::VerticalFillOrder::TOP_DOWN);
    addChild(mpTableView);
    mpTableView->setPosition(engine::Vec2(0, kTableY));
}

engine::extension::TableViewCell* ScrollableTextField::tableCellAtIndex(engine::extension::TableView* table,
                                                                        std::ptrdiff_t index)
{
    engine::extension::TableViewCell* cell = table->dequeueCell();
    // A reused cell still holds its earlier text node, which would otherwise show beneath the new
    // one.
    if (cell != nullptr)
        cell->removeAllChildrenWithCleanup(true);
    else
        cell = engine::extension::TableViewCell::create();
    cell->setIdx(index);
    if (engine::Node* text = CreateTextNode())
    {
        text->setPosition(engine::Vec2(0, 0));
        cell->addChild(text);
    }
    return cell;
}

engine::Node* ScrollableTextField::CreateHeaderAndBody(const std::string& header, const std::string& body,
                                                       unsigned int headerWidth) const
{
    engine::Node* container = engine::Node::create();
    engine::Label* bodyLabel = textLabel(body, kBodyStyle, static_cast<unsigned int>(mViewSize.width));
    bodyLabel->setPosition(engine::Vec2(0, 0));
    container->addChild(bodyLabel);
    // The body is built first because its height places the header. With a body 100 points high
    // and a header of 20, the header starts at 103 and the container is 123 high.
    const float bodyHeight = bodyLabel->getContentSize().height;
    engine::Label* headerLabel = textLabel(header, kHeaderStyle, headerWidth);
    headerLabel->setPosition(engine::Vec2(0, bodyHeight + kHeaderGap));
    container->addChild(headerLabel);
    container->setContentSize(
        engine::Size(mViewSize.width, bodyHeight + kHeaderGap + headerLabel->getContentSize().height));
    return container;
}

GenericDescriptionTextField* GenericDescriptionTextField::create(const std::string& header, const std::string& text,
                                                                 const engine::Size& viewSize)
{
    return createField<GenericDescriptionTextField>(viewSize, header, text);
}

engine::Node* GenericDescriptionTextField::CreateTextNode()
{
    return CreateHeaderAndBody(msHeader, msText, 0);
}

NoChallengesTextField* NoChallengesTextField::create(const engine::Size& viewSize)
{
    return createField<NoChallengesTextField>(viewSize);
}

engine::Node* NoChallengesTextField::CreateTextNode()
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    // The strings are looked up on each call, so a Refresh picks up what the manager returns by
    // then. Without a manager the keys themselves are shown.
    const std::string header = strings != nullptr ? strings->GetString("info_missions_h") : "info_missions_h";
    const std::string body = strings != nullptr ? strings->GetString("info_missions_t") : "info_missions_t";
    return CreateHeaderAndBody(header, body, static_cast<unsigned int>(mViewSize.width));
}
