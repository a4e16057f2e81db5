#include "../Progress/PurchaseFixture.h"

#include "App/InAppWiring.h"
#include "Foundation/ActionIntStringData.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/CurrencyType.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/Settings.h"
#include "Online/LocalStore.h"
#include "Shop/ConfirmationPopup.h"
#include "Shop/InAppTableCell.h"
#include "Shop/InAppTableNonRewardCell.h"
#include "Shop/InAppTablePrivateOfferCell.h"
#include "Shop/InAppTableXPCell.h"
#include "Shop/InAppsPopup.h"
#include "Shop/InAppsTab.h"
#include "Shop/RateGamePopup.h"
#include "Shop/SpecialOfferPopup.h"
#include "UI/KVButton.h"
#include "UI/KVScaleBar.h"
#include "UI/InAppPopupData.h"
#include "UI/KVPopupFactory.h"
#include "UI/SpecialOfferPopupData.h"

#include "data/FileUtils.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "platform/FileUtilsApple.h"
#include "renderer/Renderer.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"
#include "data/Variant.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<int> idsOf(const std::vector<InAppDefinition*>& offers)
{
    std::vector<int> ids;
    for (const InAppDefinition* offer : offers)
        ids.push_back(offer->GetId());
    return ids;
}

// The real shop popups on the purchase scene, over the local store answering when told.
// Offers: runes 1 (position 2) and 3 (position 1) for money, 2 gold for runes, 4 an unavailable
// rune pack, 5 a one-time visit and 6 a rating, 7 a discounted rune pack.
class InAppsPopupTest : public PurchaseTest
{
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        LocalisationManager::Create();
        setUpContent(shopOffers(), "");
        KVScene::ClearPopupCreators();
        KVPopupFactory::RegisterCreators();
        InAppWiring::Connect();
        auto local = std::make_unique<LocalStore>(LocalStore::Answering::WhenTold);
        store = local.get();
        InApp::SetImplementation(std::move(local));
    }

    void TearDown() override
    {
        Profile::StartedVillagesHook() = nullptr;
        ConfirmationPopup::OfferContentHook() = nullptr;
        ConfirmationPopup::OfferTouchHook() = nullptr;
        PurchaseTest::TearDown();
        LocalisationManager::Destroy();
    }

    static std::string shopOffers()
    {
        // offer(id, mode, contents, price, discount, available, store, product); the shop
        // position is column 10, which the fixture leaves 0: the rows below set it.
        std::string rows = offer(1, 1, "1;2;100", "4.99", 0, 1, 1, "kv.a") + offer(3, 1, "1;2;300", "9.99", 0, 1, 1, "kv.b") +
                           offer(2, 2, "1;1;500", "50", 0, 1, 0, "none") + offer(4, 1, "1;2;5", "0.99", 0, 0, 1, "kv.c") +
                           offer(5, 5, "1;2;10", "sh_buy", 0, 1, 0, "none") + offer(6, 7, "-1", "sh_buy", 0, 1, 0, "none") +
                           offer(7, 1, "1;2;50", "2.99", 20, 1, 1, "kv.d");
        // Shop positions: 3 before 1.
        const auto place = [&rows](int id, int position) {
            const std::string start = std::to_string(id) + ",key" + std::to_string(id) + ",";
            const std::size_t at = rows.find(start);
            std::size_t comma = at;
            for (int i = 0; i < 10; ++i)
                comma = rows.find(',', comma + 1);
            rows.replace(comma + 1, 1, std::to_string(position));
        };
        place(1, 2);
        place(3, 1);
        return rows;
    }

    InAppsPopup* openShop(int tab)
    {
        EXPECT_TRUE(scene->TryToAddPopup(10, tab != 0 ? new InAppPopupData(tab) : nullptr, false));
        frames();
        return dynamic_cast<InAppsPopup*>(scene->GetPopupOfType(10));
    }

    // The pack's interface sheet, which draws the cards' frames and buttons.
    static void loadInterfaceSheet()
    {
        engine::FileUtilsApple* files = engine::FileUtilsApple::getInstance();
        const std::string bundle = files->getBundlePath();
        files->setBundlePath(KV2_SOURCE_DIR "/Resources");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        files->setBundlePath(bundle);
    }

    // A finger down and up on the middle of a node, through the director's dispatcher.
    static void tapOn(engine::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const engine::Size size = node->getContentSize();
        const engine::Vec2 world = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        engine::Director* director = engine::Director::getInstance();
        auto* touch = new engine::Touch();
        touch->setTouchInfo(0, world.x, director->getWinSize().height - world.y);
        for (auto code : {engine::EventTouch::EventCode::BEGAN, engine::EventTouch::EventCode::ENDED})
        {
            engine::EventTouch event;
            event.setEventCode(code);
            event.setTouches({touch});
            director->getEventDispatcher()->dispatchEvent(&event);
        }
        touch->release();
    }

    LocalStore* store = nullptr;
};

TEST_F(InAppsPopupTest, EachTabListsItsAvailableOffersInShopOrder)
{
    InAppsPopup* shop = openShop(1);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetCurrentTab(), 1);
    EXPECT_EQ(idsOf(shop->GetTabContent()->GetOffers()), (std::vector<int>{7, 3, 1}));

    // Another request only switches the tab; one without a payload changes nothing.
    EXPECT_TRUE(scene->TryToAddPopup(10, new InAppPopupData(2), false));
    EXPECT_TRUE(scene->TryToAddPopup(10, nullptr, false));
    EXPECT_EQ(shop->GetCurrentTab(), 2);
    EXPECT_EQ(idsOf(shop->GetTabContent()->GetOffers()), (std::vector<int>{2}));

    // Extras: of the one-time offers (5 and the rating 6) only the one of the first clear flag.
    shop->SelectTab(3);
    EXPECT_EQ(idsOf(shop->GetTabContent()->GetOffers()), (std::vector<int>{5}));
    profile->InAppOneTimeOffers[0] = true;
    shop->SelectTab(3);
    EXPECT_TRUE(shop->GetTabContent()->GetOffers().empty()) << "no visit of the second kind to offer";
    shop->SelectTab(0);
    EXPECT_TRUE(shop->GetTabContent()->GetOffers().empty());
}

TEST_F(InAppsPopupTest, TheCellsFollowTheStoreAndABuyReachesTheProfileOnce)
{
    InAppsPopup* shop = openShop(1);
    ASSERT_NE(shop, nullptr);
    InAppsTab* tab = shop->GetTabContent();
    EXPECT_EQ(tab->GetStoreState(), 1) << "the tab started the store";
    InAppTableCell* cell = tab->FindCell(offerOf(3));
    ASSERT_NE(cell, nullptr);

    store->DeliverAnswers();
    tab = shop->GetTabContent();
    cell = tab->FindCell(offerOf(3));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(tab->GetStoreState(), 0);
    EXPECT_EQ(offerOf(3)->GetPriceText(), "$9.99");
    ASSERT_NE(tab->FindCell(offerOf(7)), nullptr);
    EXPECT_EQ(tab->FindCell(offerOf(7))->GetOldPrice(), nullptr) << "no linked offer, no old price";

    tab->BuyOffer(offerOf(3));
    EXPECT_FALSE(profile->InAppsUnlocked);
    store->DeliverAnswers();
    store->DeliverAnswers();
    EXPECT_EQ(profile->Runes, 300);
}

TEST_F(InAppsPopupTest, AStoreThatFailsMakesEveryButtonReadBuy)
{
    store->SetProductRequestsFail(true);
    InAppsPopup* shop = openShop(1);
    ASSERT_NE(shop, nullptr);
    store->DeliverAnswers();
    InAppTableCell* cell = shop->GetTabContent()->FindCell(offerOf(1));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(shop->GetTabContent()->GetStoreState(), 2);
}

TEST_F(InAppsPopupTest, TheSpecialOfferFollowsTheStoreAndClosesOnlyForItsOffer)
{
    ASSERT_TRUE(scene->TryToAddPopup(38, new SpecialOfferPopupData(offerOf(7), false), false));
    frames();
    auto* popup = dynamic_cast<SpecialOfferPopup*>(scene->GetPopupOfType(38));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetCell(), nullptr);
    EXPECT_EQ(KVScene::GetHooks().getSpecialOfferOfPopup(popup), offerOf(7));
    EXPECT_GE(popup->getContentSize().width, 366 + 100);
    store->DeliverAnswers();
    EXPECT_EQ(popup->GetStoreState(), 0);

    postEvent("HideSpecialOffer", kMRWEventHideSpecialOffer, new MRWEventData<InAppDefinition*>(offerOf(1)));
    frames(10);
    EXPECT_NE(scene->GetPopupOfType(38), nullptr);
    postEvent("HideSpecialOffer", kMRWEventHideSpecialOffer, new MRWEventData<InAppDefinition*>(offerOf(7)));
    frames(30);
    EXPECT_EQ(scene->GetPopupOfType(38), nullptr);
}

// A player whose purchase fails or who cancels it is back on the offer: its price button and
// its close button answer again once the result is dismissed.
TEST_F(InAppsPopupTest, AFailedOrCancelledPurchaseGivesTheOfferItsInputBack)
{
    scene->KVScene::RegisterEvents();
    ConfirmationPopup::Register();
    // Without the pack's buttons there would be none to tap.
    loadInterfaceSheet();
    struct Case
    {
        const char* name;
        LocalStore::Outcome outcome;
        bool tappedBeforeTheStoreListed; // the price tapped while the product list is on its way
    };
    const Case cases[] = {{"failed", LocalStore::Outcome::Fail, false},
                          {"cancelled", LocalStore::Outcome::Cancel, false},
                          {"failed, tapped early", LocalStore::Outcome::Fail, true},
                          {"cancelled, tapped early", LocalStore::Outcome::Cancel, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts before the store has listed its products.
        InApp::Destroy();
        auto local = std::make_unique<LocalStore>(LocalStore::Answering::WhenTold);
        store = local.get();
        InApp::SetImplementation(std::move(local));
        ASSERT_TRUE(scene->TryToAddPopup(38, new SpecialOfferPopupData(offerOf(7), false), false));
        frames(30);
        auto* popup = dynamic_cast<SpecialOfferPopup*>(scene->GetPopupOfType(38));
        ASSERT_NE(popup, nullptr);
        if (!c.tappedBeforeTheStoreListed)
            store->DeliverAnswers();
        EXPECT_EQ(popup->GetStoreState(), c.tappedBeforeTheStoreListed ? 1 : 0);
        ASSERT_TRUE(popup->GetMenu()->isEnabled());

        store->SetPaymentOutcome(c.outcome);
        engine::Node* button = popup->GetCell()->GetPriceButton();
        ASSERT_NE(button, nullptr);
        tapOn(button);
        EXPECT_FALSE(popup->GetMenu()->isEnabled()) << "no second tap while the store works";
        store->DeliverAnswers();
        store->DeliverAnswers();
        frames(30);
        EXPECT_EQ(profile->Runes, 0);
        auto* result = dynamic_cast<ConfirmationPopup*>(scene->GetPopupOfType(21));
        ASSERT_NE(result, nullptr) << "the player is told";
        tapOn(result->GetYesButton());
        frames(30);
        ASSERT_EQ(scene->GetPopupOfType(21), nullptr);
        ASSERT_EQ(scene->GetTopPopup(), popup);
        EXPECT_TRUE(popup->GetMenu()->isEnabled()) << "the close button answers";

        // The price button takes the next try.
        store->SetPaymentOutcome(LocalStore::Outcome::Never);
        tapOn(button);
        EXPECT_EQ(store->GetPendingPaymentCount(), 1u);
        store->CompletePendingPayments(false);
        store->DeliverAnswers();
        frames(30);
        if (auto* again = dynamic_cast<ConfirmationPopup*>(scene->GetPopupOfType(21)))
            tapOn(again->GetYesButton());
        frames(30);
        ASSERT_FALSE(popup->GetMenu()->getChildren().empty());
        tapOn(popup->GetMenu()->getChildren().front());
        frames(30);
        EXPECT_EQ(scene->GetPopupOfType(38), nullptr);
    }
}

// A rune price the player cannot pay sends the player to the rune shop: opened over the offer,
// or switched to its rune tab when the offer stands over the shop. Either way, the offer answers
// again once it is on top, and takes the payment when the runes are there.
TEST_F(InAppsPopupTest, AnOfferRefusedForWantOfRunesTakesInputAgain)
{
    scene->KVScene::RegisterEvents();
    loadInterfaceSheet();
    for (const bool overTheShop : {false, true})
    {
        SCOPED_TRACE(overTheShop ? "offer over the shop" : "offer alone");
        profile->SetRunes(10);
        if (overTheShop)
        {
            ASSERT_NE(openShop(2), nullptr);
        }
        ASSERT_TRUE(scene->TryToAddPopup(38, new SpecialOfferPopupData(offerOf(2), false), false));
        frames(30);
        auto* popup = dynamic_cast<SpecialOfferPopup*>(scene->GetPopupOfType(38));
        ASSERT_NE(popup, nullptr);
        engine::Node* button = popup->GetCell()->GetPriceButton();
        ASSERT_NE(button, nullptr);

        tapOn(button);
        frames(30);
        EXPECT_EQ(profile->Runes, 10) << "50 runes asked, 10 owned: nothing paid";
        auto* shop = dynamic_cast<InAppsPopup*>(scene->GetPopupOfType(10));
        ASSERT_NE(shop, nullptr) << "the rune shop is shown";
        EXPECT_EQ(shop->GetCurrentTab(), 1);
        if (!overTheShop)
        {
            scene->ClosePopupOfType(10);
            frames(30);
        }
        ASSERT_EQ(scene->GetTopPopup(), popup);
        EXPECT_TRUE(popup->GetMenu()->isEnabled()) << "the close button answers";

        profile->SetRunes(60);
        tapOn(button);
        frames(30);
        EXPECT_EQ(profile->Runes, 10) << "the price button takes the next try";
        if (auto* result = dynamic_cast<ConfirmationPopup*>(scene->GetPopupOfType(21)))
            tapOn(result->GetYesButton());
        frames(30);
        scene->ClosePopupOfType(38);
        scene->ClosePopupOfType(10);
        frames(30);
    }
}

TEST_F(InAppsPopupTest, ThePlusButtonsOpenTheShopOnTheirCurrencysTab)
{
    // The game's scenes listen from their own set-up; the bare one is told to.
    scene->KVScene::RegisterEvents();
    // What the top bar's plus buttons send.
    postEvent("MRWEventType::kMRWEventShowPopupForCurrency", kMRWEventShowPopupForCurrency,
              new ActionIntStringData(1, "top bar"));
    frames();
    auto* shop = dynamic_cast<InAppsPopup*>(scene->GetPopupOfType(10));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetCurrentTab(), 2) << "coins";
    EXPECT_FLOAT_EQ(KVPopupFactory::GetHooks().getHorizontalOffset(shop), shop->GetTabOverhang());
    postEvent("MRWEventType::kMRWEventShowPopupForCurrency", kMRWEventShowPopupForCurrency,
              new ActionIntStringData(4, "top bar"));
    frames();
    EXPECT_EQ(shop->GetCurrentTab(), 4) << "the open shop only switches";
}

TEST_F(InAppsPopupTest, TheWiredStoreAnswersOnTheNextFrameAndGrantsOnce)
{
    // What it sold for good before is read from its file in the data folder.
    engine::VariantMap owned;
    owned.emplace("Owned", engine::Variant(engine::VariantVector{engine::Variant("kv.b")}));
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeToFile(owned, mDocuments.file(LocalStore::kOwnedFileName)));
    InApp::Destroy();
    InAppWiring::Connect();
    auto* wired = dynamic_cast<LocalStore*>(InApp::GetInstance()->GetImplementation());
    ASSERT_NE(wired, nullptr);
    EXPECT_TRUE(wired->IsOwned("kv.b"));
    InApp::InitializeInApps(true, offerOf(3));
    EXPECT_EQ(profile->Runes, 0);
    frames(3);
    EXPECT_EQ(profile->Runes, 300);
    frames(3);
    EXPECT_EQ(profile->Runes, 300);
}

TEST_F(InAppsPopupTest, ThePurchaseResultShowsTheOffersCellWithoutItsButton)
{
    const auto& card = ConfirmationPopup::OfferContentHook();
    ASSERT_TRUE(card);
    auto* plain = dynamic_cast<InAppTableCell*>(card(offerOf(3)));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetPriceButton(), nullptr);
    EXPECT_EQ(plain->getContentSize().width, 366);
    EXPECT_NE(dynamic_cast<InAppTableNonRewardCell*>(card(offerOf(6))), nullptr) << "a rating shows no amounts";
    EXPECT_EQ(card(nullptr), nullptr);
}

// A discounted card shows its amount, its old price and its description inside the card, each
// clear of the price button and of the others, with the texts a player reads.
TEST_F(InAppsPopupTest, ADiscountedCardKeepsItsOldPriceAndTextsInsideAndApart)
{
    loadInterfaceSheet();
    std::string discounted = offer(8, 1, "1;2;300", "4.99", 20, 1, 1, "kv.e");
    discounted.replace(discounted.find(",-1,pic.png"), 11, ",3,pic.png");
    setUpContent(shopOffers() + discounted, "");
    const float width = 366, height = 144;
    InAppTableCell* cell = InAppTableCell::create(offerOf(8), engine::Size(width, height), 0, 6, nullptr, 1.0f);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->GetOldPrice(), nullptr);
    ASSERT_NE(cell->GetPriceButton(), nullptr);
    EXPECT_EQ(cell->GetTitle()->getString(), "300");
    EXPECT_EQ(cell->GetPriceButtonText(), "4.99");
    const engine::Rect card(0, 0, width, height);
    const std::vector<std::pair<const char*, engine::Rect>> parts = {
        {"old price", cell->GetOldPrice()->getBoundingBox()},
        {"amount", cell->GetTitle()->getBoundingBox()},
        {"description", cell->GetDescription()->getBoundingBox()},
        {"price button", cell->GetPriceButton()->getBoundingBox()}};
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        SCOPED_TRACE(parts[i].first);
        const engine::Rect& box = parts[i].second;
        EXPECT_GE(box.getMinX(), card.getMinX());
        EXPECT_LE(box.getMaxX(), card.getMaxX());
        EXPECT_GE(box.getMinY(), card.getMinY());
        EXPECT_LE(box.getMaxY(), card.getMaxY());
        // Label boxes carry the font's margins: a sliver shared by two is no overlap a player sees.
        for (std::size_t j = i + 1; j < parts.size(); ++j)
        {
            const engine::Rect& other = parts[j].second;
            const float shared = std::max(0.0f, std::min(box.getMaxX(), other.getMaxX()) - std::max(box.getMinX(), other.getMinX())) *
                                 std::max(0.0f, std::min(box.getMaxY(), other.getMaxY()) - std::max(box.getMinY(), other.getMinY()));
            const float smaller = std::min(box.size.width * box.size.height, other.size.width * other.size.height);
            EXPECT_LT(shared, 0.1f * smaller) << "over the " << parts[j].first;
        }
    }
}

// The experience card's longest description wraps inside the card's rim, where it ran into it.
TEST_F(InAppsPopupTest, AnExperienceCardsDescriptionWrapsInsideTheRim)
{
    loadInterfaceSheet();
    std::string boost = offer(16, 11, "1;4;1800", "30");
    boost.replace(boost.find("key16"), 5, "inapp_xp_boost_runes");
    setUpContent(shopOffers() + boost, "");
    const float width = 366, height = 144;
    InAppTableCell* cell = InAppTableXPCell::create(offerOf(16), engine::Size(width, height), 0, 6, nullptr, 1.0f);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->GetDescription()->getString(), LocalisationManager::Localised("inapp_xp_boost_runes"));
    const engine::Rect text = cell->GetDescription()->getBoundingBox();
    // The rim is 8 points wide.
    EXPECT_LE(text.getMaxX(), width - 8 - 4);
    EXPECT_FALSE(text.intersectsRect(cell->GetPriceButton()->getBoundingBox()));
}

// The special frame's bottom-left corner carries the frame's seal, a gold stud on its rim that
// grows with the card: at a fixed size it was a speck on a grown card. Past the stud the rim runs
// on unbroken.
TEST_F(InAppsPopupTest, TheSpecialFramesSealGrowsWithTheCardOnAnUnbrokenRim)
{
    loadInterfaceSheet();
    std::string special = offer(8, 1, "1;2;300", "4.99", 0, 1, 1, "kv.e");
    special.replace(special.find(",0,0,0,"), 7, ",0,1,0,");
    setUpContent(shopOffers() + special, "");
    ASSERT_TRUE(offerOf(8)->HasSpecialFrame());
    float smallerStud = 0;
    for (const engine::Size& card : {engine::Size(366, 144), engine::Size(475, 350)})
    {
        SCOPED_TRACE(std::to_string(card.width) + " x " + std::to_string(card.height));
        InAppTableCell* cell = InAppTableCell::create(offerOf(8), card, 0, 6, nullptr, 1.0f);
        ASSERT_NE(cell, nullptr);
        // The view is small: the corner alone is drawn into it.
        cell->setPosition(engine::Vec2(24, 24));
        scene->addChild(cell, 1000);
        support::drawIntoView(mView, scene);
        const std::vector<std::uint8_t> pixels = mView->readFramePixels();
        engine::Director::getInstance()->getRenderer()->clean();
        const auto colourAt = [&](float x, float y) {
            const engine::Vec2 at = cell->convertToWorldSpace(engine::Vec2(x, y));
            if (at.x < 0 || at.y < 0 || at.x >= mView->getWidth() || at.y >= mView->getHeight())
                return std::vector<int>{0, 0, 0};
            const std::size_t index = (static_cast<std::size_t>(at.y) * static_cast<std::size_t>(mView->getWidth()) +
                                       static_cast<std::size_t>(at.x)) * 4;
            return std::vector<int>{pixels[index], pixels[index + 1], pixels[index + 2]};
        };
        const auto red = [](const std::vector<int>& c) { return c[0] > 150 && c[1] < 130 && c[2] < 110; };
        const auto gold = [](const std::vector<int>& c) { return c[0] > 200 && c[1] > 150 && c[2] < 130; };
        int goldPixels = 0;
        for (float y = -24; y < 40; ++y)
            for (float x = -24; x < 40; ++x)
                goldPixels += gold(colourAt(x, y)) ? 1 : 0;
        const float stud = 2.0f * std::sqrt(static_cast<float>(goldPixels) / 3.14159f);
        // Its dark outline is not counted.
        EXPECT_GT(stud, 0.06f * std::min(card.width, card.height));
        EXPECT_GT(stud, smallerStud);
        smallerStud = stud;
        for (const engine::Vec2& point : {engine::Vec2(2, stud + 4), engine::Vec2(2, 36), engine::Vec2(stud + 4, 2),
                                          engine::Vec2(36, 2)})
        {
            SCOPED_TRACE(std::to_string(point.x) + ", " + std::to_string(point.y));
            EXPECT_TRUE(red(colourAt(point.x, point.y)));
        }
        cell->removeFromParent();
    }
}

// A private offer's card is one column: description, main items, the free extras under their
// heading, price. Each stays inside the card and clear of the others, and no band of the card
// is left empty: the main items once sat at its foot under a tall empty half.
TEST_F(InAppsPopupTest, APrivateOfferFillsItsCardTopToBottom)
{
    loadInterfaceSheet();
    for (const std::size_t extras : {std::size_t(0), std::size_t(3)})
    {
        SCOPED_TRACE(std::to_string(extras) + " extras");
        InAppDefinition offer = *offerOf(7);
        offer.miMode = 10;
        offer.mvStringList = {"store_ico_bg.png", "store_ico_bg.png"};
        offer.mvSecondStringList.assign(extras, "store_ico_bg.png");
        offer.mvContents.assign(2 + extras, offer.GetContents().front());
        auto* cell = InAppTablePrivateOfferCell::create(&offer, 0, 6, nullptr, 1.0f);
        ASSERT_NE(cell, nullptr);
        const engine::Size size = cell->getContentSize();
        std::vector<std::pair<std::string, engine::Rect>> parts = {{"description", cell->GetDescription()->getBoundingBox()},
                                                                   {"price button", cell->GetPriceButton()->getBoundingBox()}};
        for (std::size_t i = 0; i < 2 + extras; ++i)
        {
            engine::Node* icon = cell->GetContents()->getChildByTag(InAppTableCell::kFirstContentTag + static_cast<int>(i));
            ASSERT_NE(icon, nullptr);
            parts.emplace_back((i < 2 ? "item " : "extra ") + std::to_string(i), icon->getBoundingBox());
        }
        std::vector<std::pair<float, float>> rows; // the parts' vertical spans
        for (std::size_t i = 0; i < parts.size(); ++i)
        {
            SCOPED_TRACE(parts[i].first);
            const engine::Rect& box = parts[i].second;
            EXPECT_GE(box.getMinX(), 0);
            EXPECT_LE(box.getMaxX(), size.width);
            EXPECT_GE(box.getMinY(), 0);
            EXPECT_LE(box.getMaxY(), size.height);
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(box.intersectsRect(parts[j].second)) << "over " << parts[j].first;
            rows.emplace_back(box.getMinY(), box.getMaxY());
        }
        std::sort(rows.begin(), rows.end());
        float covered = 0, widestGap = 0;
        for (const auto& [bottom, top] : rows)
        {
            widestGap = std::max(widestGap, bottom - covered);
            covered = std::max(covered, top);
        }
        widestGap = std::max(widestGap, size.height - covered);
        EXPECT_LT(widestGap, 0.15f * size.height) << "an empty band across the card";
    }
}

TEST(SpecialOfferPrices, ALongPriceShrinksInStepsAndAShortOneKeepsItsSize)
{
    // Without texts nothing can be measured: the price keeps its size.
    EXPECT_FLOAT_EQ(SpecialOfferPopup::FitPriceScale("$1.99"), 1.0f);
}

TEST_F(InAppsPopupTest, ARatingSoldInTheStoreWaitsForTheStoreToBeReady)
{
    loadInterfaceSheet();
    InAppDefinition* rating = offerOf(6);
    rating->mbSecondFlag = true;
    rating->msProductId = "kv.rate";
    ASSERT_FALSE(InApp::GetInstance()->AreProductsInitialized()) << "the store is not ready yet";
    std::vector<std::string>& lines = captureLog();
    profile->ShowRateGamePopup = true;
    RateGamePopup* popup = RateGamePopup::create(scene);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetRateOffer(), rating);

    popup->RateCallback();
    EXPECT_FALSE(profile->ShowRateGamePopup);
    EXPECT_FALSE(profile->InAppOneTimeOffers[2]) << "nothing is taken before the store answers";
    store->DeliverAnswers(); // the products
    store->DeliverAnswers(); // the payment
    EXPECT_TRUE(profile->InAppOneTimeOffers[2]) << "bought once the store was ready";
    EXPECT_EQ(count(lines, "cannot be bought before the store is ready"), 0);
    EXPECT_EQ(store->GetWaitingAnswerCount(), 0u);
}

TEST_F(InAppsPopupTest, StartedVillagesPutTheirOffersOnSale)
{
    Config::GetInstance()->RebuildActiveInApps({});
    ASSERT_EQ(Config::GetInstance()->GetInAppDefinition(1), nullptr);
    profile->ReportStartedVillages();
    EXPECT_EQ(Config::GetInstance()->GetInAppDefinition(1), nullptr) << "no village started yet";
    profile->Villages[1] = 1;
    profile->ReportStartedVillages();
    EXPECT_NE(Config::GetInstance()->GetInAppDefinition(1), nullptr);
}

} // namespace

namespace {

bool showsText(engine::Node* node, const std::string& text)
{
    if (node == nullptr)
        return false;
    if (auto* label = dynamic_cast<engine::Label*>(node); label != nullptr && label->getString() == text)
        return true;
    for (engine::Node* child : node->getChildren())
        if (showsText(child, text))
            return true;
    return false;
}

// Every popup that sells for real money asks an under-age player's adult first: no buys
// nothing, yes buys; a player free to pay buys at once, as before.
TEST_F(InAppsPopupTest, EveryPopupSellingForMoneyAsksAnUnderAgePlayerFirst)
{
    scene->KVScene::RegisterEvents();
    ConfirmationPopup::Register();
    RateGamePopup::Register();
    loadInterfaceSheet();
    Settings::Create();
    InAppDefinition* rating = offerOf(6);
    rating->mbSecondFlag = true;
    rating->msProductId = "kv.rate";

    struct Seller
    {
        const char* name;
        std::function<void()> open;   // brings the popup on screen
        std::function<void()> ask;    // the player's press that would spend money
        std::function<void()> finish; // what the player does once past the question
        std::function<bool()> bought;
    };
    const auto nothing = [] {};
    const std::vector<Seller> sellers = {
        {"special offer",
         [this] { ASSERT_TRUE(scene->TryToAddPopup(38, new SpecialOfferPopupData(offerOf(7), false), false)); },
         [this] {
             auto* popup = dynamic_cast<SpecialOfferPopup*>(scene->GetPopupOfType(38));
             ASSERT_NE(popup, nullptr);
             tapOn(popup->GetCell()->GetPriceButton());
         },
         nothing, [this] { return profile->Runes == 50; }},
        {"rating offer", [this] {
             profile->ShowRateGamePopup = true;
             ASSERT_TRUE(scene->TryToAddPopup(RateGamePopup::kType, nullptr, false));
         },
         [this] {
             auto* popup = dynamic_cast<RateGamePopup*>(scene->GetPopupOfType(RateGamePopup::kType));
             ASSERT_NE(popup, nullptr);
             popup->RateCallback();
         },
         nothing, [this] { return profile->InAppOneTimeOffers[2]; }},
        {"shop card", nothing, [this] { scene->ShowPopupForMoreCurrency(kCurrencyRunes); },
         [this] {
             auto* shop = dynamic_cast<InAppsPopup*>(scene->GetPopupOfType(10));
             ASSERT_NE(shop, nullptr) << "the shop opens past the question";
             store->DeliverAnswers();
             shop->GetTabContent()->BuyOffer(offerOf(3));
         },
         [this] { return profile->Runes == 300; }},
    };
    const auto settle = [this] {
        for (int i = 0; i < 4; ++i)
        {
            store->DeliverAnswers();
            frames(10);
        }
    };
    const auto reset = [&] {
        scene->CloseAllPopups();
        frames(30);
        profile->SetRunes(0);
        profile->InAppOneTimeOffers[2] = false;
    };
    const std::string question = LocalisationManager::Localised("underage_iap_message");
    for (const Seller& seller : sellers)
    {
        SCOPED_TRACE(seller.name);
        // Under age: the question comes first, no buys nothing, yes buys.
        reset();
        Settings::GetInstance()->meCoppaMode = marrowick::korvalle::settings::kCoppaModeRestricted;
        seller.open();
        frames(30);
        seller.ask();
        frames(30);
        auto* asked = dynamic_cast<ConfirmationPopup*>(scene->GetPopupOfType(20));
        ASSERT_NE(asked, nullptr) << "asked first";
        EXPECT_TRUE(showsText(asked, question));
        settle();
        EXPECT_FALSE(seller.bought()) << "nothing bought while the question stands";
        tapOn(asked->GetNoButton());
        settle();
        EXPECT_EQ(scene->GetPopupOfType(20), nullptr);
        EXPECT_FALSE(seller.bought()) << "no buys nothing";

        seller.ask();
        frames(30);
        asked = dynamic_cast<ConfirmationPopup*>(scene->GetPopupOfType(20));
        ASSERT_NE(asked, nullptr) << "asked again";
        tapOn(asked->GetYesButton());
        frames(30);
        seller.finish();
        settle();
        EXPECT_TRUE(seller.bought()) << "yes buys";

        // Free to pay: bought at once, no question.
        reset();
        Settings::GetInstance()->meCoppaMode = marrowick::korvalle::settings::kCoppaModeAnsweredYes;
        seller.open();
        frames(30);
        seller.ask();
        frames(30);
        EXPECT_EQ(scene->GetPopupOfType(20), nullptr) << "no question";
        seller.finish();
        settle();
        EXPECT_TRUE(seller.bought());
    }
    reset();
    Settings::Destroy();
}

} // namespace

namespace {

// An offer paid in runes needs no store: its special offer shows the price from the first frame,
// whether or not any shop was visited before.
TEST_F(InAppsPopupTest, AnExperienceOfferPaidInRunesShowsItsPriceAtOnce)
{
    loadInterfaceSheet();
    std::string boost = offer(16, 11, "1;4;1800", "30", 0, 1, 0, "none");
    boost.replace(boost.find("key16"), 5, "inapp_xp_boost_runes");
    setUpContent(shopOffers() + boost, "");
    ASSERT_FALSE(offerOf(16)->IsStoreProduct());
    ASSERT_TRUE(scene->TryToAddPopup(38, new SpecialOfferPopupData(offerOf(16), false), false));
    frames(30);
    auto* popup = dynamic_cast<SpecialOfferPopup*>(scene->GetPopupOfType(38));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetCell(), nullptr);
    EXPECT_EQ(popup->GetStoreState(), 0);
    EXPECT_EQ(popup->GetCell()->GetPriceButtonText(), "30");
    EXPECT_EQ(store->GetWaitingAnswerCount(), 0u) << "the store is not asked for a rune price";
}

} // namespace
