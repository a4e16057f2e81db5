#include "BarStage.h"

#include "BoardScene/TimeBarInfoNode.h"
#include "BoardScene/TimeFlowBar.h"

#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "UI/KVScale9Node.h"

#include "scene/Sprite.h"
#include "text/Label.h"

#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

class TimeBarInfoNodeTest : public BarStage
{
protected:
    void SetUp() override
    {
        BarStage::SetUp();
        // Pictures of the interface sheet for two pieces of the pack.
        Config::GetInstance()->GetPuzzleDefinition(kWheat)->msImageFileName = "palm_icon.png";
        Config::GetInstance()->GetPuzzleDefinition(kCarrot)->msImageFileName = "shovel_icon.png";
        mNode = onStage(TimeBarInfoNode::create());
        mNode->setPosition(kWidth / 2.0f, 300.0f);
    }

    engine::Node* content() const
    {
        engine::Node* found = nullptr;
        if (mNode->GetPanel() != nullptr)
            for (engine::Node* child : mNode->GetPanel()->getChildren())
                if (child->getLocalZOrder() == 1)
                    found = child;
        return found;
    }

    // The items of the panel shown now, line after line: label texts, and "icon" for a picture.
    std::vector<std::string> row() const
    {
        std::vector<std::string> items;
        engine::Node* content = this->content();
        if (content == nullptr)
            return items;
        for (engine::Node* item : content->getChildren())
        {
            if (auto* label = dynamic_cast<engine::Label*>(item))
                items.push_back(label->getString());
            else
                items.push_back("icon");
        }
        return items;
    }

    static constexpr int kWheat = testsupport::BoardContent::kWheat;
    static constexpr int kCarrot = testsupport::BoardContent::kCarrot;
    TimeBarInfoNode* mNode = nullptr;
};

TEST_F(TimeBarInfoNodeTest, FreeMovesShowOneRecordAfterTheOther)
{
    mNode->QueueFreeMoves({{kWheat, 3}});
    mNode->QueueFreeMoves({{kCarrot, -1}, {999, 2}});
    ASSERT_NE(mNode->GetPanel(), nullptr);
    // The pack's text before the count is empty: a space stands for it.
    EXPECT_EQ(row(), (std::vector<std::string>{"Free move! ", "icon", " \u2013 ", "3", " free moves left"}));

    // The panel: the row's width and 20 more, 70 high; the row 35 high.
    KVScale9Node* first = mNode->GetPanel();
    EXPECT_FLOAT_EQ(first->getContentSize().height, TimeBarInfoNode::kPanelHeight);
    EXPECT_EQ(first->getAnchorPoint(), engine::Vec2(0.5f, 0.25f));
    EXPECT_EQ(first->getPosition(), engine::Vec2(0, 35));
    runFor(0.25f);
    EXPECT_EQ(first->getPosition(), engine::Vec2(0, 0)) << "slid out";

    // Never two panels at once; the second comes at about 1.4 s.
    int most = 0;
    for (int frame = 0; frame < 72; ++frame)
    {
        runFor(1.0f / 60.0f);
        most = std::max(most, static_cast<int>(mNode->getChildrenCount()));
    }
    EXPECT_EQ(most, 1);
    ASSERT_NE(mNode->GetPanel(), nullptr);
    // The piece without a count shows its icon alone; the piece without a definition is left out.
    EXPECT_EQ(row(), (std::vector<std::string>{"Free move! ", "icon"}));
    runFor(1.5f);
    EXPECT_EQ(mNode->GetPanel(), nullptr);
    EXPECT_EQ(mNode->GetQueueLength(), 0u);
    EXPECT_FALSE(mNode->IsShowing());
}

TEST_F(TimeBarInfoNodeTest, ABonusPieceStaysUntilHiddenAndWaitsForAFreeMovePanel)
{
    mNode->QueueFreeMoves({{kWheat, 1}});
    mNode->QueueBonusPiece(kCarrot);
    mNode->HideBonusPiece();
    runFor(1.0f);
    EXPECT_EQ(row().size(), 5u) << "the free-move panel keeps its time";
    runFor(0.6f);
    EXPECT_EQ(row(), (std::vector<std::string>{"Next piece", "icon"}));
    runFor(3.0f);
    ASSERT_NE(mNode->GetPanel(), nullptr) << "a bonus piece stays";
    EXPECT_EQ(mNode->GetPanel()->getPosition(), engine::Vec2(0, 0));

    mNode->HideBonusPiece();
    runFor(0.25f);
    EXPECT_EQ(mNode->GetPanel(), nullptr);
    EXPECT_EQ(mNode->GetQueueLength(), 0u);
    mNode->HideBonusPiece(); // nothing shown: nothing happens

    // A piece without a definition: the text alone.
    mNode->QueueBonusPiece(999);
    EXPECT_EQ(row(), (std::vector<std::string>{"Next piece"}));
}

TEST_F(TimeBarInfoNodeTest, TheRowIsLaidOutLeftToRight)
{
    mNode->QueueFreeMoves({{kWheat, 12}});
    engine::Node* content = nullptr;
    for (engine::Node* child : mNode->GetPanel()->getChildren())
        if (child->getLocalZOrder() == 1)
            content = child;
    ASSERT_NE(content, nullptr);
    EXPECT_FLOAT_EQ(content->getContentSize().height, TimeBarInfoNode::kContentHeight);
    float x = 0;
    for (engine::Node* item : content->getChildren())
    {
        EXPECT_FLOAT_EQ(item->getPositionX(), x);
        EXPECT_FLOAT_EQ(item->getPositionY(), 17.5f);
        x += item->getScaledContentSize().width;
    }
    EXPECT_FLOAT_EQ(content->getContentSize().width, x);
    EXPECT_FLOAT_EQ(mNode->GetPanel()->getContentSize().width, x + 20);
    const engine::Node* icon = content->getChildren().at(1);
    EXPECT_FLOAT_EQ(icon->getScale(), 0.28f);
}

TEST_F(TimeBarInfoNodeTest, SeveralPiecesEachHaveALineUnderTheTitle)
{
    mNode->QueueFreeMoves({{kWheat, 2}, {kCarrot, 3}});
    EXPECT_EQ(row(), (std::vector<std::string>{"Free move!", "icon", " \u2013 ", "2", " free moves left", "icon",
                                               " \u2013 ", "3", " free moves left"}));
    engine::Node* lines = content();
    ASSERT_NE(lines, nullptr);
    // Three lines of the row's height, top down; nothing of one line reaches into another.
    EXPECT_FLOAT_EQ(lines->getContentSize().height, 3 * TimeBarInfoNode::kContentHeight);
    std::map<float, engine::Rect> line;
    for (engine::Node* item : lines->getChildren())
    {
        const engine::Rect box = item->getBoundingBox();
        auto at = line.find(item->getPositionY());
        line[item->getPositionY()] = at == line.end() ? box : at->second.unionWithRect(box);
        EXPECT_LE(box.getMaxX(), lines->getContentSize().width + 0.01f);
    }
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(line.rbegin()->first, 2.5f * TimeBarInfoNode::kContentHeight) << "the title on top";
    for (auto below = line.begin(), above = std::next(below); above != line.end(); ++below, ++above)
        EXPECT_LE(below->second.getMaxY(), above->second.getMinY() + 0.01f);

    // The panel grows downwards: shown, its top is where a one-line panel's is, and it slides
    // up by all that shows of it.
    KVScale9Node* panel = mNode->GetPanel();
    const float height = panel->getContentSize().height;
    EXPECT_FLOAT_EQ(height, TimeBarInfoNode::kPanelHeight + 2 * TimeBarInfoNode::kContentHeight);
    EXPECT_FLOAT_EQ(panel->getBoundingBox().getMaxY() - panel->getPositionY(), 0.75f * TimeBarInfoNode::kPanelHeight);
    EXPECT_FLOAT_EQ(panel->getPositionY(), height - TimeBarInfoNode::kPanelHeight / 2);
    const engine::Rect inPanel = lines->getBoundingBox();
    EXPECT_GE(inPanel.getMinY(), 0.0f);
    EXPECT_LE(inPanel.getMaxY(), height);
    runFor(0.25f);
    EXPECT_FLOAT_EQ(panel->getBoundingBox().getMaxY(), 0.75f * TimeBarInfoNode::kPanelHeight);
}

TEST_F(TimeBarInfoNodeTest, APanelKeepsToItsRoomAndTheScreen)
{
    // A node near the screen's right edge, its room ending before a calendar.
    mNode->setPosition(kWidth - 40.0f, 300.0f);
    mNode->QueueFreeMoves({{kWheat, 12}, {kCarrot, 3}});
    runFor(0.25f);
    const engine::Rect shown = mNode->GetPanel()->getBoundingBox();
    EXPECT_LE(mNode->convertToWorldSpace(engine::Vec2(shown.getMaxX(), 0)).x, kWidth + 0.5f);
    EXPECT_FLOAT_EQ(shown.getMaxY(), 0.75f * TimeBarInfoNode::kPanelHeight) << "slid to its own x";

    TimeBarInfoNode* inBar = TimeBarInfoNode::create();
    engine::Node* bar = onStage(engine::Node::create());
    bar->setPosition(100.0f, 300.0f);
    inBar->setPosition(300.0f, 20.0f);
    bar->addChild(inBar);
    inBar->SetRoom(0.0f, 520.0f);
    inBar->QueueBonusPiece(kWheat);
    const engine::Rect box = inBar->GetPanel()->getBoundingBox();
    EXPECT_LE(box.getMaxX() + inBar->getPositionX(), 520.5f);
    EXPECT_GE(box.getMinX() + inBar->getPositionX(), -0.5f);

    // Two pieces' free moves in a room narrower than their lines: the lines shrink into it.
    TimeBarInfoNode* narrow = TimeBarInfoNode::create();
    engine::Node* other = onStage(engine::Node::create());
    other->setPosition(100.0f, 100.0f);
    narrow->setPosition(100.0f, 20.0f);
    other->addChild(narrow);
    narrow->SetRoom(0.0f, 200.0f);
    narrow->QueueFreeMoves({{kWheat, 12}, {kCarrot, 3}});
    const engine::Rect fitted = narrow->GetPanel()->getBoundingBox();
    EXPECT_LE(fitted.getMaxX() + narrow->getPositionX(), 200.5f);
    EXPECT_GE(fitted.getMinX() + narrow->getPositionX(), -0.5f);
    for (engine::Node* child : narrow->GetPanel()->getChildren())
        if (child->getLocalZOrder() == 1)
        {
            EXPECT_LT(child->getScale(), 1.0f);
            EXPECT_NEAR(child->getScaledContentSize().width + 20.0f, fitted.size.width, 0.5f);
        }
}

} // namespace
