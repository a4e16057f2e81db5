// The game shop on the small board pack: modes, selection by touch, and what each purchase posts
// for the village (or not) with enough and too little currency; then the way players open it.
#include "Shop/ShopPopup.h"

#include "Almanac/CastleEntityTableCell.h"
#include "Config/CastleEntityDefinition.h"

#include "App/ProfileWiring.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Shop/ShopDataSource.h"
#include "Shop/ShopTableRow.h"
#include "UI/InfoNode.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScene.h"
#include "UI/VillageShopPopupData.h"

#include "Popups/PuzzleToResourceBubble.h"
#include "Rules/GameRuleset.h"
#include "director/Director.h"
#include "events/Touch.h"
#include "extension/TableView.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"
#include "renderer/Renderer.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareScene.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"
#include "support/board/BoardContentFixture.h"
#include "support/NodeBoxes.h"
#include "support/board/PanelStage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Content = testsupport::BoardContent;

// Records the type of each event it is registered for, in order of arrival. lastInt keeps the
// latest integer payload whichever event carried it, and stays -1 until one does.
class EventLog : public MRWEventListener
{
public:
    // Registration starts in the constructor's body, when mvTypes is already filled;
    // RegisterEvents reads that list.
    explicit EventLog(std::vector<int> types) : mvTypes(std::move(types)) { RegisterForEvents(); }
    bool HandleEvent(const MRWEvent& event) override
    {
        seen.push_back(event.GetType());
        if (const auto* mode = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
            lastInt = mode->GetValue();
        // Returns false for every event, with or without a payload: the log only watches.
        return false;
    }
    void RegisterEvents() override
    {
        for (int type : mvTypes)
            registerForEvent(this, type);
    }
    // Counts since the log was created, not since the last call, so a test interested in a single
    // step compares with an earlier count.
    int count(int type) const { return static_cast<int>(std::count(seen.begin(), seen.end(), type)); }

    std::vector<int> seen;
    int lastInt = -1;

private:
    std::vector<int> mvTypes;
};

// Sets up a small village in which every price is the same: tools, building and worker cost ten in
// currency 1 and no resources, and two resources trade at ten. The tests then need only change the
// gold or one definition to cross a limit. Village, scene and view are borrowed pointers, valid
// until TearDown.
class ShopPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The content comes first because the stage is built on its bundle's path, and the
        // village, definitions and config used below belong to it.
        mContent = std::make_unique<Content>();
        mStage = std::make_unique<support::PanelStage>(mContent->bundle().path(), 1024, 768);
        mpView = mStage->view();
        // The list of shown boxes is global, so it is emptied for the tests that look at its last
        // entry.
        engine::clearShownMessageBoxes();
        ProfileWiring::Connect();
        KVPopupFactory::RegisterCreators();
        ShopPopup::Register();
        mpScene = testsupport::BareScene::create();
        support::runScene(mpScene);
        mVillage = mContent->village();
        Profile* profile = Profile::GetInstance();
        // The shop refuses to open without an active village, so this is set before any test calls
        // open.
        profile->mpActiveVillage = mVillage;
        profile->Level = 10;
        for (int id : {Content::kToolA, Content::kToolB, Content::kBuilding, Content::kWorker})
        {
            EntityDefinition* definition = entity(id);
            definition->miPriceCurrency = 1;
            definition->miPrice = 10;
            // With an empty cost a purchase for resources cannot fail for lack of them, which
            // leaves the availability count of three as the limit.
            definition->mmCost.clear();
            mVillage->SetEntityAvailabilityCount(id, 3);
        }
        mVillage->UnlockEntity(entity(Content::kBuilding));
        profile->UnlockTool(Content::kToolA);
        profile->UnlockTool(Content::kToolB);
        for (int id : {Content::kWheatResource, Content::kCarrotResource})
        {
            profile->UnlockedResources.insert(id);
            // Two units in stock give the market something to sell.
            mVillage->SetResourceQuantity(id, 2, false, false);
            mContent->config()->GetResourceDefinition(id)->SetMaxTradePrice(10);
        }
        mVillage->PreprocessEntities();
        // Created last, so events posted during the set-up do not enter the counts.
        mLog = std::make_unique<EventLog>(std::vector<int>{
            kMRWEventChangedShopMode, kMRWEventShopPopupClosed, kMRWEventBuildingBoughtResources,
            kMRWEventBuildingBoughtGold, kMRWEventToolBought, kMRWEventToolBoughtGold, kMRWEventResourceBought,
            kMRWEventResourceSold, kMRWEventWorkerBoughtGold});
    }
    void TearDown() override
    {
        // The log goes first, before the things it listens to. The scene is replaced while the
        // stage is still there, and the content goes last, since the shop, the village and the
        // definitions all lead back to it.
        mLog.reset();
        engine::Director::getInstance()->getRenderer()->clean();
        support::runNewScene();
        mStage.reset();
        mContent.reset();
    }

    // The config keeps ownership of the definition, so changes made through this pointer are seen
    // by the shop. An unknown id throws from at().
    EntityDefinition* entity(int id) const { return mContent->config()->GetEntityDefinitions().at(id).get(); }
    // Adds the shop straight to the scene, with -1 for no forced entity. Null means that the mode
    // was refused, and then nothing is added. Tests that ask the scene for its popup go through
    // TryToAddPopup instead.
    ShopPopup* open(int mode)
    {
        ShopPopup* shop = ShopPopup::create(mpScene, mode, -1);
        if (shop != nullptr)
            mpScene->addChild(shop);
        return shop;
    }
    // Writes the field after calling the setter, so the balance is exactly the number given,
    // whatever the setter makes of it.
    void setGold(int gold)
    {
        Profile* profile = Profile::GetInstance();
        profile->SetGold(gold);
        profile->Gold = gold;
    }

    std::unique_ptr<Content> mContent;
    engine::ENEAGLView* mpView = nullptr;
    KVScene* mpScene = nullptr;
    VillageDefinition* mVillage = nullptr;
    std::unique_ptr<EventLog> mLog;
    std::unique_ptr<support::PanelStage> mStage;
};

TEST_F(ShopPopupTest, ModesSwitchOnceEachAndAnnounceThemselves)
{
    ShopPopup* shop = open(kShopModeBuildings);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetShopMode(), kShopModeBuildings);
    EXPECT_EQ(shop->getContentSize().width, 873);
    EXPECT_EQ(shop->getContentSize().height, 490);
    // Opening may itself announce a mode, so the later checks count from here rather than from
    // zero.
    const int announced = mLog->count(kMRWEventChangedShopMode);

    // Asking for the mode already shown is refused and posts nothing, so listeners hear only of
    // real changes.
    EXPECT_FALSE(shop->ChangeMode(kShopModeBuildings));
    EXPECT_EQ(mLog->count(kMRWEventChangedShopMode), announced);

    EXPECT_TRUE(shop->ChangeMode(kShopModeTools));
    EXPECT_EQ(mLog->lastInt, kShopModeTools);
    EXPECT_EQ(mLog->count(kMRWEventChangedShopMode), announced + 1);
    // The market's table is wider and its panel narrower.
    EXPECT_TRUE(shop->ChangeMode(kShopModeResources));
    EXPECT_EQ(shop->GetTableBackground()->getContentSize().width, 553);
    EXPECT_EQ(shop->GetInfoNode()->getContentSize().width, 263);
    // Position plus width stays at 860 for the panel, 13 points short of the 873-point popup: 263
    // wide, it starts at 597.
    EXPECT_EQ(shop->GetInfoNode()->getPositionX(), 860 - 263);
}

TEST_F(ShopPopupTest, ModesItCannotShowAreRefused)
{
    // No current land: the castle has nothing to list; an unknown mode neither.
    EXPECT_EQ(ShopPopup::create(mpScene, kShopModeCastle, -1), nullptr);
    EXPECT_EQ(ShopPopup::create(mpScene, 77, -1), nullptr);
    // Up to here the village was set, so the two refusals above come from the mode itself. Without
    // a village even the buildings are refused.
    Profile::GetInstance()->mpActiveVillage = nullptr;
    EXPECT_EQ(ShopPopup::create(mpScene, kShopModeBuildings, -1), nullptr);
}

TEST_F(ShopPopupTest, BuyingABuildingHandsItToTheVillageAndCloses)
{
    ShopPopup* shop = open(kShopModeBuildings);
    ASSERT_NE(shop, nullptr);
    // The shop selects an item by itself when it opens. The buying methods act on that selection,
    // so no touch is needed first.
    ASSERT_NE(shop->GetSelectedItem(), nullptr);
    setGold(9);
    shop->OnBuyForCurrency();
    EXPECT_EQ(mLog->count(kMRWEventBuildingBoughtGold), 0) << "nine coins do not buy a ten-coin building";
    EXPECT_EQ(mLog->count(kMRWEventShopPopupClosed), 0);

    setGold(10);
    shop->OnBuyForCurrency();
    EXPECT_EQ(mLog->count(kMRWEventBuildingBoughtGold), 1);
    // A building closes the shop as it is bought, whereas the refused purchase above left it open.
    EXPECT_EQ(mLog->count(kMRWEventShopPopupClosed), 1);
}

TEST_F(ShopPopupTest, PricesATableGetsWrongSellNothing)
{
    ShopPopup* shop = open(kShopModeBuildings);
    ASSERT_NE(shop, nullptr);
    auto* building = dynamic_cast<EntityDefinition*>(shop->GetSelectedItem());
    ASSERT_NE(building, nullptr);
    // Plenty of gold, so each refusal below is due to the price or the currency and not to the
    // balance.
    setGold(1000);
    // A negative currency, a negative price, and a zero currency with a zero price. The definition
    // is changed while the shop is open, so the purchase has to check the values as they are now,
    // not as they were when the card was drawn.
    for (const auto& [currency, price] : std::vector<std::pair<int, int>>{{-1, 10}, {1, -5}, {0, 0}})
    {
        building->miPriceCurrency = currency;
        building->miPrice = price;
        shop->OnBuyForCurrency();
    }
    EXPECT_EQ(mLog->count(kMRWEventBuildingBoughtGold), 0);
    building->miPriceCurrency = 1;
    // The largest int: adding anything to it would overflow, and the result might pass for a price
    // that 1000 gold can pay.
    building->miPrice = 2147483647;
    shop->OnBuyForCurrency();
    EXPECT_EQ(mLog->count(kMRWEventBuildingBoughtGold), 0);
}

TEST_F(ShopPopupTest, AToolStaysInTheShopAndAnEntityAtItsLimitBuysNothing)
{
    ShopPopup* shop = open(kShopModeTools);
    ASSERT_NE(shop, nullptr);
    auto* tool = dynamic_cast<EntityDefinition*>(shop->GetSelectedItem());
    ASSERT_NE(tool, nullptr) << "the pack offers tools";
    // Tools cost no resources in this fixture, so the purchase goes through, and the shop stays
    // open for another.
    shop->OnBuyForResources();
    EXPECT_EQ(mLog->count(kMRWEventToolBought), 1);
    EXPECT_EQ(mLog->count(kMRWEventShopPopupClosed), 0);

    // Limit and owned count are both zero, so none may be bought. The event count must stay at the
    // 1 left by the first purchase.
    mVillage->SetEntityAvailabilityCount(tool->GetId(), 0);
    Profile::GetInstance()->SetToolCount(tool->GetId(), 0);
    shop->OnBuyForResources();
    EXPECT_EQ(mLog->count(kMRWEventToolBought), 1);
}

TEST_F(ShopPopupTest, TheMarketSellsAUnitForItsExactPrice)
{
    ShopPopup* shop = open(kShopModeResources);
    ASSERT_NE(shop, nullptr);
    auto* resource = dynamic_cast<ResourceDefinition*>(shop->GetSelectedItem());
    ASSERT_NE(resource, nullptr);
    // Exactly the two resources the fixture unlocked are listed.
    ASSERT_EQ(shop->GetDataSource()->GetResources().size(), 2u);
    // One coin below the price and then the price itself, which catches a comparison that demands
    // more than the exact amount.
    setGold(9);
    shop->OnBuyResource();
    EXPECT_EQ(mLog->count(kMRWEventResourceBought), 0);
    setGold(10);
    shop->OnBuyResource();
    EXPECT_EQ(mLog->count(kMRWEventResourceBought), 1);
    // Selling acts on the same selected resource, with no new touch in between.
    shop->OnSellResource();
    EXPECT_EQ(mLog->count(kMRWEventResourceSold), 1);
}

TEST_F(ShopPopupTest, ATouchPicksTheColumnUnderItAndIgnoresEmptyCards)
{
    ShopPopup* shop = open(kShopModeTools);
    ASSERT_NE(shop, nullptr);
    engine::extension::TableView* table = shop->GetTableView();
    auto* row = dynamic_cast<ShopTableRow*>(table->cellAtIndex(0));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->GetCells().size(), 3u);
    const std::size_t tools = shop->GetDataSource()->GetEntities().size();
    ASSERT_GE(tools, 2u);
    // Columns are 132 points wide in a 398-point row.
    shop->tableCellTouched(table, row, engine::Vec2(128, 60));
    // The column is the touch's x divided by the column width: 128 falls in column 0, 133 in
    // column 1 and 300 in column 2.
    EXPECT_EQ(shop->GetSelectedIndex(), 0);
    shop->tableCellTouched(table, row, engine::Vec2(133, 60));
    EXPECT_EQ(shop->GetSelectedIndex(), 1);
    // The data source keeps its own highlighted index, which has to move together with the shop's
    // selection.
    EXPECT_EQ(shop->GetDataSource()->GetHighlightedIndex(), 1);
    // With just two tools the third card is hidden, and a touch on it leaves the selection at 1. A
    // pack with more tools skips this part.
    if (tools < 3)
    {
        EXPECT_FALSE(row->GetCells()[2]->isVisible());
        shop->tableCellTouched(table, row, engine::Vec2(300, 60));
        EXPECT_EQ(shop->GetSelectedIndex(), 1);
    }
}

// The card chosen is told from the others as drawn: its cream glows gold, in the village's
// departments and in the castle's, and goes back when another is chosen.
TEST_F(ShopPopupTest, TheChosenCardGlowsGoldAndTheOthersStayCream)
{
    // Draws the scene, reads the frame back and returns the red, green and blue of one pixel on
    // the given card. Each call draws again, so it shows the selection as it is at that moment.
    const auto cardColour = [this](engine::Node* cell) {
        support::drawIntoView(mpView, mpScene);
        const std::vector<std::uint8_t> pixels = mpView->readFramePixels();
        // Low on the card's left, clear of its picture and its price.
        const engine::Vec2 at = cell->convertToWorldSpace(engine::Vec2(cell->getContentSize().width * 0.15f,
                                                                       cell->getContentSize().height * 0.4f));
        // Four bytes per pixel, row after row: in a view 1024 wide, the point (100, 50) starts at
        // (50 * 1024 + 100) * 4 = 205200. World points are used directly as pixels, with rows
        // counted from the bottom as in world space.
        const std::size_t index =
            (static_cast<std::size_t>(at.y) * static_cast<std::size_t>(mpView->getWidth()) + static_cast<std::size_t>(at.x)) * 4;
        // Cleared after each reading, so the next drawing starts from an empty renderer.
        engine::Director::getInstance()->getRenderer()->clean();
        return std::vector<int>{pixels[index], pixels[index + 1], pixels[index + 2]};
    };
    // Gold: the blue falls well below the red; the cream keeps them close.
    const auto gold = [](const std::vector<int>& colour) { return colour[0] - colour[2] > 90; };

    ShopPopup* shop = open(kShopModeTools);
    ASSERT_NE(shop, nullptr);
    engine::extension::TableView* table = shop->GetTableView();
    auto* row = dynamic_cast<ShopTableRow*>(table->cellAtIndex(0));
    ASSERT_NE(row, nullptr);
    ASSERT_GE(shop->GetDataSource()->GetEntities().size(), 2u);
    shop->tableCellTouched(table, row, engine::Vec2(133, 60));
    ASSERT_EQ(shop->GetSelectedIndex(), 1);
    const std::vector<int> chosen = cardColour(row->GetCells()[1]);
    const std::vector<int> other = cardColour(row->GetCells()[0]);
    EXPECT_TRUE(gold(chosen)) << chosen[0] << ' ' << chosen[1] << ' ' << chosen[2];
    EXPECT_FALSE(gold(other)) << other[0] << ' ' << other[1] << ' ' << other[2];
    // Moving the choice to the first column must change both cards: the old one loses its glow as
    // the new one gains it.
    shop->tableCellTouched(table, row, engine::Vec2(60, 60));
    EXPECT_FALSE(gold(cardColour(row->GetCells()[1])));
    EXPECT_TRUE(gold(cardColour(row->GetCells()[0])));

    CastleEntityTableCell* keep = CastleEntityTableCell::create(nullptr, engine::Size(127, 127), nullptr);
    ASSERT_NE(keep, nullptr);
    keep->setPosition(40, 40);
    // The high order draws the card over the shop, so the pixel read belongs to it and not to
    // something in front.
    mpScene->addChild(keep, 1000);
    EXPECT_FALSE(gold(cardColour(keep)));
    keep->SetSelected(true);
    EXPECT_TRUE(gold(cardColour(keep)));
    keep->SetSelected(false);
    EXPECT_FALSE(gold(cardColour(keep)));
}

TEST_F(ShopPopupTest, ACastleCardFitsItsPictureAboveItsPrice)
{
    // The tower's picture is taller than wide: scaled by its width alone it reached over the price.
    CastleEntityDefinition tall;
    tall.miId = 77;
    tall.msGraphicName = "castle_07";
    tall.miPrice = 800;
    tall.miPriceCurrency = 1;
    tall.mbFixedPrice = true;
    // The card's picture comes from this atlas, so its frames are loaded before any card is set
    // up. The check on the next line keeps a missing frame from being taken for a layout failure.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/buildings.plist");
    ASSERT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("castle_07.png"), nullptr);
    // A square card and one lower than it is wide, where the height leaves the picture less room.
    for (const engine::Size& size : {engine::Size(127, 127), engine::Size(100, 90)})
    {
        SCOPED_TRACE(size.height);
        CastleEntityTableCell* card = CastleEntityTableCell::create(nullptr, size, nullptr);
        ASSERT_NE(card, nullptr);
        mpScene->addChild(card);
        card->Setup(&tall);
        engine::Node* picture = card->getChildByTag(CastleEntityTableCell::kPictureTag);
        engine::Node* price = card->getChildByTag(CastleEntityTableCell::kPriceTag);
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(price, nullptr);
        const engine::Rect pictureBox = picture->getBoundingBox();
        // Both boxes are in the card's coordinates with y upwards, so the picture's lower edge
        // must be at or above the price's upper edge. The checks after it keep the picture within
        // the card on the other three sides.
        EXPECT_GE(pictureBox.getMinY(), price->getBoundingBox().getMaxY());
        EXPECT_LE(pictureBox.getMaxY(), size.height);
        EXPECT_GE(pictureBox.getMinX(), 0);
        EXPECT_LE(pictureBox.getMaxX(), size.width);
        card->removeFromParent();
    }
}

TEST_F(ShopPopupTest, TheBottomBarsRequestOpensTheShopAndASecondSwitchesIt)
{
    ASSERT_TRUE(mpScene->TryToAddPopup(1, new VillageShopPopupData(kShopModeBuildings, -1), false));
    auto* shop = dynamic_cast<ShopPopup*>(mpScene->GetPopupOfType(1));
    ASSERT_NE(shop, nullptr);
    // The scene's hook reads the mode from the popup it is given; it has to agree with the mode
    // requested.
    EXPECT_EQ(KVScene::GetHooks().getShopMode(shop), kShopModeBuildings);
    // The same request again is refused. One for another mode succeeds, but on the popup already
    // open: the pointer stays the same and only its mode changes.
    EXPECT_FALSE(mpScene->TryToAddPopup(1, new VillageShopPopupData(kShopModeBuildings, -1), false));
    EXPECT_TRUE(mpScene->TryToAddPopup(1, new VillageShopPopupData(kShopModeTools, -1), false));
    EXPECT_EQ(mpScene->GetPopupOfType(1), shop);
    EXPECT_EQ(shop->GetShopMode(), kShopModeTools);
}

TEST_F(ShopPopupTest, AForcedEntityMissingFromTheListIsReportedAndTheShopStaysUsable)
{
    ShopPopup* shop = ShopPopup::create(mpScene, kShopModeBuildings, 987654);
    // An unknown forced id does not make creation fail. The shop is still returned and the problem
    // goes to a message box.
    ASSERT_NE(shop, nullptr);
    const auto& boxes = engine::getShownMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().message.find("Forced entity not visible in store"), std::string::npos);
    // Switching must still work after the failed lookup, so no bad selection may remain from it.
    EXPECT_TRUE(shop->ChangeMode(kShopModeTools));
}

TEST_F(ShopPopupTest, AnEmptyDepartmentShowsNothingToBuy)
{
    // The player has hired nobody, so no worker is offered.
    ShopPopup* shop = open(kShopModeWorkers);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->GetDataSource()->GetEntities().empty());
    EXPECT_EQ(shop->GetSelectedItem(), nullptr);
    // The table has no row at all here, not a row of hidden cards.
    EXPECT_EQ(shop->GetTableView()->cellAtIndex(0), nullptr);
    // The panel may have no such button or may hide it; either way nothing can be pressed.
    for (const engine::Node* button : {static_cast<const engine::Node*>(shop->GetInfoNode()->GetFirstButton()),
                                       static_cast<const engine::Node*>(shop->GetInfoNode()->GetSecondButton())})
    {
        if (button != nullptr)
        {
            EXPECT_FALSE(button->isVisible());
        }
    }
    // Enough gold that only the missing selection can stop the purchase. Both calls must cope with
    // a null item and post nothing.
    setGold(1000);
    shop->OnBuyForCurrency();
    shop->OnBuyForResources();
    EXPECT_EQ(mLog->count(kMRWEventWorkerBoughtGold), 0);
}

TEST_F(ShopPopupTest, AnEmptyDepartmentsLongTitleKeepsClearOfTheCloseButton)
{
    // Switched only while the shop is built, and back before anything can fail, so that later
    // tests run in English.
    LocalisationManager::GetInstance()->SetLanguage(kLanguageItalian);
    ShopPopup* shop = open(kShopModeWorkers);
    LocalisationManager::GetInstance()->SetLanguage(kLanguageEnglish);
    ASSERT_NE(shop, nullptr);
    const engine::Label* title = shop->GetInfoNode()->GetTitleLabel();
    // The escapes are the two UTF-8 bytes of the accented letter. The space after them also ends
    // the last escape, which would otherwise take in a following hex digit.
    ASSERT_EQ(title->getString(), "Qui non c'\xC3\xA8 ancora nulla");
    const auto* close = dynamic_cast<const KVButton*>(shop->GetCloseButton());
    ASSERT_NE(close, nullptr);
    const engine::Rect box = support::worldBox(title);
    EXPECT_LT(box.getMaxX(), support::drawnBox(close).getMinX());
    // Left-aligned in its header, it keeps its start.
    EXPECT_NEAR(box.getMinX(), support::worldBox(shop->GetInfoNode()).getMinX() + 13, 2.0f);
}

TEST_F(ShopPopupTest, OnlyItsOwnCloseTellsTheVillageAndLeavingClearsTheNewMarks)
{
    ASSERT_TRUE(mpScene->TryToAddPopup(1, new VillageShopPopupData(kShopModeBuildings, -1), false));
    auto* shop = dynamic_cast<ShopPopup*>(mpScene->GetPopupOfType(1));
    ASSERT_NE(shop, nullptr);
    EntityDefinition* building = entity(Content::kBuilding);
    // Stands for a building not yet looked at in the shop; leaving the shop must clear this flag.
    building->mbUnlocked = true;
    // The back key hides the shop directly: nothing is saved for it.
    shop->HidePopup(true, 0.0f);
    // While it goes, another department is not opened on it.
    EXPECT_FALSE(shop->ChangeMode(kShopModeTools));
    // Thirty frames let the hiding run to its end, and draining the pool releases what is left
    // before the scene is asked for the popup.
    for (int frame = 0; frame < 30; ++frame)
        support::stepFrame();
    support::drainAutoreleasePool();
    EXPECT_EQ(mpScene->GetPopupOfType(1), nullptr);
    // The close event belongs to ClosePopup. Hiding by itself posts none, yet it does clear the
    // new mark.
    EXPECT_EQ(mLog->count(kMRWEventShopPopupClosed), 0);
    EXPECT_FALSE(building->mbUnlocked);

    ASSERT_TRUE(mpScene->TryToAddPopup(1, new VillageShopPopupData(kShopModeTools, -1), false));
    shop = dynamic_cast<ShopPopup*>(mpScene->GetPopupOfType(1));
    ASSERT_NE(shop, nullptr);
    shop->ClosePopup();
    // The event is posted during the call itself, as no frame has run since.
    EXPECT_EQ(mLog->count(kMRWEventShopPopupClosed), 1);
}

TEST_F(ShopPopupTest, HoldingAMarketCardShowsItsPiecesUntilTheTableScrolls)
{
    mVillage->GetGameRuleset()->ActivatePuzzleGroups();
    ShopPopup* shop = open(kShopModeResources);
    ASSERT_NE(shop, nullptr);
    shop->setPosition(512, 400);
    auto* row = dynamic_cast<ShopTableRow*>(shop->GetTableView()->cellAtIndex(0));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->IsTouchEnabled());
    engine::Node* card = row->GetCells()[0];
    const engine::Vec2 world = card->convertToWorldSpace(
        engine::Vec2(card->getContentSize().width / 2, card->getContentSize().height / 2));
    // Touches count y from the top and world space from the bottom, hence the subtraction: at a
    // height of 768, a card centre at world y 300 is touched at 468.
    const float height = engine::Director::getInstance()->getWinSize().height;
    engine::Touch touch;
    touch.setTouchInfo(0, world.x, height - world.y);
    ASSERT_TRUE(row->OnTouchBegan(&touch, nullptr));
    ASSERT_NE(row->GetBubble(), nullptr);
    // The bubble hangs on the running scene rather than on the row, so removing it is left to the
    // row's touch handling.
    EXPECT_EQ(row->GetBubble()->getParent(), engine::Director::getInstance()->getRunningScene());
    // Five points of drag keep it, the next six remove it.
    touch.setTouchInfo(0, world.x, height - world.y - 5);
    // Both moves are offsets from the first touch, 5 and then 11 points up the screen.
    row->OnTouchMoved(&touch, nullptr);
    EXPECT_NE(row->GetBubble(), nullptr);
    touch.setTouchInfo(0, world.x, height - world.y - 11);
    row->OnTouchMoved(&touch, nullptr);
    EXPECT_EQ(row->GetBubble(), nullptr);

    // Away from every card the touch is not claimed.
    touch.setTouchInfo(0, 2, 2);
    // The touch is in the screen's top left corner, outside the shop's cards.
    EXPECT_FALSE(row->OnTouchBegan(&touch, nullptr));
}

} // namespace
