/*
 * Checks the panel that shows one resource with its stock, its trade buttons and, while the castle
 * wants that resource, a part for sending it. The fixture puts a panel on a staged view and fills
 * it with wheat; the tests then change stock, price or castle order and call Refresh, because the
 * panel is only expected to follow such changes from there. The castle order lives in the profile
 * singleton as a plain pointer to an object owned by the fixture, so it has to be cleared before
 * the fixture goes away.
 */
#include "Village/ResourceInfoNode.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Popups/PuzzleToResourceBubble.h"
#include "Progress/Profile.h"
#include "UI/KVCounter.h"
#include "UI/KVGUIBackground.h"

#include "director/Director.h"
#include "events/Touch.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/Renderer.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"
#include "support/board/BoardContentFixture.h"
#include "support/board/PanelStage.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Content = testsupport::BoardContent;
constexpr int kWheat = Content::kWheatResource;

class ResourceInfoNodeTest : public testsupport::BoardContentTest
{
protected:
    void SetUp() override
    {
        testsupport::BoardContentTest::SetUp();
        mStage = std::make_unique<support::PanelStage>(mContent->bundle().path(), 1024, 768);
        mpView = mStage->view();
        support::runNewScene();
        mVillage = mContent->village();
        mWheat = mContent->config()->GetResourceDefinition(kWheat);
        // The two prices differ so that the tests can tell which one a button shows: selling uses
        // the current price, buying the maximum.
        mWheat->miMaxTradePrice = 6;
        mWheat->miCurrentTradePrice = 3;
        mVillage->SetResourceQuantity(kWheat, 4, false, false);
        mOrder = std::make_unique<CastleEntityDefinition>();
        // The order asks for 10 while the village holds 4, so the stock is the smaller number and
        // limits what can be sent.
        mOrder->mmRequirements = {{kWheat, 10}};
    }
    void TearDown() override
    {
        // The profile outlives the test while the order dies with the fixture, so the pointer must
        // not stay set.
        Profile::GetInstance()->mpNextKingdomBuilding = nullptr;
            engine::Director::getInstance()->getRenderer()->clean();
        // A fresh scene replaces the one holding the panel before the stage is reset, so the panel
        // is not left running on a view that is gone. Its callbacks also capture the fixture.
        support::runNewScene();
        mStage.reset();
        testsupport::BoardContentTest::TearDown();
    }
    // The order of the calls matters to the tests: the panel joins the scene, becomes interactive
    // and then gets its resource, so a castle order has to be set before this helper if the first
    // layout is to show it. The width of 360 puts the centre at x = 180, which many checks use.
    ResourceInfoNode* panel(bool selling = true, bool buying = true)
    {
        ResourceInfoNode* made = ResourceInfoNode::createWithTrade(
            mVillage, nullptr, [this](engine::Ref*) { ++miSold; }, [this](engine::Ref*) { ++miBought; },
            [this](engine::Ref*) { ++miSent; }, engine::Size(360, 450), selling, buying);
        // An ASSERT returns without a value and cannot be used in a function that returns a
        // pointer, so this check only records the failure.
        EXPECT_NE(made, nullptr);
        engine::Director::getInstance()->getRunningScene()->addChild(made);
        made->SetInteractive(true);
        made->SetEntity(mWheat);
        return made;
    }
    // Looks exactly two levels below the button's normal container and returns the first label
    // found there, or an empty text if there is none. The send button is read through its own
    // label instead.
    static std::string contentText(KVButton* button)
    {
        for (engine::Node* child : button->GetNormalContainer()->getChildren())
            for (engine::Node* inner : child->getChildren())
                if (auto* label = dynamic_cast<engine::Label*>(inner))
                    return label->getString();
        return "";
    }
    // Sizes are looked up by style rather than written as numbers, so the checks hold whatever
    // sizes the loaded configuration gives.
    static int fontSizeOf(int style) { return LocalisationManager::GetInstance()->GetTrueTypeConfig(style).fontSize; }
    static std::string text(const std::string& key) { return LocalisationManager::GetInstance()->GetString(key); }

    VillageDefinition* mVillage = nullptr;
    ResourceDefinition* mWheat = nullptr;
    std::unique_ptr<CastleEntityDefinition> mOrder;
    int miSold = 0, miBought = 0, miSent = 0;
    std::unique_ptr<support::PanelStage> mStage;
    engine::ENEAGLView* mpView = nullptr; // the stage's
};

// Without selling and buying the trade parts are not created at all, so their getters return null
// and callers must check.
TEST_F(ResourceInfoNodeTest, AVillageWithoutTradeShowsTitlePictureAndStockOnly)
{
    ResourceInfoNode* node = panel(false, false);
    EXPECT_EQ(node->GetSellButton(), nullptr);
    EXPECT_EQ(node->GetBuyButton(), nullptr);
    EXPECT_EQ(node->GetSellLabel(), nullptr);
    EXPECT_EQ(node->GetBuyLabel(), nullptr);
    EXPECT_TRUE(node->GetMenu()->getChildren().empty());
    EXPECT_EQ(node->GetTitle()->getString(), text("res_wheat"));
    ASSERT_NE(node->GetStockCounter(), nullptr);
    EXPECT_EQ(node->GetStockCounter()->GetValue(), 4);
    // The counter hangs on the picture, so it moves and scales with it.
    EXPECT_EQ(node->GetStockCounter()->getParent(), node->GetPicture());
    EXPECT_FLOAT_EQ(node->GetPicture()->getPositionX(), 180);
    EXPECT_FLOAT_EQ(node->GetPicture()->getPositionY(), node->GetTitle()->getPositionY() - 35);
}

// Selling needs both a stock and a price of at least 1. The three cases cover no stock, no price,
// and the smallest pair that still sells, 1 at 1.
TEST_F(ResourceInfoNodeTest, SellingNeedsStockAndAPriceOfOneOrMore)
{
    ResourceInfoNode* node = panel();
    KVButton* sell = node->GetSellButton();
    KVButton* buy = node->GetBuyButton();
    ASSERT_NE(sell, nullptr);
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(contentText(sell), "+3");
    EXPECT_EQ(contentText(buy), "6");
    EXPECT_EQ(sell->GetButtonStyle(), 2);
    EXPECT_TRUE(sell->isEnabled());
    EXPECT_EQ(buy->GetButtonStyle(), 3);
    EXPECT_EQ(sell->getPosition(), engine::Vec2(180, 180));
    EXPECT_EQ(buy->getPosition(), engine::Vec2(180, 50));
    // Each label stands 60 above its button: 240 over 180 and 110 over 50.
    EXPECT_EQ(node->GetSellLabel()->getPosition(), engine::Vec2(180, 240));
    EXPECT_EQ(node->GetBuyLabel()->getPosition(), engine::Vec2(180, 110));
    EXPECT_EQ(node->GetSellLabel()->getTTFConfig().fontSize, fontSizeOf(7));
    sell->activate();
    buy->activate();
    EXPECT_EQ(miSold, 1);
    EXPECT_EQ(miBought, 1);

    struct Case
    {
        int stock;
        int price;
        bool sellable;
    };
    for (const Case& c : {Case{0, 3, false}, Case{4, 0, false}, Case{1, 1, true}})
    {
        SCOPED_TRACE(std::to_string(c.stock) + " at " + std::to_string(c.price));
        mVillage->SetResourceQuantity(kWheat, c.stock, false, false);
        mWheat->miCurrentTradePrice = c.price;
        // The button pointers taken above are used again after each refresh, so in this layout
        // Refresh has to update the buttons rather than replace them.
        node->Refresh();
        // Style 5 marks a button that cannot be pressed, style 2 the selling button in use.
        EXPECT_EQ(sell->GetButtonStyle(), c.sellable ? 2 : 5);
        EXPECT_EQ(sell->isEnabled(), c.sellable);
        EXPECT_EQ(node->GetStockCounter()->GetValue(), c.stock);
    }
}

// The offer is the stock as long as it is below the need, here 4 of 10. The test then empties the
// stock and finally ends the order, refreshing the same panel each time.
TEST_F(ResourceInfoNodeTest, WhileTheCastleWantsItThePanelOffersWhatTheVillageCanSend)
{
    // Set before the panel is made, so that the castle part is there from the first layout.
    Profile::GetInstance()->mpNextKingdomBuilding = mOrder.get();
    ResourceInfoNode* node = panel();
    ASSERT_TRUE(node->DoesCastleWantIt());
    KVButton* send = node->GetSendButton();
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->GetNormalLabel()->getString(), text("castle_send_b") + " 4") << "the stock, below the need of 10";
    EXPECT_TRUE(send->isEnabled());
    EXPECT_FLOAT_EQ(send->GetMargin(), 27);
    send->activate();
    EXPECT_EQ(miSent, 1);
    ASSERT_NE(node->GetCastleIcon(), nullptr);
    ASSERT_NE(node->GetSendHeading(), nullptr);
    ASSERT_NE(node->GetCastleNeed(), nullptr);
    EXPECT_EQ(node->GetSellLabel()->getTTFConfig().fontSize, fontSizeOf(5));
    EXPECT_FLOAT_EQ(node->GetPicture()->getScale(), 0.7f);
    // The picture shrinks to 0.7 and the counter is its child, so the counter is enlarged by 1 /
    // 0.7, about 1.43, to keep its size on screen.
    EXPECT_FLOAT_EQ(node->GetStockCounter()->getScale(), 1.0f / 0.7f);
    // The column from the bottom: each part on the one below.
    EXPECT_FLOAT_EQ(node->GetBuyButton()->getPositionY(), 45);
    // From here on only the order of the parts is compared, since their distances are not fixed by
    // the test.
    EXPECT_GT(node->GetBuyLabel()->getPositionY(), node->GetBuyButton()->getPositionY());
    EXPECT_GT(node->GetSellButton()->getPositionY(), node->GetBuyLabel()->getPositionY());
    EXPECT_GT(node->GetSendButton()->getPositionY(), node->GetCastleNeed()->getPositionY());
    EXPECT_GT(node->GetSendHeading()->getPositionY(), node->GetSendButton()->getPositionY());
    EXPECT_FLOAT_EQ(node->GetSendHeading()->getPositionX(), 180);
    EXPECT_LT(node->GetCastleIcon()->getPositionX(), node->GetTitle()->getPositionX());

    // With nothing in stock it offers 0 and cannot be pressed.
    mVillage->SetResourceQuantity(kWheat, 0, false, false);
    node->Refresh();
    // The button is fetched anew, so the test does not rely on the old one surviving the refresh.
    send = node->GetSendButton();
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->GetNormalLabel()->getString(), text("castle_send_b") + " 0");
    EXPECT_EQ(send->GetButtonStyle(), 5);
    EXPECT_FALSE(send->isEnabled());

    // The order ends: the next refresh drops the send part.
    Profile::GetInstance()->mpNextKingdomBuilding = nullptr;
    node->Refresh();
    EXPECT_FALSE(node->DoesCastleWantIt());
    EXPECT_EQ(node->GetSendButton(), nullptr);
    EXPECT_EQ(node->GetCastleIcon(), nullptr);
    EXPECT_EQ(node->GetCastleNeed(), nullptr);
    // Ending the order must also undo what the castle layout changed, the picture's scale and the
    // label's font style.
    EXPECT_FLOAT_EQ(node->GetPicture()->getScale(), 1.0f);
    EXPECT_EQ(node->GetSellLabel()->getTTFConfig().fontSize, fontSizeOf(7));
}

// The panel has no buying part here. The castle is recognised as wanting the wheat, but the column
// is not laid out, so the selling button and the picture's scale stay as they were.
TEST_F(ResourceInfoNodeTest, WithoutEveryPartTheCastleLayoutLeavesThePartsWhereTheyWere)
{
    ResourceInfoNode* node = panel(true, false);
    const engine::Vec2 sell = node->GetSellButton()->getPosition();
    Profile::GetInstance()->mpNextKingdomBuilding = mOrder.get();
    node->Refresh();
    ASSERT_TRUE(node->DoesCastleWantIt());
    EXPECT_EQ(node->GetSellButton()->getPosition(), sell);
    EXPECT_FLOAT_EQ(node->GetPicture()->getScale(), 1.0f);
}

TEST_F(ResourceInfoNodeTest, PressingThePictureShowsThePiecesPerUnit)
{
    mContent->config()->GetPuzzleGroup(Content::kWheatGroup)->SetActivePuzzle(Content::kWheat);
    ResourceInfoNode* node = panel();
    node->GetPicture()->setSpriteFrame("gui_coins.png");
    // The box is measured after this refresh, so it belongs to the picture in its final frame and
    // place.
    node->Refresh();
    engine::Sprite* picture = node->GetPicture();
    const engine::Rect box = picture->getBoundingBox();
    // The bounding box is in the coordinates of the picture's parent, so the parent has to convert
    // its centre, not the picture.
    const engine::Vec2 centre = picture->getParent()->convertToWorldSpace(
        engine::Vec2(box.getMidX(), box.getMidY()));
    auto* touch = new engine::Touch();
    touch->autorelease();
    // Touches count y from the top while the scene counts from the bottom. In a window 768 high, a
    // centre at y = 500 is touched at 268.
    touch->setTouchInfo(0, centre.x, engine::Director::getInstance()->getWinSize().height - centre.y);
    // A press on the picture is claimed and opens the bubble at once, without a frame being
    // stepped; releasing it takes the bubble away again.
    ASSERT_TRUE(node->onTouchBegan(touch, nullptr));
    ASSERT_NE(dynamic_cast<PuzzleToResourceBubble*>(node->GetTooltip()), nullptr);
    EXPECT_EQ(node->GetTooltip()->getLocalZOrder(), 42);
    EXPECT_FLOAT_EQ(node->GetTooltip()->getPositionY(), centre.y + 38);
    node->onTouchEnded(touch, nullptr);
    EXPECT_EQ(node->GetTooltip(), nullptr);

    // The point lies in the top left corner, outside the picture, so the panel must leave the
    // touch to others.
    touch->setTouchInfo(0, 1, 1);
    EXPECT_FALSE(node->onTouchBegan(touch, nullptr));
}

} // namespace
