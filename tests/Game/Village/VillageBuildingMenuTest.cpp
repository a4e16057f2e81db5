/*
 * Opens building menus on a running village scene and checks their layout, their tooltip, their
 * answers to touches and the tutorial finger. A menu is built for a point, an entity and a
 * village, placed at that point and added to the scene; it stays hidden until fadeIn, and a
 * finished touch closes it. Touches are handed straight to its two handlers, so no dispatcher is
 * involved. The bonus row depends on a timer held by the shared time manager, and one test changes
 * shared state that it has to put back.
 */
#include "VillageFlowFixture.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "UI/FingerPointer.h"
#include "UI/KVButton.h"
#include "UI/MathHelper.h"
#include "UI/TimerLabel.h"
#include "Village/VillageBuildingMenu.h"
#include "Village/VillageScene.h"

#include "events/Touch.h"
#include "platform/MessageBox.h"
#include "text/Label.h"

#include <gtest/gtest.h>

namespace {

constexpr int kTownHall = 3;
constexpr int kBakery = 134;

EntityDefinition* Entity(int id)
{
    return Config::GetInstance()->GetEntityDefinition(id);
}

engine::Rect Unite(const engine::Rect& a, const engine::Rect& b)
{
    // The rectangle takes a corner and a size, so the far edges are found first and the near ones
    // taken off: spans of 0 to 10 and 5 to 30 give 0 with a width of 30.
    const float left = std::min(a.getMinX(), b.getMinX());
    const float bottom = std::min(a.getMinY(), b.getMinY());
    return engine::Rect(left, bottom, std::max(a.getMaxX(), b.getMaxX()) - left,
                        std::max(a.getMaxY(), b.getMaxY()) - bottom);
}

// The labels of a node's subtree, depth first.
void CollectLabels(engine::Node* node, std::vector<engine::Label*>& out)
{
    // Classes derived from Label count as well, and a label's own children are searched too.
    if (auto* label = dynamic_cast<engine::Label*>(node))
        out.push_back(label);
    for (engine::Node* child : node->getChildren())
        CollectLabels(child, out);
}

engine::Node* ChildWithZ(engine::Node* node, int z)
{
    // Looks at direct children alone; the first match wins, and null means there is none, which
    // the tests use to tell that the bonus row is absent.
    for (engine::Node* child : node->getChildren())
        if (child->getLocalZOrder() == z)
            return child;
    return nullptr;
}

} // namespace

class VillageBuildingMenuTest : public VillageFlowFixture
{
protected:
    void SetUp() override
    {
        VillageFlowFixture::SetUp();
        mpScene = RunWithLayout(FlowLayout());
        ASSERT_NE(mpScene, nullptr);
        mvListeners.push_back(runOnEvent(kMRWEventVillageBuildingMenuFadingIn, [this](const MRWEvent&) {
            ++miFadedIn;
            return false;
        }));
    }

    // A menu at a world point, standing on the running scene (whose space is world space here).
    VillageBuildingMenu* Open(const engine::Vec2& at, int entity = kTownHall)
    {
        VillageBuildingMenu* menu = VillageBuildingMenu::create(at, Entity(entity), Village(1));
        if (menu != nullptr)
        {
            menu->setPosition(at);
            mpScene->addChild(menu, 500);
        }
        return menu;
    }

    static engine::Touch* TouchAt(const engine::Vec2& world)
    {
        // autorelease takes over the reference from new, so the touch is good for use at once and
        // not for keeping. The y is turned round, since touches count it downwards from the top.
        auto* touch = new engine::Touch();
        touch->setTouchInfo(3, world.x, static_cast<float>(kHeight) - world.y);
        touch->autorelease();
        return touch;
    }

    VillageScene* mpScene = nullptr;
    int miFadedIn = 0;
};

TEST_F(VillageBuildingMenuTest, TheMenuSitsBesideTheBuildingAndStaysInsideTheArea)
{
    struct Case
    {
        const char* name;
        engine::Vec2 at;
        engine::Vec2 tooltipAnchor;
        bool column;
        bool buttonsAboveTooltip; // a column turned into a row over the tooltip
    };
    const Case cases[] = {
        {"inside: above, a row", {512, 300}, {0.5f, 0.0f}, false, false},
        {"out left: right of it, a column", {10, 330}, {0.0f, 0.5f}, true, false},
        {"out right: left of it, a column", {1014, 330}, {1.0f, 0.5f}, true, false},
        {"out top: below, a row", {512, 680}, {0.5f, 1.0f}, false, false},
        {"out left near the bottom: the column becomes a row", {10, 100}, {0.0f, 0.5f}, false, true},
    };
    const engine::Rect area = VillageBuildingMenu::VisibleArea();
    EXPECT_EQ(area.origin.y, 90.0f);
    // 90 points stay free at the bottom and 138 - 90 = 48 at the top.
    EXPECT_EQ(area.size.height, static_cast<float>(kHeight) - 138.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VillageBuildingMenu* menu = Open(c.at);
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(menu->isVisible());
        engine::Node* tooltip = menu->getChildByTag(VillageBuildingMenu::kTooltipTag);
        ASSERT_EQ(tooltip, menu->GetTooltip());
        // The anchor tells the side: (0, 0.5) puts the tooltip's left edge towards the building,
        // so it stands to the right of it.
        EXPECT_EQ(tooltip->getAnchorPoint(), c.tooltipAnchor);
        EXPECT_EQ(menu->AreButtonsInColumn(), c.column);
        const engine::Rect tip = tooltip->getBoundingBox();
        const engine::Rect buttons = menu->GetButtons()->getBoundingBox();
        if (c.buttonsAboveTooltip)
        {
            EXPECT_NEAR(buttons.getMidY(), tip.getMaxY() + 45.0f, 0.5f);
        }
        const engine::Rect whole = Unite(tip, buttons);
        // Both boxes are in the menu's own space; adding the menu's position brings them to the
        // screen, where the area is measured.
        const engine::Rect onScreen(whole.origin.x + c.at.x, whole.origin.y + c.at.y, whole.size.width, whole.size.height);
        EXPECT_GE(onScreen.getMinX(), area.getMinX() - 0.5f);
        EXPECT_LE(onScreen.getMaxX(), area.getMaxX() + 0.5f);
        EXPECT_GE(onScreen.getMinY(), area.getMinY() - 0.5f);
        EXPECT_LE(onScreen.getMaxY(), area.getMaxY() + 0.5f);
        EXPECT_EQ(menu->getContentSize(), whole.size);
        menu->removeFromParent();
    }
}

TEST_F(VillageBuildingMenuTest, TheTooltipShowsTheBonusRowOnlyWhileTheTimerRuns)
{
    TimeManager* time = TimeManager::GetInstance();
    const std::uint64_t tag = VillageScene::VillageBonusTag(1, kBakery);
    // A timer left under this tag would give the first menu a bonus row.
    time->RemoveEvent(tag);

    VillageBuildingMenu* idle = Open({512, 300}, kBakery);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->GetTitle(), "Bakery");
    EXPECT_EQ(idle->GetDescription(), LocalisationManager::Localised("entity_bakery_desc"));
    EXPECT_EQ(idle->GetBonusTimeLeft(), -1.0f);
    EXPECT_EQ(ChildWithZ(idle->GetTooltip(), 4), nullptr);
    std::vector<engine::Label*> labels;
    CollectLabels(idle->GetTooltip(), labels);
    // Title and description, with no timer or caption.
    ASSERT_EQ(labels.size(), 2u);
    for (engine::Label* label : labels)
        EXPECT_LE(label->getContentSize().width, VillageBuildingMenu::kDescriptionWidth + 0.5f);

    time->AddEventIn(3600, tag, false);
    VillageBuildingMenu* running = Open({512, 300}, kBakery);
    ASSERT_NE(running, nullptr);
    EXPECT_GT(running->GetBonusTimeLeft(), 3500.0f);
    engine::Node* row = ChildWithZ(running->GetTooltip(), 4);
    ASSERT_NE(row, nullptr);
    labels.clear();
    CollectLabels(row, labels);
    bool timer = false;
    bool caption = false;
    for (engine::Label* label : labels)
    {
        timer = timer || dynamic_cast<TimerLabel*>(label) != nullptr;
        caption = caption || label->getString() == "Bonus village";
    }
    EXPECT_TRUE(timer);
    EXPECT_TRUE(caption);
    // The bakery's one coin record gives one icon with its counter, before the two labels.
    EXPECT_EQ(row->getChildrenCount(), 3);
    // The idle menu is still on the scene, so its tooltip can be compared: the row makes the
    // tooltip taller.
    EXPECT_GT(running->GetTooltip()->getContentSize().height, idle->GetTooltip()->getContentSize().height);

    // A record of a kind the menu does not know is left out, with the designers told.
    EntityDefinition* bakery = Entity(kBakery);
    // A copy, not a reference, because the list in the shared definition is about to grow.
    const auto records = bakery->mvTimedEntries;
    EntityTimedEntry unknown;
    unknown.miFirst = 1;
    unknown.miSecond = 1;
    unknown.miThird = 9;
    bakery->mvTimedEntries.push_back(unknown);
    engine::clearShownMessageBoxes();
    VillageBuildingMenu* odd = Open({512, 300}, kBakery);
    // Put back right after the menu is built and before the assertions: a failing ASSERT leaves
    // the test at once and would leave the extra record in the shared definition for later tests.
    bakery->mvTimedEntries = records;
    ASSERT_NE(odd, nullptr);
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "Unhandled bonus type in BuildingMenu");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Required code update");
    engine::Node* oddRow = ChildWithZ(odd->GetTooltip(), 4);
    ASSERT_NE(oddRow, nullptr);
    // Four children against three for the known record alone: the second record still adds one to
    // the row.
    EXPECT_EQ(oddRow->getChildrenCount(), 4);
    time->RemoveEvent(tag);
}

TEST_F(VillageBuildingMenuTest, TouchesPressTheVisibleButtonsAndAlwaysCloseTheMenu)
{
    VillageBuildingMenu* menu = Open({512, 300});
    ASSERT_NE(menu, nullptr);
    menu->fadeIn();
    Frames(0.5f);
    EXPECT_EQ(miFadedIn, 1);
    // Popping up again from visible does nothing and announces nothing.
    menu->fadeIn();
    Frames(0.5f);
    EXPECT_EQ(miFadedIn, 1);

    int painted = 0;
    int swapped = 0;
    menu->mfnPaintCallback = [&painted] { ++painted; };
    menu->mfnSwapCallback = [&swapped] { ++swapped; };
    const engine::Vec2 paintAt = GetGlobalNodePosition(menu->GetPaintButton());
    EXPECT_TRUE(menu->HandleTouchBegan(TouchAt(paintAt)));
    mvSounds.clear();
    // Closing takes the menu off the scene, which may hold the last reference; the extra one keeps
    // the pointer valid for the getParent check and is given back after it.
    menu->retain();
    EXPECT_TRUE(menu->HandleTouchEnded(TouchAt(paintAt)));
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(swapped, 0);
    EXPECT_TRUE(Played(VillageBuildingMenu::kSwapPaintSound));
    Frames(0.5f);
    EXPECT_EQ(menu->getParent(), nullptr);
    menu->release();

    // A touch on neither button closes it and answers false.
    menu = Open({512, 300});
    menu->fadeIn();
    Frames(0.5f);
    menu->mfnSwapCallback = [&swapped] { ++swapped; };
    menu->retain();
    EXPECT_FALSE(menu->HandleTouchBegan(TouchAt({900, 700})));
    EXPECT_FALSE(menu->HandleTouchEnded(TouchAt({900, 700})));
    Frames(0.5f);
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_EQ(swapped, 0);
    menu->release();

    // The swap button with an empty callback plays nothing; hidden buttons take no touch.
    menu = Open({512, 300});
    menu->fadeIn();
    Frames(0.5f);
    mvSounds.clear();
    // The touch still counts as taken, though there is nothing to call.
    EXPECT_TRUE(menu->HandleTouchEnded(TouchAt(GetGlobalNodePosition(menu->GetSwapButton()))));
    EXPECT_TRUE(mvSounds.empty());
    menu = Open({512, 300});
    menu->SetPaintButtonVisible(false);
    menu->SetSwapButtonVisible(false);
    menu->mfnPaintCallback = [&painted] { ++painted; };
    EXPECT_FALSE(menu->HandleTouchBegan(TouchAt(GetGlobalNodePosition(menu->GetPaintButton()))));
    EXPECT_FALSE(menu->HandleTouchEnded(TouchAt(GetGlobalNodePosition(menu->GetPaintButton()))));
    EXPECT_EQ(painted, 1);
}

TEST_F(VillageBuildingMenuTest, TheTutorialFingerPointsAtThePaintButtonOnce)
{
    VillageBuildingMenu* menu = Open({512, 300});
    ASSERT_NE(menu, nullptr);
    menu->fadeIn();
    Frames(0.5f);
    // No finger on a paint button the village hides.
    menu->SetPaintButtonVisible(false);
    menu->TutorialSuggestPainting();
    EXPECT_EQ(menu->GetFingerPointer(), nullptr);
    menu->SetPaintButtonVisible(true);
    menu->TutorialSuggestPainting();
    ASSERT_NE(menu->GetFingerPointer(), nullptr);
    EXPECT_EQ(menu->GetFingerPointer()->getParent(), menu);
    // The finger is a child of the menu, so the button's world position is turned into the menu's
    // space before comparing.
    const engine::Vec2 paint = menu->convertToNodeSpace(GetGlobalNodePosition(menu->GetPaintButton()));
    EXPECT_NEAR(menu->GetFingerPointer()->getPosition().x, paint.x, 0.5f);
    EXPECT_NEAR(menu->GetFingerPointer()->getPosition().y, paint.y, 0.5f);
    // A second finger while one is standing trips an assertion. EXPECT_DEATH runs the call in a
    // child process and matches the text it leaves on the error stream, so this process and its
    // menu go on unharmed.
    EXPECT_DEATH(menu->TutorialSuggestPainting(), "mpFingerPointer == nullptr");
}
