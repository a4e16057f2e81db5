/*
 * Checks how an InfoNode arranges its cell grid, separators, two buttons and price row, through a
 * concrete Panel that takes its row, column and cell numbers from the test. Panel::create stores
 * those numbers before it runs the base class's set-up, and the tests then read back the resulting
 * positions and nodes. The price test instead gives a panel an entity and inspects the node that
 * CreatePriceContent returns. The expected coordinates belong to a panel of 400 x 450, the size
 * that create uses.
 */
#include "UI/InfoNode.h"

#include "UI/KVButton.h"

#include "Config/BaseEntity.h"
#include "WidgetStage.h"

#include "scene/Sprite.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Vec2;

namespace {

// The base panel with its own numbers or a subclass's.
class Panel : public InfoNode
{
public:
    static Panel* create(BaseEntity* entity = nullptr, int rows = 2, int columns = 5, float height = 85,
                         float width = 78)
    {
        // The fields are filled before init and initWithSize, so a getter called from either
        // already returns the test's numbers and not the 2 x 5 defaults.
        auto* panel = new Panel();
        panel->mpEntity = entity;
        panel->miRows = rows;
        panel->miColumns = columns;
        panel->mfHeight = height;
        panel->mfWidth = width;
        panel->init();
        panel->initWithSize(engine::Size(400, 450));
        // The autorelease pool takes over the ownership, so the tests hold plain pointers and
        // delete nothing.
        panel->autorelease();
        return panel;
    }
    void SetInteractive(bool) override {}
    void Refresh() override {}
    void OnFirstButtonPressed() override { ++first; }
    void OnSecondButtonPressed() override { ++second; }
    int GetRowCount() override { return miRows; }
    int GetColumnCount() override { return miColumns; }
    float GetCellHeight() override { return mfHeight; }
    float GetCellWidth() override { return mfWidth; }

    int first = 0;
    int second = 0;

private:
    int miRows = 2, miColumns = 5;
    float mfHeight = 85, mfWidth = 78;
};

using InfoNodeTest = WidgetStage;

// Adds each comparison as 0 or 1, so one loop counts either kind of line: those turned by 90
// degrees between columns, or the level ones between rows.
int rotatedCount(engine::Node* separators, bool rotated)
{
    int count = 0;
    for (engine::Node* line : separators->getChildren())
        count += (line->getRotation() == 90) == rotated;
    return count;
}

TEST_F(InfoNodeTest, TheBasePanelLaysOutTenCellsAndItsSeparators)
{
    Panel* panel = Panel::create();
    // Row by row from the top and left to right: x grows by the cell width 78, and y drops by the
    // cell height from 183 to 98.
    const std::vector<Vec2> expected = {{0, 183},  {78, 183},  {156, 183}, {234, 183}, {312, 183},
                                        {0, 98},   {78, 98},   {156, 98},  {234, 98},  {312, 98}};
    EXPECT_EQ(panel->GetSlotPositions(), expected);
    // There is one line fewer than there are columns or rows: 5 columns give 4 turned lines, 2
    // rows give 1 level line.
    EXPECT_EQ(rotatedCount(panel->GetSeparators(), true), 4);
    EXPECT_EQ(rotatedCount(panel->GetSeparators(), false), 1);
    EXPECT_FALSE(panel->GetSeparators()->isVisible());
    EXPECT_FALSE(panel->GetLockGroup()->isVisible());
    EXPECT_EQ(panel->GetTitleLabel()->getString(), "EMPTY");

    // The second button's right margin is the first's left margin plus 6.
    KVButton* first = panel->GetFirstButton();
    KVButton* second = panel->GetSecondButton();
    EXPECT_EQ(first->getPosition(), Vec2(90, 50));
    // A button's position is its centre, so half its width is taken off to reach the outer edge.
    // 400 is the panel's width.
    const float leftMargin = first->getPositionX() - first->getContentSize().width / 2;
    const float rightMargin = 400 - (second->getPositionX() + second->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(rightMargin, leftMargin + 6);
    EXPECT_FLOAT_EQ(second->getPositionY(), 50);

    first->activate();
    second->activate();
    EXPECT_EQ(panel->first, 1);
    EXPECT_EQ(panel->second, 1);
}

TEST_F(InfoNodeTest, ASubclassGridFollowsItsOwnNumbers)
{
    Panel* panel = Panel::create(nullptr, 3, 4, 50, 60);
    // Starts at the band's top (98 + 170) less one cell height.
    const std::vector<Vec2> expected = {{0, 218}, {60, 218}, {120, 218}, {180, 218}, {0, 168}, {60, 168},
                                        {120, 168}, {180, 168}, {0, 118}, {60, 118}, {120, 118}, {180, 118}};
    // The rows hang from the top of the band: 268 - 50 = 218, then 168 and 118. Three rows fill
    // 150 of the 170, and the remaining 20 stay free at the bottom.
    EXPECT_EQ(panel->GetSlotPositions(), expected);
    EXPECT_EQ(rotatedCount(panel->GetSeparators(), true), 3);
    EXPECT_EQ(rotatedCount(panel->GetSeparators(), false), 2);
    // A turned line is as long as the grid is high, 3 x 50 = 150, and a level one as long as it is
    // wide, 4 x 60 = 240. The content size ignores rotation, so the length is the width in both
    // cases.
    for (engine::Node* line : panel->GetSeparators()->getChildren())
        EXPECT_FLOAT_EQ(line->getContentSize().width, line->getRotation() == 90 ? 150 : 240);
}

TEST_F(InfoNodeTest, PriceContentIsTheAmountThenTheCurrencyIcon)
{
    Panel* bare = Panel::create();
    // Without an entity the result is an empty node of zero size and not null.
    engine::Node* empty = bare->CreatePriceContent();
    EXPECT_EQ(empty->getChildrenCount(), 0);
    EXPECT_EQ(empty->getContentSize(), engine::Size(0, 0));

    // The panel keeps only a pointer to this local, so it has to be alive at each
    // CreatePriceContent call.
    BaseEntity entity(7);
    entity.miPrice = 250;
    entity.miPriceCurrency = kCurrencyRunes;
    Panel* priced = Panel::create(&entity);
    engine::Node* price = priced->CreatePriceContent();
    ASSERT_EQ(price->getChildrenCount(), 2);
    // Child order is not screen order: the icon is child 0 although it stands to the right of the
    // amount.
    auto* icon = dynamic_cast<engine::Sprite*>(price->getChildren().at(0));
    auto* amount = dynamic_cast<engine::Label*>(price->getChildren().at(1));
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->getString(), "250");
    const float height = price->getContentSize().height;
    EXPECT_EQ(amount->getPosition(), Vec2(0, height / 2));
    EXPECT_EQ(icon->getPosition(), Vec2(amount->getContentSize().width + 5, height / 2));
    EXPECT_FLOAT_EQ(price->getContentSize().width,
                    amount->getContentSize().width + 5 + icon->getContentSize().width);
    EXPECT_TRUE(amount->isShadowEnabled());
    const engine::Color4B shadow = amount->getShadowColor();
    EXPECT_EQ((std::vector<int>{shadow.r, shadow.g, shadow.b, shadow.a}), (std::vector<int>{53, 148, 157, 255}));
    EXPECT_EQ(amount->getShadowOffset(), engine::Size(2, -2));
    // White figures would be lost on the rune button's yellow; a coin price stays white on its orange.
    EXPECT_EQ(amount->getColor(), engine::Color3B(99, 63, 39));
    entity.miPriceCurrency = kCurrencyCoins;
    auto* coins = dynamic_cast<engine::Label*>(Panel::create(&entity)->CreatePriceContent()->getChildren().at(1));
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->getColor(), engine::Color3B(255, 255, 255));
}

} // namespace
