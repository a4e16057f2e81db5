/*
 * Checks how a trade row shows an offer and answers touches, by building real cells on a running
 * scene and reading their child nodes back. The fixture starts the scene and lends each cell the
 * address of one shared map of held quantities. A test then fills that map if it needs to, calls
 * Setup with an offer, a can-buy flag and the seconds left, and inspects the icons, counters,
 * timer, ship and button. Cells are mostly set up again and again within a test, so leftovers from
 * the previous offer show up as failures.
 */
#include "Game/Village/VillageSceneFixture.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/TradeOfferDefinition.h"
#include "Foundation/SamAnimNode.h"
#include "UI/KVButton.h"
#include "UI/KVCounter.h"
#include "UI/TimerLabel.h"
#include "UI/TradeOfferCell.h"

#include "director/Director.h"
#include "platform/MessageBox.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Serves both as the resource id asked by default in makeOffer and as the key looked up in
// mQuantities, so the two sides of the owned counter meet on the same number.
constexpr int kWood = 8;

// Takes the given side first, while the constructor wants the asked side first, so the pairs swap
// places here. The tests below use kind 1 for currencies, 2 for resources and 3 for tools.
// makeOffer(1) therefore asks 10 of resource 8 and gives 5 of currency 1, which is where the "/10"
// and "5" expected on the counters come from.
TradeOfferDefinition makeOffer(int id, int givenKind = 1, int givenId = 1, int askedKind = 2, int askedId = kWood)
{
    return TradeOfferDefinition(id, 1, 100, 1, {askedKind, askedId, 10}, {givenKind, givenId, 5});
}

// Cells on a running scene, so that their timers and actions go on.
class TradeOfferCellTest : public VillageSceneFixture
{
protected:
    void SetUp() override
    {
        VillageSceneFixture::SetUp();
        // Shows looks frames up by name in this same cache, so atlases have to be in it before a
        // test compares an icon.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/tools.plist");
        mpScene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(mpScene);
        // This frame is spent here, so the frames a test steps later are counted from its own
        // Setup call.
        mDriver->step(1);
    }

    // May return null, which is why callers assert on the result before using it. Cells made in
    // one test stay side by side on the scene.
    TradeOfferCell* Cell(const engine::Size& size = engine::Size(464, 105))
    {
        TradeOfferCell* cell = TradeOfferCell::create(size, &mQuantities);
        if (cell != nullptr)
            mpScene->addChild(cell);
        return cell;
    }
    // A null sprite counts as not shown, so the result of a failed dynamic_cast can be passed
    // straight in. A hidden sprite fails even if it still carries the right frame.
    static bool Shows(const engine::Sprite* sprite, const std::string& frame)
    {
        return sprite != nullptr && sprite->isVisible() &&
               sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
    // Drops the alpha, because the label reports four channels and the cell's colour constants are
    // compared as three.
    static engine::Color3B TimerColour(const TradeOfferCell* cell)
    {
        const engine::Color4B colour = cell->GetTimerLabel()->getTextColor();
        return engine::Color3B(colour.r, colour.g, colour.b);
    }
    // The counter stands under the icon, clear of it, and the two keep inside the offer's box.
    static void ExpectUnder(const KVCounter* counter, const engine::Sprite* icon)
    {
        // Bounding boxes are in the parent's space and include the scale, so the comparison holds
        // only while icon and counter share a parent. For a cell 105 high the middle is 52.5, and
        // the pair must lie between 9.5 and 95.5.
        const engine::Rect drawn = icon->getBoundingBox();
        const engine::Rect below = counter->getBoundingBox();
        EXPECT_FLOAT_EQ(below.getMidX(), drawn.getMidX());
        EXPECT_NEAR(below.getMaxY(), drawn.getMinY(), 0.01f) << "under the icon's foot, not over the icon";
        const float middle = icon->getParent()->getContentSize().height / 2;
        EXPECT_GE(below.getMinY(), middle - 43.0f) << "the box is 86 high";
        EXPECT_LE(drawn.getMaxY(), middle + 43.0f);
    }

    engine::Scene* mpScene = nullptr;
    // Cells hold no quantities handed over by value: they get this map's address, so a test
    // changes the holdings by assigning to the map and calling Setup again. It starts empty.
    std::map<int, int> mQuantities;
};

TEST_F(TradeOfferCellTest, TheShipIsChosenByTheOfferIdAndSailsMirrored)
{
    TradeOfferCell* cell = Cell();
    ASSERT_NE(cell, nullptr);
    struct Case
    {
        int id;
        // The expected files follow the id modulo 3, wrapped to stay non-negative: 4 gives 1 and
        // ship 02, 5 gives 2 and ship 03. In C++ -1 % 3 is -1, so the -1 row, which expects ship
        // 03, catches a remainder used without wrapping.
        const char* animation;
    } cases[] = {{4, "Animations/trade_port_ship_02.sam"}, {3, "Animations/trade_port_ship_01.sam"},
                 {5, "Animations/trade_port_ship_03.sam"}, {-1, "Animations/trade_port_ship_03.sam"},
                 {-3, "Animations/trade_port_ship_01.sam"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        const TradeOfferDefinition offer = makeOffer(c.id);
        ASSERT_TRUE(cell->Setup(&offer, true, 100));
        EXPECT_EQ(cell->GetShipAnimation(), c.animation);
        SamAnim::SamAnimNode* ship = cell->GetShip();
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(ship->getParent(), cell);
        EXPECT_LT(ship->getScaleX(), 0.0f);
        EXPECT_FLOAT_EQ(ship->getScaleX(), -ship->getScaleY()) << "mirrored";
        EXPECT_LE(ship->getContentSize().height * ship->getScaleY(), 105.0f) << "fits the row";
        EXPECT_EQ(ship->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
        EXPECT_EQ(ship->GetCurrentSectionName(), "02");
        EXPECT_EQ(ship->getPosition(), cell->GetTimerLabel()->getPosition() + engine::Vec2(0, 10));
        // One cell serves all five cases, so a ship that was added without removing the former one
        // would raise this count.
        int ships = 0;
        for (engine::Node* child : cell->getChildren())
            ships += dynamic_cast<SamAnim::SamAnimNode*>(child) != nullptr ? 1 : 0;
        EXPECT_EQ(ships, 1) << "the ship before went";
    }
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

TEST_F(TradeOfferCellTest, TheTimerTurnsRedWhenTheOfferRunsShort)
{
    // With 62 seconds left and a lead time of 60, the colour is due to change after 2 seconds.
    Config::GetInstance()->miTradeOfferLeadTime = 60;
    TradeOfferCell* cell = Cell();
    ASSERT_NE(cell, nullptr);
    const TradeOfferDefinition offer = makeOffer(1);
    ASSERT_TRUE(cell->Setup(&offer, true, 62));
    EXPECT_EQ(TimerColour(cell), TradeOfferCell::kTimeColor);
    EXPECT_EQ(cell->GetTimerLabel()->getString(), "00:01:02");
    mDriver->setDelta(0.25f);
    // Seven frames of 0.25 with the first not counted make 1.5 seconds, still short of 2. The
    // three frames after them bring it to 2.25, just past the change.
    mDriver->step(7);
    EXPECT_EQ(TimerColour(cell), TradeOfferCell::kTimeColor);
    mDriver->step(3); // an action's first frame counts no time
    EXPECT_EQ(TimerColour(cell), TradeOfferCell::kShortTimeColor);

    ASSERT_TRUE(cell->Setup(&offer, true, 30));
    EXPECT_EQ(TimerColour(cell), TradeOfferCell::kShortTimeColor) << "below the lead time at once";
    ASSERT_TRUE(cell->Setup(&offer, true, 600));
    EXPECT_EQ(TimerColour(cell), TradeOfferCell::kTimeColor);
    // The change for 600 seconds is due only after 540, so red within these 2 seconds could come
    // only from an earlier Setup.
    mDriver->step(8);
    EXPECT_EQ(TimerColour(cell), TradeOfferCell::kTimeColor) << "the earlier turn was called off";
}

TEST_F(TradeOfferCellTest, TheOwnedCounterComparesWhatIsHeldWithWhatIsAsked)
{
    TradeOfferCell* cell = Cell();
    ASSERT_NE(cell, nullptr);
    const TradeOfferDefinition offer = makeOffer(1);
    const std::string wood = Config::GetInstance()->GetResourceDefinition(kWood)->msIconImage;
    struct Case
    {
        const char* name;
        std::map<int, int> held;
        std::string text; // empty: no counter
        // Exactly 10 of 10 counts as enough, so the limit is inclusive. The last row has no entry
        // at all for the asked resource, which gives no counter rather than "0/10". It must stay
        // last, since the count after the loop relies on it.
        int background;
    } cases[] = {
        {"short", {{kWood, 3}}, "3/10", KVCounter::kBackgroundLacking},
        {"enough", {{kWood, 12}, {3, 1}}, "12/10", KVCounter::kBackgroundEnough},
        {"exactly", {{kWood, 10}}, "10/10", KVCounter::kBackgroundEnough},
        {"never held", {{3, 50}}, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mQuantities = c.held;
        ASSERT_TRUE(cell->Setup(&offer, false, 100));
        EXPECT_TRUE(Shows(cell->GetSellIcon(), wood));
        EXPECT_LE(cell->GetSellIcon()->getScale(), 0.7f) << "at most, or shrunk to stand on its counter";
        KVCounter* owned = cell->GetOwnedCounter();
        if (c.text.empty())
        {
            EXPECT_EQ(owned, nullptr);
            continue;
        }
        ASSERT_NE(owned, nullptr);
        EXPECT_EQ(owned->GetText(), c.text);
        EXPECT_EQ(owned->GetBackground(), c.background);
        ExpectUnder(owned, cell->GetSellIcon());
        // The arrow between the icons passes clear of the counters under them.
        const engine::Node* arrow = nullptr;
        for (engine::Node* child : cell->getChildren())
            if (Shows(dynamic_cast<engine::Sprite*>(child), "resource_tooltip_05.png"))
                arrow = child;
        ASSERT_NE(arrow, nullptr);
        for (const KVCounter* counter : {owned, cell->GetAmountCounter()})
        {
            ASSERT_NE(counter, nullptr);
            const engine::Rect a = arrow->getBoundingBox();
            const engine::Rect b = counter->getBoundingBox();
            // Clear means beside the counter on either side, or wholly above it; touching edges
            // pass. An arrow whose bottom is at 60 over a counter whose top is at 55 is apart, but
            // an arrow below the counter would not be accepted.
            const bool apart = a.getMaxX() <= b.getMinX() || b.getMaxX() <= a.getMinX() || a.getMinY() >= b.getMaxY();
            EXPECT_TRUE(apart) << counter->GetText();
        }
    }
    // Owned counters from the first three cases must have been removed by the last Setup, not
    // merely forgotten by the getter.
    int counters = 0;
    for (engine::Node* child : cell->getChildren())
        counters += dynamic_cast<KVCounter*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(counters, 1) << "only the amount's counter is left";
}

TEST_F(TradeOfferCellTest, WhatThePlayerReceivesByKind)
{
    TradeOfferCell* cell = Cell();
    ASSERT_NE(cell, nullptr);
    const Config* config = Config::GetInstance();
    struct Case
    {
        const char* name;
        TradeOfferDefinition offer;
        std::string frame; // empty: no icon and the box
        // An upper limit, not an exact value, as an icon may be shrunk to make room for its
        // counter.
        float scale;
    } cases[] = {
        {"coins", makeOffer(1, 1, 1), "puzzle_coin.png", 0.7f},
        {"runes", makeOffer(2, 1, 2), "puzzle_rune.png", 0.7f},
        {"influence", makeOffer(3, 1, 3), "gui_influence.png", 1.0f},
        {"a resource", makeOffer(4, 2, 3), config->GetResourceDefinition(3)->msIconImage, 0.7f},
        {"a tool", makeOffer(5, 3, 1010), config->GetEntityDefinition(1010)->GetGraphicName() + ".png", 0.7f},
        {"an unknown kind", makeOffer(6, 4, 1), "", 0},
        {"a missing tool", makeOffer(7, 3, 999999), "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared per case, so that after the loop the list holds only what the last row caused.
        // The missing tool must therefore stay last for the zero count below to speak of it.
        engine::clearShownMessageBoxes();
        ASSERT_TRUE(cell->Setup(&c.offer, true, 100));
        if (c.frame.empty())
        {
            EXPECT_FALSE(cell->GetBuyIcon()->isVisible());
            EXPECT_EQ(cell->GetAmountCounter(), nullptr);
            continue;
        }
        EXPECT_TRUE(Shows(cell->GetBuyIcon(), c.frame));
        EXPECT_LE(cell->GetBuyIcon()->getScale(), c.scale);
        KVCounter* amount = cell->GetAmountCounter();
        ASSERT_NE(amount, nullptr);
        EXPECT_EQ(amount->GetText(), "5");
        EXPECT_EQ(amount->GetBackground(), KVCounter::kBackgroundPlain);
        ExpectUnder(amount, cell->GetBuyIcon());
        EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    }
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 0u) << "a missing tool is logged";
    engine::clearShownMessageBoxes();
    // Repeated outside the loop because the loop skips the message check for rows without an icon.
    const TradeOfferDefinition unknown = makeOffer(6, 4, 1);
    ASSERT_TRUE(cell->Setup(&unknown, true, 100));
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "Only resources, tools and currencies are supported as buy offers!");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Trejd oferta");

    engine::clearShownMessageBoxes();
    // Coins are valid on the given side, so the single box expected here can come only from the
    // asked side, where a currency is refused.
    const TradeOfferDefinition coinsForCoins = makeOffer(8, 1, 1, 1, 1);
    ASSERT_TRUE(cell->Setup(&coinsForCoins, true, 100));
    EXPECT_FALSE(cell->GetSellIcon()->isVisible());
    EXPECT_EQ(cell->GetOwnedCounter(), nullptr);
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "Only resources are supported as sell offers!");
}

TEST_F(TradeOfferCellTest, TheButtonPressesOnlyWhenTheOfferCanBeBought)
{
    TradeOfferCell* cell = Cell();
    ASSERT_NE(cell, nullptr);
    // Moves the cell off the origin, so that world and cell coordinates differ and a touch test
    // that mixed them up would fail.
    cell->setPosition(engine::Vec2(40, 200));
    KVButton* button = cell->GetBuyButton();
    EXPECT_EQ(button->GetButtonStyle(), 5);
    const engine::Vec2 onButton = cell->convertToWorldSpace(button->getPosition());
    const engine::Vec2 offButton = cell->convertToWorldSpace(engine::Vec2(5, 5));

    const TradeOfferDefinition offer = makeOffer(1);
    ASSERT_TRUE(cell->Setup(&offer, false, 100));
    EXPECT_EQ(button->GetButtonStyle(), 5);
    EXPECT_TRUE(cell->IsTouchOnButton(onButton));
    // The touch does lie on the button, as the line before shows, so the refusal comes from the
    // can-buy flag alone. A refused press must not shrink the button either.
    EXPECT_FALSE(cell->PressButton(onButton));
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);

    ASSERT_TRUE(cell->Setup(&offer, true, 100));
    EXPECT_EQ(button->GetButtonStyle(), 2);
    EXPECT_TRUE(cell->PressButton(onButton));
    EXPECT_FLOAT_EQ(button->getScale(), 0.9f);
    EXPECT_TRUE(cell->ReleaseButton(onButton));
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_FALSE(cell->PressButton(offButton));
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_TRUE(cell->PressButton(onButton));
    // Letting go elsewhere cancels the purchase but still has to restore the scale, or the button
    // would stay at 0.9.
    EXPECT_FALSE(cell->ReleaseButton(offButton)) << "released elsewhere";
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);

    ASSERT_TRUE(cell->Setup(&offer, false, 100));
    EXPECT_EQ(button->GetButtonStyle(), 5);
    EXPECT_FALSE(cell->PressButton(onButton));
}

TEST_F(TradeOfferCellTest, ACellTakesNoNullOfferAndWidensToItsContent)
{
    TradeOfferCell* wide = Cell();
    ASSERT_NE(wide, nullptr);
    EXPECT_FALSE(wide->Setup(nullptr, true, 100));
    EXPECT_EQ(wide->GetOffer(), nullptr);
    // Measured while no offer has been accepted, so the label still has its initial text and the
    // same sum can be applied to the second cell, which is never set up.
    const float needed = wide->GetTimerLabel()->getContentSize().width + 84.0f + 210.0f +
                         wide->GetBuyButton()->getContentSize().width;
    EXPECT_FLOAT_EQ(wide->getContentSize().width, std::max(464.0f, needed));
    EXPECT_FLOAT_EQ(wide->getContentSize().height, 105.0f);
    EXPECT_GE(wide->GetBuyButton()->getContentSize().width, 118.0f);

    // The fixed parts are 294 and the button is at least 118, so the content needs 412 or more. A
    // requested width of 100 is thus always overruled, while 464 may or may not be, depending on
    // the label.
    TradeOfferCell* narrow = Cell(engine::Size(100, 105));
    ASSERT_NE(narrow, nullptr);
    EXPECT_FLOAT_EQ(narrow->getContentSize().width, needed);
    // The button ends inside the cell.
    EXPECT_LE(narrow->GetBuyButton()->getBoundingBox().getMaxX(), needed + 0.01f);
}

} // namespace
