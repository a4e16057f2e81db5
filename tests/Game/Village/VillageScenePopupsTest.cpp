/*
 * Drives the village scene's trade, paint, portal and bought-booster popups and checks what a
 * purchase does to resources, currency, colours and the save. The fixture class puts real popup
 * creators into the popup factory on top of the flow fixture and takes them out again afterwards.
 * A typical test starts a scene from a layout and a save entry, opens a popup by icon, menu or
 * direct call, lets Frames run the animations, then reads the profile, the village or the written
 * entry. Profile, Config and the lesson manager are singletons, so balances are set relative to
 * what a test finds, and a price is set before the purchase it governs.
 */
#include "VillageFlowFixture.h"

#include "App/VillageHooksWiring.h"
#include "Config/BoosterDefinition.h"
#include "Config/ColorDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/TradeOfferDefinition.h"
#include "Config/TradePort.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Popups/BoosterBoughtPopup.h"
#include "Popups/ColorDataSource.h"
#include "Popups/ColorTableCell.h"
#include "Popups/ColorTableRow.h"
#include "Popups/PaintPopup.h"
#include "Popups/PortalPopup.h"
#include "Popups/TradeOffersPopup.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/HeroldNotification.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/MathHelper.h"
#include "UI/PNManager.h"
#include "UI/SocialNotification.h"
#include "UI/TopBar.h"
#include "UI/TradeOfferCell.h"
#include "UI/TradeOffersPopupData.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageBuildingMenu.h"
#include "Village/VillageIconTags.h"
#include "Village/VillageScene.h"

#include "director/Director.h"
#include "extension/TableView.h"
#include "platform/GLView.h"
#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace {

// OpenFromIcon finds the port's icon among the children of the icons menu by this tag.
constexpr int kTradePortIconTag = 152;

// Spot 2 holds building 3 and spot 6 the port, building 505. The six colour numbers are the first
// colour and then the second, so the house on spot 2 starts with (190, 70, 60) and (245, 230,
// 200). The paint tests need the swatch they pick to differ from these.
const char* const kPortBuilt = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 2, "BuildingHistory": [3], "Colors": [190, 70, 60, 245, 230, 200]},
    {"SlotID": 6, "BuildingHistory": [505], "Colors": [0, 0, 0, 0, 0, 0]}]}})";

// The village's real trade offers and paint popups over the flow fixture's recorded others.
class VillageScenePopupsTest : public VillageFlowFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, then the creators are registered. They sit in the factory's static
        // registry and would outlive the test, which is why TearDown clears them.
        VillageFlowFixture::SetUp();
        KVPopupFactory::RegisterCreators();
        TradeOffersPopup::Register();
        PaintPopup::Register();
        PortalPopup::Register();
        BoosterBoughtPopup::Register();
    }
    void TearDown() override
    {
        // Cleared before the base tears down, the reverse of the order in SetUp.
        KVPopupFactory::ClearCreateFunctions();
        VillageFlowFixture::TearDown();
    }

    // A tap as the platform hands it over, at a point of the design space.
    static void PlatformTap(const engine::Vec2& world)
    {
        // The same id goes into begin and end, so the view takes the two calls as one touch.
        const std::intptr_t id = 3;
        const float x = world.x;
        // The platform counts y downwards from the top and the design space upwards from the
        // bottom, so y is flipped: a point 5 above the bottom edge is handed over as kHeight - 5.
        const float y = static_cast<float>(kHeight) - world.y;
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        view->handleTouchesBegin(1, &id, &x, &y);
        view->handleTouchesEnd(1, &id, &x, &y);
    }

    static constexpr int kPaintingLesson = 40;
    static constexpr int kResearchDoneLesson = 51; // a dialog, any scene
    static constexpr int kBookLesson = 12; // any scene

    // The port with `slots` offers of group 1 drawn.
    VillageScene* RunWithPort(int slots)
    {
        // Returns null when the scene could not be started, so a caller has to assert on the
        // result before using it.
        VillageScene* scene = RunWithLayout(FlowLayout(), kPortBuilt);
        if (scene == nullptr)
            return nullptr;
        VillageDefinition* village = scene->GetVillageDefinition();
        // Action 75 gets the number of offers the port is to show, and the two runs of action 74
        // below get the offer groups 1 and 2. RunWithPort(3) therefore ends with three active
        // offers.
        village->RunActionByIDWithParameters(75, static_cast<float>(slots), 0);
        // Two groups, so that a replaced offer is never the one just bought.
        village->RunActionByIDWithParameters(74, 1, 1);
        village->RunActionByIDWithParameters(74, 2, 1);
        // The draw comes last because it works from the slots and groups set above. The event
        // carries the id of the village whose port is to draw.
        postEvent("Reroll all trade offers", kMRWEventRerollAllTradeOffers, new MRWEventData<int>(village->GetId()));
        return scene;
    }

    // Opens the popup through the icon's own callback, without a touch. A missing icon and a
    // missing popup both give null, so callers assert on the result.
    static TradeOffersPopup* OpenFromIcon(VillageScene* scene)
    {
        auto* icon = dynamic_cast<engine::MenuItemSprite*>(scene->mpBuildingIconsMenu != nullptr
                                                               ? scene->mpBuildingIconsMenu->getChildByTag(kTradePortIconTag)
                                                               : nullptr);
        // EXPECT and an explicit return, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns a pointer.
        EXPECT_NE(icon, nullptr) << "the port's icon";
        if (icon == nullptr)
            return nullptr;
        icon->activate();
        return dynamic_cast<TradeOffersPopup*>(scene->GetPopupOfType(TradeOffersPopup::kType));
    }

    // A tap on the buy button of one row, through the list's delegate with the point in the
    // container's space as the table hands it over.
    static void TapBuy(TradeOffersPopup* popup, TradeOfferCell* cell)
    {
        // The point is the middle of the button, taken to world space and from there into the
        // container's space. That way it stays right wherever the row sits inside the list.
        KVButton* button = cell->GetBuyButton();
        const engine::Vec2 world = button->convertToWorldSpace(
            engine::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
        // The rows are direct children of the one table cell that holds them all, and the cast
        // relies on that. A node put between the two would break it.
        auto* container = static_cast<engine::extension::TableViewCell*>(cell->getParent());
        popup->tableCellTouched(popup->GetTable(), container, container->convertToNodeSpace(world));
    }
};

TEST_F(VillageScenePopupsTest, ThePortsIconOpensTheOffersAndABoughtOfferChangesTheStock)
{
    // Three offers give a middle row, with a neighbour on either side that has to be in its place
    // again after the purchase.
    VillageScene* scene = RunWithPort(3);
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    TradePort* port = village->GetTradePort();
    ASSERT_EQ(port->GetActiveOffers().size(), 3u);
    // The pointer is read again after the port has replaced the offer, so the definition has to
    // outlive its place in the active list.
    const TradeOfferDefinition* bought = port->GetActiveOffers()[1];
    // The test pays by raising a village resource, which only helps if the offer asks for kind 2.
    // Any other kind stops the test here.
    ASSERT_EQ(bought->miAskedKind, 2);
    // Four more than the price, so that exactly 4 are left after the purchase. This counts on the
    // village starting with none of that resource.
    village->ChangeResourceQuantity(bought->miAskedId, bought->miAskedAmount + 4, false);
    const int goldBefore = Profile::GetInstance()->GetCurrencyAmount(1);

    TradeOffersPopup* popup = OpenFromIcon(scene);
    ASSERT_NE(popup, nullptr);
    Frames(0.3f);
    // One table cell three rows high, the port's first offer at the bottom.
    const std::vector<TradeOfferCell*>& cells = popup->GetOfferCells();
    ASSERT_EQ(cells.size(), 3u);
    // Row j shows the port's offer j at j times the row height: row 0 at the bottom, row 2 two
    // heights up.
    for (std::size_t j = 0; j < 3; ++j)
    {
        EXPECT_EQ(cells[j]->GetOffer(), port->GetActiveOffers()[j]);
        EXPECT_FLOAT_EQ(cells[j]->getPositionY(), popup->GetRowSize().height * static_cast<float>(j));
    }
    EXPECT_FLOAT_EQ(cells[0]->getParent()->getContentSize().height, popup->GetRowSize().height * 3);

    // The middle row is bought: the village pays, the player gets the reward, the port replaces it.
    TapBuy(popup, cells[1]);
    EXPECT_TRUE(Played(TradeOffersPopup::kBuySound));
    EXPECT_EQ(village->GetResources().at(bought->miAskedId), 4);
    // The draw decides what the offer gives, so the gold is checked only when the reward is
    // currency 1.
    if (bought->miGivenKind == 1 && bought->miGivenId == 1)
    {
        EXPECT_EQ(Profile::GetInstance()->GetCurrencyAmount(1), goldBefore + bought->miGivenAmount);
    }
    EXPECT_EQ(port->GetActiveOffers().size(), 3u);
    // The count of three alone would also hold if nothing had happened, so the bought definition
    // must be gone from the list as well.
    EXPECT_EQ(std::count(port->GetActiveOffers().begin(), port->GetActiveOffers().end(), bought), 0);
    EXPECT_FALSE(popup->IsInteractive()) << "until the list has settled";
    // Stops in the middle of the slide, when the bought row is already past half a row's width.
    // The longer run after it lets the list settle.
    Frames(0.2f);
    EXPECT_GT(cells[1]->getPositionX(), popup->GetRowSize().width / 2) << "the bought row slides out to the right";
    Frames(1.0f);
    EXPECT_TRUE(popup->IsInteractive());
    // The variable cells is a reference to the popup's own vector, so this reads the cells as they
    // are after the purchase: the new offer is shown and the rows stand at their old heights.
    for (std::size_t j = 0; j < 3; ++j)
    {
        EXPECT_EQ(cells[j]->GetOffer(), port->GetActiveOffers()[j]) << "row " << j;
        EXPECT_FLOAT_EQ(cells[j]->getPositionY(), popup->GetRowSize().height * static_cast<float>(j));
    }
    EXPECT_NE(ReadEntry(1).find("\"ID\""), std::string::npos) << "the village was saved";
}

TEST_F(VillageScenePopupsTest, UnaffordableOffersRerollsAndTimesLeft)
{
    VillageScene* scene = RunWithPort(2);
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    TradePort* port = village->GetTradePort();
    ASSERT_EQ(port->GetActiveOffers().size(), 2u);
    TradeOffersPopup* popup = OpenFromIcon(scene);
    ASSERT_NE(popup, nullptr);
    Frames(0.3f);
    // A copy of the list, not a reference, so it still holds the old offers after the port has
    // changed its own.
    const std::vector<TradeOfferDefinition*> before = port->GetActiveOffers();

    // Too little of the asked resource: the tap changes nothing.
    const std::map<int, int> stock = village->GetResources();
    TapBuy(popup, popup->GetOfferCells()[0]);
    EXPECT_EQ(village->GetResources(), stock);
    EXPECT_EQ(port->GetActiveOffers(), before);
    EXPECT_TRUE(popup->IsInteractive());

    // A running offer shows its time left; one without its time event its whole duration.
    EXPECT_LE(popup->GetOfferTimeLeft(before[0]), static_cast<float>(before[0]->miDuration));
    // An offer the port has never drawn, so no time event runs for it and its duration of 1234
    // comes back whole. It asks for 3 of resource 4242, which the village does not have.
    static const TradeOfferDefinition unknown(999, 1, 1234, 1, {2, 4242, 3}, {1, 1, 5});
    EXPECT_FLOAT_EQ(popup->GetOfferTimeLeft(&unknown), 1234.0f);
    EXPECT_FALSE(popup->CanAffordOffer(&unknown)) << "an unknown resource is never held";

    // A reroll spends its price once and the whole list is replaced after the port's answer.
    Config* config = Config::GetInstance();
    // The reroll reads its price and currency from the config, so both are set before the call: 7
    // of currency 2.
    config->miTradeRerollPrice = 7;
    config->miTradeRerollCurrency = 2;
    Profile* profile = Profile::GetInstance();
    // Adds the difference to 10, whatever the balance was. The first reroll leaves 10 - 7 = 3,
    // which is too little for a second one.
    profile->IncreaseCurrencyBy(2, 10 - profile->GetCurrencyAmount(2));
    popup->RerollOffers();
    EXPECT_EQ(profile->GetCurrencyAmount(2), 3);
    // The port has its new offers as soon as the call returns. Only the rows on screen need the
    // frames below to catch up.
    for (const TradeOfferDefinition* offer : port->GetActiveOffers())
        EXPECT_EQ(std::count(before.begin(), before.end(), offer), 0) << "offer " << offer->miId;
    Frames(1.2f);
    EXPECT_TRUE(popup->IsInteractive());
    EXPECT_EQ(popup->GetOfferCells()[0]->GetOffer(), port->GetActiveOffers()[0]);
    // Without the price nothing is spent or rerolled.
    const std::vector<TradeOfferDefinition*> kept = port->GetActiveOffers();
    // The balance of 3 is below the price of 7, so neither the money nor the list may move.
    popup->RerollOffers();
    EXPECT_EQ(profile->GetCurrencyAmount(2), 3);
    EXPECT_EQ(port->GetActiveOffers(), kept);
}

TEST_F(VillageScenePopupsTest, AnEmptyPortOpensAnEmptyListAndNoPortNoPopup)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kPortBuilt);
    ASSERT_NE(scene, nullptr);
    // The saved building 505 gives the village its port, but without the actions RunWithPort runs
    // no offers are drawn. That is the empty list this test needs.
    TradePort* port = scene->GetVillageDefinition()->GetTradePort();
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(port->GetActiveOffers().empty());
    ASSERT_TRUE(scene->TryToAddPopup(47, new TradeOffersPopupData(port, nullptr), false));
    auto* popup = dynamic_cast<TradeOffersPopup*>(scene->GetPopupOfType(47));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->GetOfferCells().empty());
    // The first popup is closed and given time to go, so that it is not in the way of the second
    // attempt.
    scene->CloseAllPopups();
    Frames(0.2f);
    // Without a port no popup is made, and the scene reports that by returning false.
    EXPECT_FALSE(scene->TryToAddPopup(47, new TradeOffersPopupData(nullptr, nullptr), false));
}

// The building menu's paint button opens the paint popup; a chosen colour paid for paints the
// building, and the village keeps it.
TEST_F(VillageScenePopupsTest, ThePaintButtonOpensThePopupAndAChosenColourIsPaintedAndSaved)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kPortBuilt);
    ASSERT_NE(scene, nullptr);
    MapSlotDefinition* house = scene->mmSlots.at(2);
    ASSERT_TRUE(house->HasBuilding());
    Config* config = Config::GetInstance();
    config->miPaintPrice = 25;
    Profile* profile = Profile::GetInstance();
    // Brings the gold to exactly the price of 25, so that a single purchase leaves 0 and a wrong
    // amount shows at once.
    profile->AddGold(25 - profile->GetCurrencyAmount(1));

    scene->GetVillageDefinition()->mbFeatureFlags[0] = true;
    // No tap has happened here, so the scene is told by hand which spot was touched, as a real tap
    // on the house would have done.
    scene->mpTouchedObject = house;
    scene->SpawnBuildingContextMenu(house, nullptr);
    ASSERT_NE(scene->mpBuildingMenu, nullptr);
    // Earlier sounds are dropped, so that the check after the opening sees only what the popup
    // itself played.
    mvSounds.clear();
    scene->mpBuildingMenu->mfnPaintCallback();
    auto* popup = dynamic_cast<PaintPopup*>(scene->GetPopupOfType(PaintPopup::kType));
    ASSERT_NE(popup, nullptr);
    Frames(0.3f);
    EXPECT_FALSE(Played(PaintPopup::kPageSound)) << "opening plays no page sound";
    // A building can offer roof colours, wall colours or both. The roof table is taken when there
    // is one, and the choice decides later which of the house's two colours is compared.
    engine::extension::TableView* table = popup->GetRoofTable() != nullptr ? popup->GetRoofTable() : popup->GetWallTable();
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(popup->GetPaintButton()->isVisible() && popup->GetRoofTable() != nullptr && popup->GetWallTable() != nullptr)
        << "nothing changed yet";

    // The last colour of the first row, which is not the house's colour.
    auto* row = dynamic_cast<ColorTableRow*>(table->cellAtIndex(0));
    ASSERT_NE(row, nullptr);
    ColorTableCell* swatch = row->mvCells[4];
    const engine::Color3B chosen = swatch->getColor();
    // Choosing the colour the house already has would change nothing and keep the paint button
    // hidden, so the test needs a different one.
    ASSERT_FALSE(chosen == house->mFirstColor);
    // The touch point is in the row's space, 35 in from the swatch's position both ways so that it
    // falls on the swatch.
    popup->tableCellTouched(table, row, swatch->getPosition() + engine::Vec2(35, 35));
    EXPECT_TRUE(swatch->IsSelected());
    EXPECT_TRUE(Played(PaintPopup::kPageSound));
    EXPECT_TRUE(popup->GetPaintButton()->isVisible());

    // The popup closes after painting: ask it before.
    const bool roof = table == popup->GetRoofTable();
    popup->OnPaintClicked();
    // The gold is gone when the click returns, 25 - 25 = 0. The house's colour is read only after
    // the frames below have let the painting finish.
    EXPECT_EQ(profile->GetCurrencyAmount(1), 0) << "paid with exactly the price";
    Frames(2.0f);
    EXPECT_TRUE((roof ? house->mFirstColor : house->mSecondColor) == chosen);
    const std::string saved = ReadEntry(1);
    char rgb[48];
    // Written with the same comma and space the jq filter joins with, so the three numbers can be
    // found among the six saved ones. The longest text, "255, 255, 255", takes 14 bytes with its
    // terminator.
    std::snprintf(rgb, sizeof rgb, "%d, %d, %d", chosen.r, chosen.g, chosen.b);
    EXPECT_NE(Jq(".VillageInfo.Slots[] | select(.SlotID == 2) | .Colors | map(tostring) | join(\", \")", saved)
                  .find(rgb),
              std::string::npos)
        << saved;
}

// Under the painting lesson, as a player taps: the lesson's finger on the cottage, a tap on it
// opens the menu with the lesson's finger on paint, and one tap on paint opens the popup. A
// dialog lesson asked meanwhile waits until the popup is closed, or the menu left without it.
TEST_F(VillageScenePopupsTest, UnderThePaintingLessonOneTapOnPaintOpensThePopup)
{
    // Both ways out of the lesson's menu run the same set-up and must both end with the waiting
    // dialog lesson on screen.
    for (const bool paints : {true, false})
    {
        SCOPED_TRACE(paints ? "paint tapped" : "the menu left");
        // Copies of the four sets of hooks, taken before Connect puts the app's own wiring in
        // their place.
        const TutorialManagerHooks lessonHooks = TutorialManager::GetHooks();
        const TopBarHooks barHooks = TopBar::GetHooks();
        const HeroldNotificationHooks heroldHooks = HeroldNotification::GetHooks();
        const SocialNotificationHooks socialHooks = SocialNotification::GetHooks();
        VillageHooksWiring::Connect();
        PNManager::Create();
        // The undo runs at the end of a pass however it ends: normally, by the continue below, or
        // by a failed ASSERT that returns. The lambda captures by reference, so the hook copies
        // have to be declared before this object, which makes them outlive it.
        struct Restore
        {
            std::function<void()> undo;
            ~Restore() { undo(); }
        } restore{[&] {
            // The managers go first, while the wiring they were created under is still in place,
            // and the saved hooks come back after that.
            TutorialManager::Destroy();
            PNManager::Destroy();
            TutorialManager::SetHooks(lessonHooks);
            TopBar::SetHooks(barHooks);
            HeroldNotification::SetHooks(heroldHooks);
            SocialNotification::SetHooks(socialHooks);
        }};

        VillageScene* scene = RunWithLayout(FlowLayout(), R"({"VillageInfo": {"ID": 1, "Slots": [
            {"SlotID": 2, "BuildingHistory": [118], "Colors": [0, 0, 0, 0, 0, 0]}]}})");
        ASSERT_NE(scene, nullptr);
        scene->SetNotificationsShowing(false);
        scene->GetVillageDefinition()->mbFeatureFlags[0] = true;
        // The second pass plays the same lesson again, so the record of played lessons is emptied.
        // It has to happen before Create, so that the new manager starts from the empty entry.
        CloudSaveManager::GetInstance()->writeSave(TutorialManager::kSaveEntryName, "", -1);
        TutorialManager::Create();
        TutorialManager* lessons = TutorialManager::GetInstance();
        lessons->ResumeTutorials(scene);
        ASSERT_TRUE(lessons->playTutorial(scene, kPaintingLesson));
        // Asked while the painting lesson is running, so it has to wait. The rest of the test
        // follows when it finally comes.
        lessons->TryToPlayTutorial(scene, kResearchDoneLesson);
        Frames(0.5f);
        ASSERT_NE(VillageScene::sTouchListener, nullptr) << "the lesson waits for a tap on the cottage";

        EntityGraphicalRepresentation* cottage = scene->mmSlots.at(2)->mpBuildingGraphic;
        ASSERT_NE(cottage, nullptr);
        const engine::Size size = cottage->getContentSize();
        // A precondition of the tap below: the middle of the cottage has to be a drawn pixel, or
        // the tap could pass through a transparent part of the picture.
        ASSERT_TRUE(EntityGraphicalRepresentation::IsPointOnOpaquePixel(cottage, engine::Vec2(size.width / 2, size.height / 2)));
        // Goes in through the view, not straight to the scene, so the lesson's own touch listener
        // gets its share of the tap as well.
        PlatformTap(cottage->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        VillageBuildingMenu* menu = scene->mpBuildingMenu;
        ASSERT_NE(menu, nullptr);
        // Tapped as soon as the finger comes, as a player quick to follow it.
        for (int frame = 0; frame < 60 && menu->GetFingerPointer() == nullptr; ++frame)
            Frames(1.0f / 60.0f);
        // The loop gives the finger at most 60 frames of a sixtieth, one second, and stops at the
        // first frame that has it.
        ASSERT_NE(menu->GetFingerPointer(), nullptr) << "the lesson's finger on paint";
        // The painting lesson counts as played once its finger is on the button. From here the
        // open menu alone holds the dialog lesson back, and -1 means that no lesson is running.
        EXPECT_TRUE(lessons->WasTutorialPlayed(kPaintingLesson));
        Frames(0.5f);
        EXPECT_EQ(lessons->GetCurrentTutorial(), -1) << "nothing comes over the finger";

        if (!paints)
        {
            // A point in the corner, away from the menu, so the tap closes the menu without
            // choosing anything. With the menu gone the waiting lesson may start.
            PlatformTap(engine::Vec2(5, 5));
            Frames(0.1f);
            EXPECT_EQ(scene->mpBuildingMenu, nullptr);
            EXPECT_EQ(lessons->GetCurrentTutorial(), kResearchDoneLesson);
            continue;
        }
        // A single tap has to be enough. If the lesson's finger swallowed it, no popup would be
        // there on the next line.
        PlatformTap(GetGlobalNodePosition(menu->GetPaintButton()));
        KVPopup* paint = scene->GetPopupOfType(PaintPopup::kType);
        ASSERT_NE(paint, nullptr);
        Frames(1.0f);
        EXPECT_EQ(lessons->GetCurrentTutorial(), -1) << "nothing comes over the paint popup";
        // Asked with the popup already open, unlike the dialog lesson, which was waiting before.
        // Neither may start now.
        lessons->TryToPlayTutorial(scene, kBookLesson);
        EXPECT_EQ(lessons->GetCurrentTutorial(), -1) << "a new request waits as well";

        paint->ClosePopup();
        Frames(1.0f);
        EXPECT_FALSE(scene->HasOpenPopups());
        // Two lessons are waiting by now, 51 and 12, and the one asked first is the one that
        // plays.
        EXPECT_EQ(lessons->GetCurrentTutorial(), kResearchDoneLesson);
    }
}

// As a player paints: the building's menu opens the popup, a tap on the popup's table moves the
// scene's touched object away, "Paint" charges once however often it is tapped, and the building
// wears the colour it was paid for, drawn and kept across a restart. The current colour is free.
TEST_F(VillageScenePopupsTest, APaidColourIsWornDrawnKeptAfterARestartAndNeverPaidTwice)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kPortBuilt);
    ASSERT_NE(scene, nullptr);
    Config::GetInstance()->miPaintPrice = 20;
    Profile* profile = Profile::GetInstance();
    // With 100 gold and a price of 20 one charge leaves 80 and two would leave 60, so a double
    // payment cannot go unnoticed.
    profile->AddGold(100 - profile->GetCurrencyAmount(1));
    scene->GetVillageDefinition()->mbFeatureFlags[0] = true;
    MapSlotDefinition* house = scene->mmSlots.at(2);
    scene->SpawnBuildingContextMenu(house, nullptr);
    ASSERT_NE(scene->mpBuildingMenu, nullptr);
    engine::Node* paintButton = scene->mpBuildingMenu->GetPaintButton();
    ASSERT_NE(paintButton, nullptr);
    // The middle of the button in world space, since this test taps through the scene's touch
    // handling instead of calling the menu's callback.
    const engine::Vec2 paintAt = paintButton->convertToWorldSpace(
        engine::Vec2(paintButton->getContentSize().width / 2, paintButton->getContentSize().height / 2));
    Tap(scene, paintAt.x, paintAt.y);
    auto* popup = dynamic_cast<PaintPopup*>(scene->GetPopupOfType(PaintPopup::kType));
    ASSERT_NE(popup, nullptr) << "the menu's paint button opens the popup";
    Frames(0.3f);
    // A touch on the popup reaches the scene's handler too: it forgets what it touched.
    Tap(scene, 5, 5);

    // Kept in a variable because the popup is gone after painting, while the side is needed again
    // for the checks after the restart.
    const bool roof = popup->GetRoofTable() != nullptr;
    engine::extension::TableView* table = roof ? popup->GetRoofTable() : popup->GetWallTable();
    ASSERT_NE(table, nullptr);
    auto* row = dynamic_cast<ColorTableRow*>(table->cellAtIndex(0));
    ASSERT_NE(row, nullptr);
    ColorTableCell* swatch = row->mvCells[4];
    const engine::Color3B chosen = swatch->getColor();
    const engine::Color3B before = roof ? house->mFirstColor : house->mSecondColor;
    ASSERT_FALSE(chosen == before);
    popup->tableCellTouched(table, row, swatch->getPosition() + engine::Vec2(35, 35));
    // Two clicks with no frame between them. The second comes before the popup has closed and must
    // not charge again.
    popup->OnPaintClicked();
    popup->OnPaintClicked();
    EXPECT_EQ(profile->GetCurrencyAmount(1), 80) << "charged once";
    Frames(2.0f);
    EXPECT_EQ(scene->GetPopupOfType(PaintPopup::kType), nullptr);

    // Compares the colour in three places: the spot's data, the building's graphic and every drawn
    // part. The slot is a parameter because the restart makes new ones. A failed ASSERT in here
    // leaves only the lambda, and the test goes on.
    const auto wears = [roof, chosen](const MapSlotDefinition* slot) {
        EXPECT_TRUE((roof ? slot->mFirstColor : slot->mSecondColor) == chosen);
        ASSERT_NE(slot->mpBuildingGraphic, nullptr);
        const EntityGraphicalRepresentation* graphic = slot->mpBuildingGraphic;
        EXPECT_TRUE((roof ? graphic->GetPrimaryColor() : graphic->GetSecondaryColor()) == chosen);
        const std::vector<engine::Node*>& parts = roof ? graphic->GetPrimaryParts() : graphic->GetSecondaryParts();
        ASSERT_FALSE(parts.empty()) << "the painted parts are drawn";
        for (const engine::Node* part : parts)
            EXPECT_TRUE(part->getColor() == chosen) << "a part drawn in another colour";
    };
    wears(house);

    // Restart: the profile and the village come back from the save.
    profile->Save();
    // The director swaps scenes on the next frame, so a frame has to run before the old village is
    // gone. Only then is the profile it worked with destroyed.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    Frames(0.1f);
    Profile::Destroy();
    Profile::Create();
    // Pointers from before the restart are stale, so the profile, the scene and the house are all
    // fetched anew.
    profile = Profile::GetInstance();
    EXPECT_EQ(profile->GetCurrencyAmount(1), 80);
    // Starts village 1 without handing over an entry. RunWithLayout with kPortBuilt would bring
    // the old colours back and hide whether the painting was saved.
    scene = Run(1);
    ASSERT_NE(scene, nullptr);
    house = scene->mmSlots.at(2);
    wears(house);

    // The popup shows the worn colour as current; painting it again costs nothing.
    scene->GetVillageDefinition()->mbFeatureFlags[0] = true;
    scene->SpawnBuildingContextMenu(house, nullptr);
    ASSERT_NE(scene->mpBuildingMenu, nullptr);
    scene->mpBuildingMenu->mfnPaintCallback();
    popup = dynamic_cast<PaintPopup*>(scene->GetPopupOfType(PaintPopup::kType));
    ASSERT_NE(popup, nullptr);
    ColorDataSource* source = roof ? popup->GetRoofSource() : popup->GetWallSource();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->mcSelectedColor == chosen);
    EXPECT_FALSE(popup->GetPaintButton()->isVisible());
    // The button is hidden, but its handler is called all the same: the handler itself has to
    // refuse a colour that is already worn.
    popup->OnPaintClicked();
    Frames(2.0f);
    EXPECT_EQ(profile->GetCurrencyAmount(1), 80) << "the current colour is not paid again";
    wears(scene->mmSlots.at(2));
}

TEST_F(VillageScenePopupsTest, PaintingWithoutTheGoldAsksForMoreAndSendsNothing)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kPortBuilt);
    ASSERT_NE(scene, nullptr);
    MapSlotDefinition* house = scene->mmSlots.at(2);
    Config::GetInstance()->miPaintPrice = 25;
    Profile* profile = Profile::GetInstance();
    // One gold short of the price of 25, the closest case that must still be refused.
    profile->AddGold(24 - profile->GetCurrencyAmount(1));
    const EntityDefinition* building = Config::GetInstance()->GetEntityDefinition(house->GetLastBuildingId());
    PaintPopup* popup = PaintPopup::create(scene, building, house->mFirstColor, house->mSecondColor);
    ASSERT_NE(popup, nullptr);
    int painted = 0;
    // A sale announces itself with this event, so a count of 0 shows that the refusal came before
    // anything was sent.
    mvListeners.push_back(runOnEvent(kMRWEventBuildingPainted, [&painted](const MRWEvent&) {
        ++painted;
        return false;
    }));
    popup->OnPaintClicked();
    EXPECT_EQ(painted, 0);
    EXPECT_EQ(profile->GetCurrencyAmount(1), 24);
    // Without a building definition there is nothing to paint, and create returns null instead of
    // an empty popup.
    EXPECT_EQ(PaintPopup::create(scene, nullptr, house->mFirstColor, house->mSecondColor), nullptr);
}

// The portal sells the rolled booster for exactly its price; the village charges and gives the
// tools, and the bought tools are shown dropping out of their crate until a touch collects them.
TEST_F(VillageScenePopupsTest, ThePortalSellsItsBoosterAndTheBoughtToolsAreShownAndCollected)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kPortBuilt);
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    village->SetRolledToolsBooster(75);
    const BoosterDefinition* booster = village->GetRolledToolsBooster();
    ASSERT_NE(booster, nullptr);
    Profile* profile = Profile::GetInstance();
    // Sets the balance in the booster's own currency to exactly its price, so the purchase has to
    // end at 0.
    profile->IncreaseCurrencyBy(booster->miPriceCurrency,
                                booster->miPrice - profile->GetCurrencyAmount(booster->miPriceCurrency));
    const int toolsBefore = profile->GetToolCount(1002);

    scene->OpenPortalPopup();
    Frames(0.3f);
    auto* portal = dynamic_cast<PortalPopup*>(scene->GetPopupOfType(PortalPopup::kType));
    ASSERT_NE(portal, nullptr);
    // One card for the booster and one more beside it. Without a booster the popup has a single
    // card and is 294 wide instead of 550.
    EXPECT_EQ(portal->GetCardMenus().size(), 2u);
    EXPECT_FLOAT_EQ(portal->getContentSize().width, 550);
    EXPECT_FLOAT_EQ(portal->getContentSize().height, 427);

    portal->BuyToolsBooster();
    // Payment and tools are settled when the call returns. Only the change from the portal to the
    // celebration needs frames.
    EXPECT_EQ(profile->GetCurrencyAmount(booster->miPriceCurrency), 0) << "paid with exactly the price";
    EXPECT_EQ(profile->GetToolCount(1002), toolsBefore + 2);
    Frames(0.5f);
    EXPECT_EQ(scene->GetPopupOfType(PortalPopup::kType), nullptr);
    auto* bought = dynamic_cast<BoosterBoughtPopup*>(scene->GetPopupOfType(BoosterBoughtPopup::kType));
    ASSERT_NE(bought, nullptr) << "the celebration follows the portal";
    EXPECT_EQ(bought->GetTools().size(), 2u);
    // Sent right after the popup has appeared, while the tools are still on their way out. The
    // same call is made again below, once they lie still.
    bought->onTouchEnded(nullptr, nullptr);
    EXPECT_NE(bought->GetState(), BoosterBoughtPopupState::Collecting) << "a touch before the tools spread does nothing";
    Frames(4.0f);
    ASSERT_EQ(bought->GetState(), BoosterBoughtPopupState::Dropped);
    // Positions are measured from the popup's middle, so the check does not depend on its width.
    const float centre = bought->getContentSize().width / 2;
    std::vector<float> xs;
    for (engine::Node* tool : bought->GetToolNodes())
        xs.push_back(tool->getPositionX() - centre);
    // The order of the nodes need not be from left to right, so the offsets are sorted first. The
    // two tools lie 205 apart, 102.5 to each side.
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_NEAR(xs[0], -102.5f, 0.5f);
    EXPECT_NEAR(xs[1], 102.5f, 0.5f);
    bought->onTouchEnded(nullptr, nullptr);
    EXPECT_EQ(bought->GetState(), BoosterBoughtPopupState::Collecting);
    Frames(1.0f);
    EXPECT_EQ(scene->GetPopupOfType(BoosterBoughtPopup::kType), nullptr);
}

TEST_F(VillageScenePopupsTest, APortalWithoutBoosterShowsOneCardAndTooFewCoinsBuyNothing)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kPortBuilt);
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    // With -1 no booster is rolled, so the portal has only its other card to show.
    village->SetRolledToolsBooster(-1);
    PortalPopup* portal = PortalPopup::create(scene, village);
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->GetCardMenus().size(), 1u);
    EXPECT_FLOAT_EQ(portal->getContentSize().width, 294);
    int sold = 0;
    mvListeners.push_back(runOnEvent(kMRWEventWorkerBoughtGold, [&sold](const MRWEvent&) {
        ++sold;
        return false;
    }));
    Profile* profile = Profile::GetInstance();
    // Takes away exactly what the profile has, leaving 0 gold for the attempts below.
    profile->AddGold(-profile->GetCurrencyAmount(1));
    portal->BuyToolsBooster();
    // The purchase is tried only when the profile has a worker bonus to sell. With no gold it must
    // not send the sale event.
    if (profile->GetPortalWorkerBonus() > 0)
    {
        portal->BuyPortalWorker();
        EXPECT_EQ(sold, 0);
    }
    // An unknown booster leaves the celebration with nothing to show, which a touch still ends.
    BoosterBoughtPopup* empty = BoosterBoughtPopup::create(scene, 9999);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->GetTools().empty());
}

} // namespace

// A second fields spot built after the first leaves the entrance over the building the player
// already knows.
TEST_F(VillageScenePopupsTest, TheFieldsEntranceStaysOverTheFirstBuiltFieldsSpot)
{
    std::string layout = FlowLayout();
    // The new spot goes in directly before spot 8, found by its exact text. The assertion below
    // stops the test if the fixture's layout is ever worded differently.
    const std::string last = R"({"id": 8, "spotType": 503)";
    const std::size_t at = layout.find(last);
    ASSERT_NE(at, std::string::npos);
    // The inserted object ends with its own comma, so the list stays valid JSON in front of spot
    // 8.
    layout.insert(at, R"({"id": 9, "spotType": 501, "removeGroupId": -1, "transformation": {"x": 100, "y": 650, "rotation": 0}},
        )");
    VillageScene* scene = RunWithLayout(layout, R"({"VillageInfo": {"ID": 1, "Slots": [
        {"SlotID": 5, "BuildingHistory": [501], "Colors": [0, 0, 0, 0, 0, 0]},
        {"SlotID": 9, "BuildingHistory": [501], "Colors": [0, 0, 0, 0, 0, 0]}]}})");
    ASSERT_NE(scene, nullptr);
    scene->RefreshAndShowBuildingIcons();
    const engine::Node* icon = scene->mpBuildingIconsMenu->getChildByTag(villageicons::kFieldsIconTag);
    ASSERT_NE(icon, nullptr) << "the fields' entrance";
    // Spot 9 stands at x 100, far to the left. An entrance that had moved to the later spot would
    // not be at 450.
    EXPECT_FLOAT_EQ(icon->getPosition().x, 450.0f);
}
