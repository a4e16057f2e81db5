#pragma once

#include "extension/TableViewDataSource.h"
#include "extension/TableViewDelegate.h"
#include "scene/Node.h"

namespace engine::extension {
class TableView;
}

// A fixed area showing one text block as the single cell of a vertical table, so that a text
// taller than the area scrolls. Variants build the text node.
class ScrollableTextField : public engine::Node,
                            public engine::extension::TableViewDataSource,
                            public engine::extension::TableViewDelegate
{
public:
    virtual bool init(const engine::Size& viewSize);
    // Re-measures the text and builds or reloads the table.
    void Refresh();

    void tableCellTouched(engine::extension::TableView*, engine::extension::TableViewCell*,
                          const engine::Vec2&) override
    {
    }
    // A new node holding the text, each call.
    virtual engine::Node* CreateTextNode() = 0;
    engine::Size tableCellSize(engine::extension::TableView*) override { return mContentSize; }
    void scrollViewDidScroll(engine::extension::ScrollView*) override {}
    void scrollViewDidZoom(engine::extension::ScrollView*) override {}
    engine::extension::TableViewCell* tableCellAtIndex(engine::extension::TableView* table,
                                                       std::ptrdiff_t index) override;
    std::ptrdiff_t tableCellCount(engine::extension::TableView*) override { return 1; }

    engine::extension::TableView* GetTableView() const { return mpTableView; }
    const engine::Size& GetTextSize() const { return mContentSize; }

protected:
    // A container with the body label at the bottom and the header above it.
    engine::Node* CreateHeaderAndBody(const std::string& header, const std::string& body,
                                      unsigned int headerWidth) const;

    engine::Size mViewSize;
    engine::Size mContentSize;
    engine::extension::TableView* mpTableView = nullptr; // a child
};

// A header and a body text, as given.
class GenericDescriptionTextField : public ScrollableTextField
{
public:
    static GenericDescriptionTextField* create(const std::string& header, const std::string& text,
                                               const engine::Size& viewSize);
    engine::Node* CreateTextNode() override;

    std::string msHeader;
    std::string msText;
};

// Shown in place of an empty challenge list.
class NoChallengesTextField : public ScrollableTextField
{
public:
    static NoChallengesTextField* create(const engine::Size& viewSize);
    engine::Node* CreateTextNode() override;
};
