/*
 * Drives menus with touches that enter through the real view, pass the event dispatcher and reach
 * the menu's items. Probe items and a listener behind the menu write to one shared log, so a test
 * can compare the exact order of selecting, unselecting, activating and passing through. Menus
 * must be in the running scene to hear touches, which menuOf sees to. The label item tests at the
 * end reuse the fixture but call the items directly and step the action manager by hand.
 */
#include "scene/Menu.h"

#include "SpriteFixture.h"

#include "actions/ActionManager.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "platform/GLView.h"
#include "scene/MenuItem.h"
#include "scene/MenuItemFont.h"
#include "scene/MenuItemLabel.h"
#include "scene/Scene.h"
#include "support/RunningScene.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// An item that records what the menu does to it.
class ProbeItem : public MenuItem
{
public:
    // The callback and the item both keep the bare log pointer, so the log must outlive the item.
    // A test that sets its own callback replaces the one made here, and "activate" is then no
    // longer logged.
    static ProbeItem* create(std::vector<std::string>* log, const std::string& name, float x,
                             float y, float width, float height)
    {
        auto* item = new ProbeItem();
        item->initWithCallback([log, name](Ref*) { log->push_back("activate " + name); });
        item->_log = log;
        item->setName(name);
        item->setContentSize(Size(width, height));
        item->setPosition(x, y);
        item->autorelease();
        return item;
    }
    void selected() override
    {
        // The base runs first so that the item's real state changes as it would without the probe.
        MenuItem::selected();
        _log->push_back("selected " + getName());
    }
    void unselected() override
    {
        MenuItem::unselected();
        _log->push_back("unselected " + getName());
    }

private:
    std::vector<std::string>* _log = nullptr;
};

} // namespace

// The sprite fixture's real view converts the touches.
class MenuTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        Director* director = Director::getInstance();
        _scene = support::runNewScene();

        // Sees what the menu lets through.
        auto* below = EventListenerTouchOneByOne::create();
        // Returning true claims the touch; an entry "below" means that the menu refused it.
        below->onTouchBegan = [this](Touch*, Event*) {
            _log.push_back("below");
            return true;
        };
        // Fixed priority 1 comes after listeners tied to nodes, so the menu is asked first.
        director->getEventDispatcher()->addListenerWithFixedPriority(below, 1);
    }

    // Menu items are centred on the window by the menu; give positions relative to that.
    Menu* menuOf(std::initializer_list<MenuItem*> items)
    {
        Vector<MenuItem*> list;
        for (MenuItem* item : items)
            list.pushBack(item);
        Menu* menu = Menu::create(list);
        // From here the scene holds the menu, so it survives a drain of the pool until it is
        // removed.
        _scene->addChild(menu);
        return menu;
    }
    ProbeItem* probe(const std::string& name, float x, float y, float w = 10, float h = 10)
    {
        return ProbeItem::create(&_log, name, x, y, w, h);
    }

    // Scene coordinates: the view's y runs downwards.
    void touch(void (GLViewProtocol::*phase)(int, const std::intptr_t[], const float[],
                                              const float[]),
               float x, float y, std::intptr_t id = 1)
    {
        // Flips y for the view: scene height 5 in the 64-point window becomes 59. The arrays hold
        // one touch, so the addresses of single values are enough.
        const float viewY = static_cast<float>(SIZE) - y;
        (Director::getInstance()->getOpenGLView()->*phase)(1, &id, &x, &viewY);
    }
    void begin(float x, float y, std::intptr_t id = 1)
    {
        touch(&GLViewProtocol::handleTouchesBegin, x, y, id);
    }
    // Moves and ends use the default id 1, so they continue the touch that begin started with the
    // same default.
    void move(float x, float y) { touch(&GLViewProtocol::handleTouchesMove, x, y); }
    void end(float x, float y) { touch(&GLViewProtocol::handleTouchesEnd, x, y); }
    void tap(float x, float y)
    {
        begin(x, y);
        end(x, y);
    }

    Scene* _scene = nullptr;
    std::vector<std::string> _log;
};

TEST_F(MenuTest, InitialisesAsAWindowSizedLayerCentredOnTheWindow)
{
    MenuItem* first = probe("a", 0, 0);
    MenuItem* second = probe("b", 0, 0);
    Menu* menu = menuOf({first, second});
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(menu->getContentSize(), Size(SIZE, SIZE));
    // As the anchor is ignored, the menu's own origin sits at the window centre, and an item at
    // (0, 0) appears at (32, 32).
    EXPECT_EQ(menu->getPosition(), Vec2(SIZE / 2.0f, SIZE / 2.0f));
    EXPECT_EQ(first->getLocalZOrder(), 0);
    // Items get rising z orders in list order, so a later item lies above an earlier one.
    EXPECT_EQ(second->getLocalZOrder(), 1);
    EXPECT_TRUE(menu->isCascadeColorEnabled());
    EXPECT_EQ(menu->getDescription(), "<Menu | Tag = -1>");
    EXPECT_EQ(first->getDescription(), "<MenuItem | tag = -1>");
}

// Each case changes one thing about two overlapping items and taps the overlap. The log shows
// which item took the touch, or "below" if the menu let it pass.
TEST_F(MenuTest, TouchesReachTheTopmostReadyItemOrPassThrough)
{
    struct Case
    {
        const char* name;
        std::function<void(MenuItem* lower, MenuItem* upper, Menu* menu)> setup;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"upper item wins", [](MenuItem*, MenuItem*, Menu*) {},
         {"selected upper", "unselected upper", "activate upper"}},
        {"disabled upper", [](MenuItem*, MenuItem* upper, Menu*) { upper->setEnabled(false); },
         {"selected lower", "unselected lower", "activate lower"}},
        {"invisible upper", [](MenuItem*, MenuItem* upper, Menu*) { upper->setVisible(false); },
         {"selected lower", "unselected lower", "activate lower"}},
        {"both disabled",
         [](MenuItem* lower, MenuItem* upper, Menu*) {
             lower->setEnabled(false);
             upper->setEnabled(false);
         },
         {"below"}},
        {"menu disabled", [](MenuItem*, MenuItem*, Menu* menu) { menu->setEnabled(false); },
         {"below"}},
        {"invisible parent",
         [](MenuItem*, MenuItem*, Menu* menu) {
             Node* parent = Node::create();
             // The extra reference carries the menu over the gap between leaving the scene and
             // joining the new parent.
             menu->retain();
             menu->removeFromParent();
             parent->addChild(menu);
             menu->release();
             // The menu itself stays visible; only its parent is hidden. The menu therefore has to
             // look at its ancestors before it claims a touch.
             parent->setVisible(false);
             Director::getInstance()->getRunningScene()->addChild(parent);
         },
         {"below"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        _log.clear();
        // Both cover the window centre (32, 32); the upper one is added later.
        MenuItem* lower = probe("lower", -4, -4);
        // The 10-point items span 23 to 33 and 31 to 41 on both axes, so (32, 32) lies inside
        // both.
        MenuItem* upper = probe("upper", 4, 4);
        Menu* menu = menuOf({lower, upper});
        c.setup(lower, upper, menu);
        tap(32, 32);
        EXPECT_EQ(_log, c.expected);
        // Takes this case's menu off the stage, so it can't catch the tap of the next case.
        menu->removeFromParent();
    }
}

TEST_F(MenuTest, TouchOutsideEveryItemPassesThrough)
{
    menuOf({probe("a", 0, 0)});
    tap(5, 5);
    EXPECT_EQ(_log, (std::vector<std::string>{"below"}));
}

TEST_F(MenuTest, SlidingMovesTheSelectionAndLiftingOutsideActivatesNothing)
{
    // Around the centre at 32, the left item spans x 17 to 27 and the right one 37 to 47. Thus 22
    // and 42 hit one each, and (32, 5) hits neither.
    Menu* menu = menuOf({probe("left", -10, 0), probe("right", 10, 0)});
    begin(22, 32);
    move(42, 32);
    move(22, 32);
    move(32, 5);
    // Having nothing selected does not end the tracking: the menu keeps the touch until it is
    // lifted or cancelled.
    EXPECT_EQ(menu->getState(), Menu::State::TRACKING_TOUCH);
    end(32, 5);
    EXPECT_EQ(_log, (std::vector<std::string>{"selected left", "unselected left",
                                              "selected right", "unselected right",
                                              "selected left", "unselected left"}));
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);

    // Off onto bare menu and back onto the same item: it is selected again and activates.
    _log.clear();
    begin(22, 32);
    move(32, 5);
    move(22, 32);
    end(22, 32);
    EXPECT_EQ(_log, (std::vector<std::string>{"selected left", "unselected left", "selected left",
                                              "unselected left", "activate left"}));
}

TEST_F(MenuTest, CancelledTouchUnselectsWithoutActivating)
{
    // The argument list has no count, so the closing nullptr is what ends it.
    Menu* menu = Menu::createWithItems(probe("a", 0, 0), probe("b", 20, 20), nullptr);
    _scene->addChild(menu);
    EXPECT_EQ(menu->getChildrenCount(), 2u);
    begin(32, 32);
    touch(&GLViewProtocol::handleTouchesCancel, 32, 32);
    EXPECT_EQ(_log, (std::vector<std::string>{"selected a", "unselected a"}));
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
    // Item b is centred at 32 + 20 = 52. Its activation shows that a cancelled touch leaves the
    // menu ready for the next one.
    tap(52, 52);
    EXPECT_EQ(_log.back(), "activate b");
}

TEST_F(MenuTest, SecondTouchIsRefusedWhileOneIsTracked)
{
    Menu* menu = menuOf({probe("a", 0, 0)});
    begin(32, 32, 1);
    // The second finger has its own id and lands on the same item, yet it goes past the menu to
    // the listener below.
    begin(32, 32, 2);
    EXPECT_EQ(_log, (std::vector<std::string>{"selected a", "below"}));
    EXPECT_EQ(menu->getState(), Menu::State::TRACKING_TOUCH);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenuOrItsItem)
{
    MenuItem* item = probe("a", 0, 0);
    Menu* menu = menuOf({item});
    // Replaces the logging callback with one that removes the menu from inside its own touch
    // handling.
    item->setCallback([&](Ref*) {
        _log.push_back("removing");
        menu->removeFromParent();
    });
    support::drainAutoreleasePool(); // the scene's reference is the only one left
    // The callback drops that last reference while the menu is still handling the lift, so the
    // menu has to stay alive until its handler returns.
    tap(32, 32);
    // Leaving the stage mid-touch unselects once more.
    EXPECT_EQ(_log, (std::vector<std::string>{"selected a", "unselected a", "removing",
                                              "unselected a"}));

    MenuItem* other = probe("b", 0, 0);
    Menu* second = menuOf({other});
    // Here only the item goes. The menu stays and must not keep a pointer to it as the selected
    // item.
    other->setCallback([&](Ref*) { second->removeChild(other); });
    support::drainAutoreleasePool();
    tap(32, 32);
    EXPECT_EQ(second->getChildrenCount(), 0u);
    EXPECT_EQ(second->getSelectedItem(), nullptr);
}

TEST_F(MenuTest, LeavingTheStageWhileTrackingUnselectsTheItem)
{
    Menu* menu = menuOf({probe("a", 0, 0)});
    begin(32, 32);
    // No end or cancel arrives before the removal, so leaving the stage itself has to unselect the
    // item and reset the state.
    menu->removeFromParent();
    EXPECT_EQ(_log, (std::vector<std::string>{"selected a", "unselected a"}));
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
}

class MenuItemLabelTest : public MenuTest
{
protected:
    // Advances the actions alone by a chosen time, without running a frame, so scales can be
    // checked at exact moments.
    void stepActions(float seconds)
    {
        Director::getInstance()->getActionManager()->update(seconds);
    }
};

TEST_F(MenuItemLabelTest, DisablingGreysTheLabelAndEnablingRestoresItsColour)
{
    Node* text = Node::create();
    text->setContentSize(Size(20, 8));
    MenuItemLabel* item = MenuItemLabel::create(text);
    menuOf({item});
    EXPECT_EQ(item->getContentSize(), Size(20, 8));
    EXPECT_EQ(text->getAnchorPoint(), Vec2(0, 0));

    // The colour is set on the item and read from the label, so it also has to cascade down to the
    // child.
    item->setColor(Color3B(200, 100, 50));
    item->setEnabled(false);
    EXPECT_EQ(text->getDisplayedColor(), Color3B(126, 126, 126));
    item->setEnabled(false); // unchanged: the backup stays the colour before
    item->setEnabled(true);
    EXPECT_EQ(item->getColor(), Color3B(200, 100, 50));
    EXPECT_EQ(text->getDisplayedColor(), Color3B(200, 100, 50));
}

TEST_F(MenuItemLabelTest, PressZoomsToOnePointTwoAndAPressDuringTheZoomKeepsTheFirstScale)
{
    MenuItemLabel* item = MenuItemLabel::create(Node::create());
    menuOf({item});
    item->selected();
    // The first step of an interval action only starts its clock, so a step of zero is spent on
    // that. The next 0.05 s is then half of the 0.1 s zoom: 1 + 0.2 * 0.5 = 1.1.
    stepActions(0.0f);
    stepActions(0.05f);
    EXPECT_NEAR(item->getScale(), 1.1f, 1e-4f) << "halfway through the zoom";
    stepActions(0.05f);
    EXPECT_FLOAT_EQ(item->getScale(), 1.2f);

    item->unselected();
    stepActions(0.0f);
    stepActions(0.05f);
    // The scale is about 1.1 at this moment. The zoom must still aim at 1.2 times the first scale;
    // taking the current one as the base would end near 1.32.
    item->selected(); // the zoom back still runs
    stepActions(0.0f);
    stepActions(0.1f);
    EXPECT_FLOAT_EQ(item->getScale(), 1.2f);

    int activations = 0;
    item->setCallback([&](Ref*) { ++activations; });
    // Activation doesn't wait for a zoom: the scale is back at 1 and no action is left running.
    item->activate();
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    EXPECT_EQ(item->getNumberOfRunningActions(), 0);
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuItemLabelTest, FontSizeAppliesToItemsMadeAfterwards)
{
    MenuItemFont* before = MenuItemFont::create("Play", MenuCallback());
    MenuItemFont::setFontSize(20);
    MenuItemFont* after = MenuItemFont::create("Quit", MenuCallback());
    // The size is shared by items made later, in other tests too, so the starting value of 32 is
    // put back.
    MenuItemFont::setFontSize(32);
    EXPECT_EQ(before->getItemFontSize(), 32);
    EXPECT_EQ(after->getItemFontSize(), 20);
    EXPECT_EQ(after->getItemFontName(), "Marker Felt");
    auto* label = dynamic_cast<Label*>(after->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Quit");

    // The item keeps its label object and changes the text in it, so the pointer fetched above
    // stays good. The item's size has to follow the new text.
    after->setString("Leave");
    EXPECT_EQ(label->getString(), "Leave");
    EXPECT_EQ(after->getContentSize(), label->getContentSize());
}
