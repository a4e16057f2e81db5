/*
 * Runs a village scene under a saved layout and checks the notifications it shows: the map
 * markers, the bar whose button leaves a mode, and the bubble that pops up over the trade port.
 * The tests feed the scene through the event manager, move time on with Frames, then read the
 * scene's own members and the sounds, events and message boxes recorded along the way. Bubbles
 * take turns, so a test must let one run out before the next can show. The scene's queue holds
 * plain pointers to offers, so an offer has to outlive the frames in which it may still be shown.
 */
#include "VillageFlowFixture.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/TradeOfferDefinition.h"
#include "Config/TradePort.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TradeOfferData.h"
#include "Progress/Profile.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/NotificationBar.h"
#include "UI/TradeOffersPopupData.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"

#include "platform/MessageBox.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

// Pops counts this id among the recorded sounds, which makes it the measure of how many bubbles
// have appeared.
constexpr int kBubbleSound = 172;
// The two ways out of build mode post different events, and the bar's button must cause only the
// second.
constexpr int kBuildModeEnded = 140;
constexpr int kBuildModeCancelled = 141;

// Both layouts have building 3 on spot 2; only this one adds building 505, the port, on spot 6.
// The bubble's place is later worked out from the graphic on spot 6.
const char* const kPortBuilt = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 2, "BuildingHistory": [3], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 6, "BuildingHistory": [505], "Colors": [0, 0, 0, 0, 0, 0]}]}})";
const char* const kPortMissing = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 2, "BuildingHistory": [3], "Colors": [0, 0, 0, 0, 0, 0]}]}})";

// 10 wood (resource 8) for what `kind` and `id` name.
TradeOfferDefinition makeOffer(int id, int givenKind, int givenId, int askedKind = 2)
{
    // Items are kind, id, amount. The kinds used here are 1 for a currency, 2 for a resource and 3
    // for a tool. The asked item becomes the left, sold icon of the bubble and the given item the
    // right, bought one.
    TradeOfferDefinition::Item asked{askedKind, 8, 10};
    TradeOfferDefinition::Item given{givenKind, givenId, 5};
    return TradeOfferDefinition(id, 1, 100, 1, asked, given);
}

// Static helpers take the scene as an argument because some tests run more than one scene.
class VillageSceneNotificationsTest : public VillageFlowFixture
{
protected:
    // The event carries the offer's address, so callers pass a named offer that lives on in the
    // test, not a temporary.
    static void Announce(const TradeOfferDefinition& offer, int villageId = 1)
    {
        postEvent("New trade offer", kMRWEventNewTradeOffer, new TradeOfferData(villageId, &offer));
    }
    // The bubble's content: the arrow, then the icons that were found.
    static engine::Node* Content(VillageScene* scene)
    {
        // Relies on the content being the last child added to the bubble. Null means no bubble is
        // showing, and Icon passes that on.
        return scene->mpTradeOfferBubble != nullptr ? scene->mpTradeOfferBubble->getChildren().back() : nullptr;
    }
    // The icon of one side: the sold one hangs left of its place, the bought one right.
    static engine::Sprite* Icon(VillageScene* scene, bool sold)
    {
        engine::Node* content = Content(scene);
        if (content == nullptr)
            return nullptr;
        // The icons have no names here, so the anchor tells them apart: (1, 0.5) for sold, (0,
        // 0.5) for bought. A side without an icon gives null, so the arrow must keep a different
        // anchor.
        for (engine::Node* child : content->getChildren())
            if (child->getAnchorPoint() == engine::Vec2(sold ? 1.0f : 0.0f, 0.5f))
                return dynamic_cast<engine::Sprite*>(child);
        return nullptr;
    }
    static bool Shows(engine::Sprite* sprite, const std::string& frame)
    {
        // A missing icon counts as not shown, so a failed expectation is reported instead of a
        // null sprite being dereferenced.
        return sprite != nullptr &&
               sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
    // Counts from the start of the test and is not reset between scenes or bubbles, so expected
    // values add up.
    int Pops() const { return static_cast<int>(std::count(mvSounds.begin(), mvSounds.end(), kBubbleSound)); }
};

TEST_F(VillageSceneNotificationsTest, MarkersLineTheirPartsUpTenPointsApart)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kPortMissing);
    ASSERT_NE(scene, nullptr);
    const float styleSize = LocalisationManager::GetInstance()->GetTrueTypeConfig(7).fontSize;
    struct Case
    {
        // A null icon marks a marker with words only; its secondKey is then never read.
        engine::Node* marker;
        const char* firstKey;
        const char* icon;
        const char* secondKey;
    } cases[] = {
        {scene->mpBuildMarker, "spot_choose_1", "map_marker_build.png", "spot_choose_2"},
        {scene->mpUpgradeMarker, "spot_upgrade_1", "map_marker_upgrade.png", "spot_upgrade_2"},
        {scene->mpSwapMarker, "spot_swap_1", "map_marker_swap.png", "spot_swap_2"},
        {scene->mpConfirmMarker, "spot_confirm", nullptr, nullptr},
        {scene->mpSwapConfirmMarker, "spot_swap_confirm", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.firstKey);
        ASSERT_NE(c.marker, nullptr);
        EXPECT_EQ(c.marker->getParent(), nullptr) << "kept aside until a mode shows it";
        // With no parent, something else must hold a reference or the marker would be gone before
        // a mode could show it.
        EXPECT_GE(c.marker->getReferenceCount(), 1u);
        EXPECT_EQ(c.marker->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        const auto& parts = c.marker->getChildren();
        // "Build here?" also holds the menu of its confirm button, ten points right of the words.
        const bool confirms = c.marker == scene->mpConfirmMarker;
        ASSERT_EQ(parts.size(), c.icon != nullptr ? 3u : confirms ? 2u : 1u);
        // x is the expected left edge of the next part. With widths 100, 30 and 80 the parts start
        // at 0, 110 and 150, and x ends at 240; the marker is 230 wide, as no gap follows the last
        // part.
        float x = 0.0f;
        // The confirm marker's last child is a menu, not a part in the row, so it is left out here
        // and its button is measured below.
        for (std::size_t i = 0; i < parts.size() - (confirms ? 1 : 0); ++i)
        {
            EXPECT_FLOAT_EQ(parts.at(i)->getPositionX(), x) << i;
            EXPECT_EQ(parts.at(i)->getAnchorPoint(), engine::Vec2(0.0f, 0.5f));
            x += parts.at(i)->getContentSize().width + 10.0f;
        }
        if (confirms)
        {
            const engine::Node* button = parts.at(1)->getChildren().at(0);
            EXPECT_EQ(button->getName(), "confirm");
            // Half the width is taken off the button's position to get its left edge, which is
            // what x stands for.
            EXPECT_FLOAT_EQ(button->getPositionX() - button->getContentSize().width / 2, x);
            x += button->getContentSize().width + 10.0f;
        }
        EXPECT_FLOAT_EQ(c.marker->getContentSize().width, x - 10.0f);
        auto* first = dynamic_cast<engine::Label*>(parts.at(0));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getString(), LocalisationManager::GetInstance()->GetString(c.firstKey));
        EXPECT_EQ(first->getColor(), engine::Color3B(243, 231, 217));
        EXPECT_FLOAT_EQ(first->getTTFConfig().fontSize, styleSize);
        if (c.icon != nullptr)
        {
            EXPECT_TRUE(Shows(dynamic_cast<engine::Sprite*>(parts.at(1)), c.icon));
            auto* second = dynamic_cast<engine::Label*>(parts.at(2));
            ASSERT_NE(second, nullptr);
            EXPECT_EQ(second->getString(), LocalisationManager::GetInstance()->GetString(c.secondKey));
            EXPECT_EQ(second->getColor(), engine::Color3B(243, 231, 217));
        }
    }
}

TEST_F(VillageSceneNotificationsTest, TheBarsButtonCancelsBuildModeAndNothingElse)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kPortMissing);
    ASSERT_NE(scene, nullptr);
    NotificationBar* bar = scene->mpNotificationBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), scene);
    EXPECT_EQ(bar->getLocalZOrder(), 200);
    EXPECT_FLOAT_EQ(bar->GetBarHeight(), 87.0f);
    EXPECT_EQ(bar->getAnchorPoint(), engine::Vec2(0.0f, 1.0f));
    ASSERT_TRUE(bar->mCloseCallback);

    // In normal mode the button must be harmless. The empty event lists also serve as the starting
    // point for the count of one further down.
    bar->mCloseCallback();
    EXPECT_EQ(scene->meCurrentMode, kVillageModeNormal);
    EXPECT_TRUE(Events(kBuildModeEnded).empty() && Events(kBuildModeCancelled).empty());

    scene->StartBuildMode(Config::GetInstance()->GetEntityDefinition(118), false);
    ASSERT_EQ(scene->meCurrentMode, kVillageModeBuild);
    EXPECT_NE(bar->GetContentSprite(), nullptr) << "the build text is on the bar";
    bar->mCloseCallback();
    EXPECT_EQ(scene->meCurrentMode, kVillageModeNormal);
    EXPECT_EQ(Events(kBuildModeCancelled).size(), 1u);
    EXPECT_TRUE(Events(kBuildModeEnded).empty());

    // The town hall on spot 2 is moved: the swap text shows, the button ends swap mode for free.
    const int gold = Profile::GetInstance()->GetCurrencyAmount(1);
    scene->StartSwapMode(scene->mmSlots.at(2));
    ASSERT_EQ(scene->meCurrentMode, kVillageModeSwap);
    EXPECT_NE(bar->GetContentSprite(), nullptr);
    bar->mCloseCallback();
    EXPECT_EQ(scene->meCurrentMode, kVillageModeNormal);
    // Building 3 is what the layout put on spot 2, so leaving by the button has moved nothing.
    EXPECT_EQ(scene->mmSlots.at(2)->GetLastBuildingId(), 3);
    EXPECT_EQ(Profile::GetInstance()->GetCurrencyAmount(1), gold);
}

TEST_F(VillageSceneNotificationsTest, OffersArrivingTogetherPopUpOneAfterAnotherOldestFirst)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kPortBuilt);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->mbReady);
    const TradeOfferDefinition coins = makeOffer(1, 1, 1), runes = makeOffer(2, 1, 2), influence = makeOffer(3, 1, 3);
    // The first offer gets its bubble at once and never stays in the queue; the two that follow
    // wait there in order of arrival.
    Announce(coins);
    Announce(runes);
    Announce(influence);
    ASSERT_NE(scene->mpTradeOfferBubble, nullptr);
    EXPECT_TRUE(Shows(Icon(scene, false), "puzzle_coin.png"));
    EXPECT_EQ(scene->mqTradeOffers, (std::deque<const TradeOfferDefinition*>{&runes, &influence}));
    Frames(0.1f);
    EXPECT_EQ(Pops(), 1);

    // Checks fall at 3.1, 3.3, 6.5 and 9.7 in total. Coins still show at 3.1 and runes have
    // replaced them at 3.3, so a bubble lasts a little over 3.1, and each later step of 3.2 is
    // enough for one more change.
    Frames(3.0f);
    EXPECT_TRUE(Shows(Icon(scene, false), "puzzle_coin.png"));
    Frames(0.2f);
    EXPECT_TRUE(Shows(Icon(scene, false), "puzzle_rune.png"));
    EXPECT_EQ(Pops(), 2);
    Frames(3.2f);
    EXPECT_TRUE(Shows(Icon(scene, false), "gui_influence.png"));
    EXPECT_TRUE(scene->mqTradeOffers.empty());
    Frames(3.2f);
    EXPECT_EQ(scene->mpTradeOfferBubble, nullptr);
    EXPECT_EQ(Pops(), 3);
    EXPECT_EQ(scene->mpOverlayLayer->getChildrenCount(), 0u) << "each bubble went";
}

TEST_F(VillageSceneNotificationsTest, OffersThatNeverShow)
{
    const TradeOfferDefinition offer = makeOffer(1, 1, 1);
    {
        SCOPED_TRACE("another village's offer");
        VillageScene* scene = RunWithLayout(FlowLayout(), kPortBuilt);
        Announce(offer, 2);
        EXPECT_EQ(scene->mpTradeOfferBubble, nullptr);
        // The queue is checked as well as the bubble: an offer that was merely put off would pop
        // up later.
        EXPECT_TRUE(scene->mqTradeOffers.empty());

        SCOPED_TRACE("the offers popup open");
        VillageDefinition* village = scene->GetVillageDefinition();
        // The popup has to open, or the next offer would be shown for a reason unrelated to this
        // case. The scene is reused, which works because the first offer left nothing behind.
        ASSERT_TRUE(scene->TryToAddPopup(47, new TradeOffersPopupData(village->GetTradePort(), nullptr), false));
        Announce(offer);
        EXPECT_EQ(scene->mpTradeOfferBubble, nullptr);
        EXPECT_TRUE(scene->mqTradeOffers.empty());
        EXPECT_EQ(Pops(), 0);
    }
    {
        SCOPED_TRACE("before the scene is ready");
        VillageScene* early = CreateScene(1);
        ASSERT_NE(early, nullptr);
        ASSERT_FALSE(early->mbReady);
        // Calls the handler directly, so the result rests on its own check of readiness and not on
        // how events are delivered.
        early->QueueNewTradeOffer(MRWEvent("New trade offer", kMRWEventNewTradeOffer, new TradeOfferData(1, &offer)));
        EXPECT_TRUE(early->mqTradeOffers.empty());
        EXPECT_EQ(early->mpTradeOfferBubble, nullptr);
    }
    {
        SCOPED_TRACE("no port built");
        VillageScene* scene = RunWithLayout(FlowLayout(), kPortMissing);
        Announce(offer);
        EXPECT_EQ(scene->mpTradeOfferBubble, nullptr);
        EXPECT_TRUE(scene->mqTradeOffers.empty());
        EXPECT_EQ(Pops(), 0);
    }
}

TEST_F(VillageSceneNotificationsTest, TheBubbleShowsBothSidesOverThePort)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kPortBuilt);
    ASSERT_NE(scene, nullptr);
    // Shows looks frames up by name in the cache, so the tool case needs the tools' atlas loaded.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/tools.plist");
    const Config* config = Config::GetInstance();
    struct Case
    {
        const char* name;
        TradeOfferDefinition offer;
        std::string frame; // empty: no icon
        float scale;
        // Shift is how far the bought icon departs from mirroring the sold one; minus 12 brings a
        // tool closer to the middle.
        float shift;
    } cases[] = {
        {"coins", makeOffer(1, 1, 1), "puzzle_coin.png", 0.6f, 0},
        {"runes", makeOffer(2, 1, 2), "puzzle_rune.png", 0.6f, 0},
        {"influence", makeOffer(3, 1, 3), "gui_influence.png", 0.9f, 0},
        {"a resource", makeOffer(4, 2, 3), config->GetResourceDefinition(3)->msIconImage, 0.6f, 0},
        {"a tool", makeOffer(5, 3, 1010), config->GetEntityDefinition(1010)->GetGraphicName() + ".png", 0.6f, -12},
        {"an unknown kind", makeOffer(6, 9, 1), "", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the one box of the unknown kind and the none of the
        // others are counted on their own.
        engine::clearShownMessageBoxes();
        Announce(c.offer);
        engine::Node* bubble = scene->mpTradeOfferBubble;
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->getParent(), scene->mpOverlayLayer);
        EXPECT_EQ(bubble->getAnchorPoint(), engine::Vec2(1.0f, 0.0f));
        engine::Sprite* sold = Icon(scene, true);
        EXPECT_TRUE(Shows(sold, config->GetResourceDefinition(8)->msIconImage));
        ASSERT_NE(sold, nullptr);
        EXPECT_FLOAT_EQ(sold->getScale(), 0.6f);
        engine::Sprite* bought = Icon(scene, false);
        if (c.frame.empty())
        {
            // An unknown kind still gets a bubble with its sold icon; only the right side stays
            // empty, and a message box tells why.
            EXPECT_EQ(bought, nullptr);
            ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
            EXPECT_EQ(engine::getShownMessageBoxes()[0].message,
                      "Only resources, tools and currencies are supported as buy offers!");
            EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Trejd oferta");
        }
        else
        {
            EXPECT_TRUE(Shows(bought, c.frame));
            ASSERT_NE(bought, nullptr);
            EXPECT_FLOAT_EQ(bought->getScale(), c.scale);
            // Sold and bought icons stand as far either side of the middle, but for a tool.
            const float middle = Content(scene)->getContentSize().width / 2;
            // With a content width of 200 the middle is 100. A sold icon at 85 is 15 to the left,
            // so the bought one belongs at 115, or at 103 for a tool.
            EXPECT_FLOAT_EQ(bought->getPositionX() - middle, middle - sold->getPositionX() + c.shift);
            EXPECT_TRUE(engine::getShownMessageBoxes().empty());
        }
        // Long enough for this bubble to go; otherwise the next offer would queue and the old
        // bubble would be tested again.
        Frames(3.3f);
    }

    // Over the building's middle, pops from 0.1 to full size and back.
    Announce(cases[0].offer);
    engine::Node* bubble = scene->mpTradeOfferBubble;
    ASSERT_NE(bubble, nullptr);
    EXPECT_FLOAT_EQ(bubble->getScale(), 0.1f);
    EntityGraphicalRepresentation* graphic = scene->mmSlots.at(6)->mpBuildingGraphic;
    ASSERT_NE(graphic, nullptr);
    // The graphic's position is taken as its lower left corner, so half its size is added to reach
    // the middle, still in the space of the graphic's parent.
    const engine::Vec2 centre = graphic->getPosition() + engine::Vec2(graphic->getContentSize().width / 2,
                                                                       graphic->getContentSize().height / 2);
    // Graphic and bubble have different parents, so the point goes through world space into the
    // overlay layer. A middle at (500, 300) there puts the bubble's lower right corner at (430,
    // 320).
    const engine::Vec2 expected =
        scene->mpOverlayLayer->convertToNodeSpace(graphic->getParent()->convertToWorldSpace(centre)) +
        engine::Vec2(-70.0f, 20.0f);
    EXPECT_FLOAT_EQ(bubble->getPositionX(), expected.x);
    EXPECT_FLOAT_EQ(bubble->getPositionY(), expected.y);
    Frames(1.0f);
    EXPECT_FLOAT_EQ(bubble->getScale(), 1.0f);
    // Now 3.15 since the announcement: the bubble has shrunk back but is not yet removed, so the
    // pointer taken above can still be read. The tolerance allows for the last of the shrinking.
    Frames(2.15f);
    EXPECT_NEAR(bubble->getScale(), 0.1f, 0.02f);
}

TEST_F(VillageSceneNotificationsTest, ASellSideThatIsNoResourceLeavesTheLeftEmpty)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kPortBuilt);
    ASSERT_NE(scene, nullptr);
    // The last argument makes the asked item kind 1, a currency, which the sold side does not
    // support.
    const TradeOfferDefinition offer = makeOffer(1, 1, 1, 1);
    Announce(offer);
    ASSERT_NE(scene->mpTradeOfferBubble, nullptr);
    EXPECT_EQ(Icon(scene, true), nullptr);
    EXPECT_TRUE(Shows(Icon(scene, false), "puzzle_coin.png"));
    // Exactly one box: the bought side is valid and adds no complaint of its own.
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "Only resources are supported as sell offers!");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Trejd oferta");
    EXPECT_GT(Content(scene)->getContentSize().height, 20.0f) << "still holds the bought icon";
}

} // namespace

namespace {

// The village hands the port its actions, and the port's offers reach the scene's bubble.
TEST_F(VillageSceneNotificationsTest, TheVillagesPortTakesItsActionsAndItsOffersPopUp)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kPortBuilt);
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    TradePort* port = village->GetTradePort();
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(port->IsActive()) << "opened with the built port";
    ASSERT_TRUE(VillageDefinition::sServices.tradePortAction) << "the start-up wiring hands the village its port";
    // The two actions are checked by their joint result: one slot, and pool 1 as the only enabled
    // pool. The reroll below depends on both.
    EXPECT_TRUE(village->RunActionByIDWithParameters(75, 1, 0));
    EXPECT_TRUE(village->RunActionByIDWithParameters(74, 1, 1));
    EXPECT_EQ(port->GetSlotCount(), 1);
    EXPECT_EQ(port->GetEnabledPools(), (std::vector<int>{1}));
    EXPECT_TRUE(engine::getShownMessageBoxes().empty()) << "no unsupported action";

    // The event names the village by id. One slot gives one active offer, and its group matches
    // the enabled pool.
    postEvent("Reroll all trade offers", kMRWEventRerollAllTradeOffers, new MRWEventData<int>(village->GetId()));
    ASSERT_EQ(port->GetActiveOffers().size(), 1u);
    EXPECT_EQ(port->GetActiveOffers()[0]->miOfferGroup, 1);
    // Nothing was announced by hand here, so the bubble shows that the port's own offer reached
    // the scene, within the same call and without a frame being run.
    EXPECT_NE(scene->mpTradeOfferBubble, nullptr);
}

} // namespace
