/*
 * Exercises the popup widgets on a test stage: the tab with its icon and click, the table cell
 * that reports its own end, and the text fields that scroll inside a table. Taps travel through
 * the director's event dispatcher as a begin and an end, so a tab answers just while its listener
 * is registered and the point lies inside it. The click is observed through AudioManager, which
 * the fixture creates anew for each test.
 */
#include "UI/PopupTab.h"
#include "UI/ScrollableTextField.h"
#include "UI/TableCell.h"

#include "Foundation/AudioManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "WidgetStage.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "extension/TableView.h"
#include "extension/TableViewCell.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vec2;

namespace {

class PopupWidgetsTest : public WidgetStage
{
protected:
    void SetUp() override
    {
        WidgetStage::SetUp();
        AudioManager::Create();
        // Id 1 is the sound that the tap test asks IsSoundPlaying about.
        AudioManager::GetInstance()->AddSound(1, "ui_click", 90.0f);
    }
    void TearDown() override
    {
        // The audio objects go while the stage still exists, the manager ahead of the engine and
        // player singletons.
        AudioManager::Destroy();
        MRWSimpleAudioEngine::end();
        MRWAudioPlayerIOS::PurgeSharedManager();
        WidgetStage::TearDown();
    }

    // Sends a full tap at a stage point whose y runs up from the bottom. In a window 320 high, y =
    // 20 is sent as 300.
    static void tap(float x, float y)
    {
        engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        // This function owns the one reference that new gives and drops it after both events have
        // gone out.
        engine::Touch* point = new engine::Touch();
        // Touches arrive in view coordinates, y from the top.
        const float viewY = engine::Director::getInstance()->getWinSize().height - y;
        point->setTouchInfo(0, x, viewY);
        // Both phases carry the same Touch with id 0, so the end belongs to the touch that began.
        for (auto code : {engine::EventTouch::EventCode::BEGAN, engine::EventTouch::EventCode::ENDED})
        {
            engine::EventTouch event;
            event.setEventCode(code);
            event.setTouches({point});
            dispatcher->dispatchEvent(&event);
        }
        point->release();
    }
};

TEST_F(PopupWidgetsTest, TabIconShiftsWithTheSelection)
{
    ASSERT_EQ(PopupTab::create("no_such_frame.png"), nullptr);
    PopupTab* tab = PopupTab::create("x_icon.png");
    ASSERT_NE(tab, nullptr);
    tab->setContentSize(engine::Size(200, 40));
    tab->SetIcon("x_icon.png");
    ASSERT_NE(tab->GetIcon(), nullptr);
    // On a tab 200 wide the icon stands at x = 72 unselected and at 80 selected, a shift of 8. Its
    // y of 20 is half the height of 40.
    EXPECT_FLOAT_EQ(tab->GetIcon()->getPositionX(), 72);
    EXPECT_FLOAT_EQ(tab->GetIcon()->getPositionY(), 20);
    tab->SetSelected(true);
    EXPECT_FLOAT_EQ(tab->GetIcon()->getPositionX(), 80);
    tab->GetIcon()->setPositionX(5); // the same state again must leave it alone
    tab->SetSelected(true);
    EXPECT_FLOAT_EQ(tab->GetIcon()->getPositionX(), 5);
    tab->SetSelected(false);
    EXPECT_FLOAT_EQ(tab->GetIcon()->getPositionX(), 72);
    // A new icon replaces the old one.
    tab->SetIcon("x_icon.png");
    EXPECT_EQ(tab->getChildrenCount(), 1);
}

TEST_F(PopupWidgetsTest, TapInsideATabPlaysTheClickThenCallsBackWithItsIndex)
{
    AudioManager* audio = AudioManager::GetInstance();
    PopupTab* tab = PopupTab::create("x_icon.png");
    // Anchored at its lower left corner, the tab starts at (10, 10). Its size is not set here, and
    // the taps below need it to cover (20, 20) but not (100, 100).
    tab->setAnchorPoint(Vec2(0, 0));
    tab->setPosition(10, 10);
    show(tab);
    // Enabling twice must not lead to two reactions: one tap below has to give {3} and not {3, 3},
    // and a single disable has to silence the tab.
    tab->SetTouchEnabled(true);
    tab->SetTouchEnabled(true);

    // Without a callback nothing plays.
    tap(20, 20);
    EXPECT_FALSE(audio->IsSoundPlaying(1));

    std::vector<int> clicked;
    std::vector<bool> heard;
    tab->miIndex = 3;
    // Records whether the sound is already playing at the moment of the call, which is how the
    // test proves that the click comes before the callback.
    tab->mOnTabClicked = [&](int index) {
        clicked.push_back(index);
        heard.push_back(audio->IsSoundPlaying(1));
    };
    tap(100, 100); // outside
    EXPECT_TRUE(clicked.empty());
    tap(20, 20);
    EXPECT_EQ(clicked, (std::vector<int>{3}));
    EXPECT_EQ(heard, (std::vector<bool>{true}));

    tab->SetTouchEnabled(false);
    tap(20, 20);
    EXPECT_EQ(clicked.size(), 1u);
}

// Collects the cells that report their destruction. The stored pointers are good for comparing
// addresses only, since the cells are gone soon after the call.
struct Owner : ITableCellDestructionListener
{
    void OnTableCellDestroyed(TableCell* cell) override { gone.push_back(cell); }
    std::vector<TableCell*> gone;
};

// A cell whose SetSelected merely stores the flag that IsSelected is expected to give back.
struct Row : TableCell
{
    using TableCell::TableCell;
    void SetSelected(bool selected) override { mbSelected = selected; }
};

TEST_F(PopupWidgetsTest, TableCellsTellTheirOwnerOnceWhenTheyGo)
{
    Owner owner;
    // The count starts at 1, goes to 2 with retain and back to 1 with the first release, so the
    // owner must hear nothing yet. The second release brings it to 0 and destroys the row.
    auto* row = new Row(&owner);
    row->SetSelected(true);
    EXPECT_TRUE(row->IsSelected());
    row->retain();
    row->release();
    EXPECT_TRUE(owner.gone.empty());
    row->release();
    ASSERT_EQ(owner.gone.size(), 1u);
    // row no longer points to a live object here; just its address is compared.
    EXPECT_EQ(owner.gone[0], row);

    auto* orphan = new Row(nullptr);
    orphan->release(); // nobody to tell
    EXPECT_EQ(owner.gone.size(), 1u);
}

TEST_F(PopupWidgetsTest, TextFieldShowsHeaderAboveBodyAtTheTopOfItsView)
{
    GenericDescriptionTextField* field = GenericDescriptionTextField::create("Head", "Body", engine::Size(120, 100));
    ASSERT_NE(field, nullptr);
    show(field);
    engine::extension::TableView* table = field->GetTableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getPosition(), Vec2(0, -5));
    EXPECT_EQ(table->getDataSource(), field);
    EXPECT_EQ(table->getVerticalFillOrder(), engine::extension::TableView::VerticalFillOrder::TOP_DOWN);
    EXPECT_EQ(field->tableCellCount(table), 1);

    engine::Node* text = field->CreateTextNode();
    ASSERT_EQ(text->getChildrenCount(), 2);
    // The body is child 0 and the header child 1, although the header stands higher.
    auto* body = dynamic_cast<engine::Label*>(text->getChildren().at(0));
    auto* header = dynamic_cast<engine::Label*>(text->getChildren().at(1));
    ASSERT_NE(body, nullptr);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(body->getString(), "Body");
    EXPECT_EQ(header->getString(), "Head");
    EXPECT_EQ(body->getPosition(), Vec2(0, 0));
    const float bodyHeight = body->getContentSize().height;
    // The layout is built up from the bottom: body at 0, a gap of 3, then the header. A body 20
    // high and a header 14 high would put the header at y = 23 and make the node 37 high.
    EXPECT_EQ(header->getPosition(), Vec2(0, bodyHeight + 3));
    EXPECT_EQ(body->getColor(), engine::Color3B(99, 63, 39));
    EXPECT_EQ(header->getColor(), engine::Color3B(99, 63, 39));
    EXPECT_EQ(text->getContentSize(), engine::Size(120, bodyHeight + 3 + header->getContentSize().height));
    EXPECT_EQ(field->GetTextSize(), text->getContentSize());

    // A short text: the only cell's top meets the view's top.
    ASSERT_EQ(table->getCellsUsed().size(), 1u);
    engine::extension::TableViewCell* cell = table->getCellsUsed().at(0);
    // Cell and table have different coordinate systems, so both tops are taken to world space
    // first. The 100 is the view height passed to create.
    const Vec2 cellTop = cell->convertToWorldSpace(Vec2(0, field->GetTextSize().height));
    const Vec2 viewTop = table->convertToWorldSpace(Vec2(0, 100));
    EXPECT_NEAR(cellTop.y, viewTop.y, 0.01f);
}

TEST_F(PopupWidgetsTest, TallTextScrollsAndNoChallengesShowsItsKeys)
{
    std::string longText;
    // Thirty lines need more than the 60 points of the view, so the text and the table's container
    // must both come out taller than it.
    for (int line = 0; line < 30; ++line)
        longText += "Line of text number " + std::to_string(line) + "\n";
    GenericDescriptionTextField* tall = GenericDescriptionTextField::create("Head", longText, engine::Size(120, 60));
    ASSERT_NE(tall, nullptr);
    EXPECT_GT(tall->GetTextSize().height, 60);
    EXPECT_GT(tall->GetTableView()->getContainer()->getContentSize().height, 60);

    NoChallengesTextField* empty = NoChallengesTextField::create(engine::Size(120, 80));
    ASSERT_NE(empty, nullptr);
    engine::Node* text = empty->CreateTextNode();
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    // The expected strings are looked up by key, so the check does not depend on the wording of
    // the loaded language.
    EXPECT_EQ(dynamic_cast<engine::Label*>(text->getChildren().at(0))->getString(), strings->GetString("info_missions_t"));
    EXPECT_EQ(dynamic_cast<engine::Label*>(text->getChildren().at(1))->getString(), strings->GetString("info_missions_h"));

    // A refresh reuses the table.
    engine::extension::TableView* table = empty->GetTableView();
    empty->Refresh();
    EXPECT_EQ(empty->GetTableView(), table);
}

} // namespace
