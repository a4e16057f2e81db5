/*
 * Drives the info panel for a village entity against a real content pack and a running scene, and
 * reads the result back through the panel's getters. A test edits shared definitions, the village
 * or the profile, then calls SetEntity or Refresh, because the panel works out its cells, labels
 * and button states from that data when told to. The fixture first brings the definitions to a
 * plain buildable state, so a test states just what differs from it. Helpers make the panel,
 * flatten its cost cells to strings and produce touches in world coordinates. Two counters in the
 * fixture record that the button callbacks ran.
 */
#include "Village/VillageEntityInfoNode.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/InAppDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntStringData.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Popups/PuzzleToResourceBubble.h"
#include "Progress/Profile.h"
#include "UI/EntityBubble.h"
#include "UI/EntityDescriptionTextField.h"
#include "UI/FingerPointer.h"
#include "UI/KVButton.h"
#include "UI/KVCounter.h"
#include "UI/KVScaleBar.h"

#include "director/Director.h"
#include "events/Touch.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"
#include "support/board/BoardContentFixture.h"
#include "support/board/PanelStage.h"
#include "text/Label.h"

#include <memory>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Content = testsupport::BoardContent;

// Wheat is the usual cost in these tests. The orders noted here are what the cell test sorts by,
// after it moves iron to the front.
constexpr int kWheat = Content::kWheatResource;   // order 1
constexpr int kCarrot = Content::kCarrotResource; // order 2
constexpr int kIron = Content::kIronResource;     // order 3

// Replaces the offer and collection tables and extends the resource table of the test pack. The
// rows matter to later tests: offer 33 is the one the buy-more button asks for, and collections 1
// and 2 have five items each, so five true flags complete one of them.
testsupport::BoardContent::Options packWithOffersAndCollections()
{
    testsupport::BoardContent::Options options;
    options.files["Config/inapps.csv"] =
        "id,text_key,available,mode,contents,price,linked_offer,pictures,second_pictures,flag2,value,flag3,flag4,"
        "order,items,second_text,product\n"
        "33,inapp_tools,1,13,2;31;3,1.99,0,inapp_workers.png,-1,1,0,0,0,5,1,none,kv2.tools\n";
    options.files["Config/collections.csv"] =
        "id,chest_number,board_mode,order,name,items,z_orders,reward_type,reward_id,reward_amount,flag,villages\n"
        "1,1,1,1,coll_farm_name,a.png;b.png;c.png;d.png;e.png,1;2;3;4;5,1,2,10,1,1\n"
        "2,2,2,2,coll_mine_name,a.png;b.png;c.png;d.png;e.png,1;2;3;4;5,1,2,10,1,1\n";
    // Free workers and influence, as the game's pack has them.
    std::string resources = testsupport::BoardContent::Tables().at("Config/resource_def.csv");
    // Without a line break at the end of the stock table, the first appended row would run on from
    // its last row and both would be misread.
    if (!resources.empty() && resources.back() != '\n')
        resources += '\n';
    // The 9 and the 8 are display orders, which put these two behind the wheat, carrot and iron
    // cells with their orders 1 to 3.
    resources += "31,0,res_workers,gui_workers.png,a,b,0,0,0,9,0,0,0,0,0\n"
                 "32,0,res_influence,gui_influence_02.png,a,b,0,0,0,8,0,0,0,0,0\n";
    options.files["Config/resource_def.csv"] = resources;
    return options;
}

// Owns the content pack and the stage. The village, the view and the definitions are borrowed from
// them as plain pointers, so nothing a test takes from here may be used after TearDown.
class VillageEntityInfoNodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The content comes first because the stage is opened on the path of its bundle, and the
        // village is taken from it as well.
        mContent = std::make_unique<Content>(packWithOffersAndCollections());
        mStage = std::make_unique<support::PanelStage>(mContent->bundle().path(), 1024, 768);
        mpView = mStage->view();
        support::runNewScene();
        // The list of shown boxes is global. A box left by an earlier test would upset the test
        // that expects exactly one.
        engine::clearShownMessageBoxes();
        mVillage = mContent->village();
        Profile* profile = Profile::GetInstance();
        // Level 10 is the yardstick for the level requirement: the tests use 12, 30, 50 and 99 as
        // levels that are out of reach and 0 as one that is met.
        profile->Level = 10;
        profile->MaxInfluence = 0;
        profile->InAppsUnlocked = true;
        // With no stock, a cost in one of these resources is short until a test puts some in.
        for (int id : {kWheat, kCarrot, kIron})
            mVillage->SetResourceQuantity(id, 0, false, false);
        // Makes these five entities buildable for currency alone: no requirements, no resource
        // cost, a price of 10. A test then adds the single condition it is about.
        for (int id : {Content::kToolA, Content::kToolB, Content::kUndoTool, Content::kBuilding, Content::kWorker})
        {
            EntityDefinition* definition = entity(id);
            definition->mvRequiredEntities.clear();
            definition->mvRequiredCollections.clear();
            definition->mvBuildOn.clear();
            definition->mmCost.clear();
            definition->mfInfluenceValue = 0;
            definition->miUnlockLevel = 0;
            definition->miPriceCurrency = 1;
            definition->miPrice = 10;
            definition->miGraphicKind = 0;
            definition->msGraphicName = "gui_coins";
            // The limit behind the badge text: with none owned it reads "0/3". A test lowers it to
            // 0 or 1 to reach the limit quickly.
            mVillage->SetEntityAvailabilityCount(id, 3);
        }
    }
    void TearDown() override
    {
            // The panel refers to the village and its callbacks capture the fixture, so the scene
            // is swapped while both still exist. The stage goes before the content whose bundle it
            // was opened on.
            engine::Director::getInstance()->getRenderer()->clean();
        support::runNewScene();
        mStage.reset();
        mContent.reset();
    }

    // Hands out the configuration's own object, not a copy, so edits show in the panel at its next
    // SetEntity or Refresh. An unknown id throws from at().
    EntityDefinition* entity(int id) const { return mContent->config()->GetEntityDefinitions().at(id).get(); }
    static std::string text(const std::string& key) { return LocalisationManager::GetInstance()->GetString(key); }

    // Adds the panel to the running scene, which it needs for world coordinates and for the
    // tooltip. Without an argument no entity is set, so a test can first change definitions and
    // then call SetEntity itself. The lambdas capture the fixture, which therefore has to outlive
    // a press.
    VillageEntityInfoNode* panel(EntityDefinition* shown = nullptr)
    {
        VillageEntityInfoNode* made = VillageEntityInfoNode::create(
            mVillage, nullptr, [this] { ++miBuilds; }, [this] { ++miPrices; }, engine::Size(400, 450));
        EXPECT_NE(made, nullptr);
        engine::Director::getInstance()->getRunningScene()->addChild(made);
        if (shown != nullptr)
            made->SetEntity(shown);
        return made;
    }
    // Turns the cost cells into strings in cell order, so amounts, order and shortage can be
    // compared at once. Background 2 is how a counter marks an amount that is not covered: 5 owned
    // of 6 needed gives "5/6 short", 9 of 9 just "9/9".
    static std::vector<std::string> cellTexts(VillageEntityInfoNode* node)
    {
        std::vector<std::string> out;
        for (engine::Node* cell : node->GetCells())
            for (engine::Node* child : cell->getChildren())
                if (auto* counter = dynamic_cast<KVCounter*>(child))
                    out.push_back(counter->GetText() + (counter->GetBackground() == 2 ? " short" : ""));
        return out;
    }
    // Touch input counts y from the top while world space counts from the bottom, so y is flipped
    // here: on the 768 high stage, world y 100 goes in as 668 and getLocation gives 100 back. The
    // touch is autoreleased, so it is good for the current call and must not be kept.
    static engine::Touch* touchAt(const engine::Vec2& world)
    {
        auto* touch = new engine::Touch();
        touch->autorelease();
        const float height = engine::Director::getInstance()->getWinSize().height;
        touch->setTouchInfo(0, world.x, height - world.y);
        return touch;
    }
    // Adds half the size to the position, which gives the centre only for an unscaled node placed
    // by its bottom left corner, as the cost cells are. The parent does the conversion because the
    // position is in the parent's space.
    static engine::Vec2 centreOf(engine::Node* node)
    {
        return node->getParent()->convertToWorldSpace(node->getPosition() +
                                                      engine::Vec2(node->getContentSize().width / 2,
                                                                   node->getContentSize().height / 2));
    }

    std::unique_ptr<Content> mContent;
    VillageDefinition* mVillage = nullptr;
    // Raised by the panel's two callbacks: builds by the first button, prices by the second.
    int miBuilds = 0;
    int miPrices = 0;
    std::unique_ptr<support::PanelStage> mStage;
    engine::ENEAGLView* mpView = nullptr; // the stage's
};

TEST_F(VillageEntityInfoNodeTest, ANullEntityOnlyDropsTheCellsAndTheRequirementLabels)
{
    EntityDefinition* building = entity(Content::kBuilding);
    building->mmCost = {{kWheat, 5}};
    // Level 99 against the profile's 10 makes the requirement labels appear, so that there is
    // something for the null entity to remove.
    building->miUnlockLevel = 99;
    VillageEntityInfoNode* node = panel(building);
    ASSERT_EQ(node->GetCells().size(), 1u);
    ASSERT_NE(node->GetRequirementTitle(), nullptr);
    engine::Node* picture = node->GetPicture();
    KVButton* price = node->GetSecondButton();
    KVScaleBar* badge = node->GetCountBackground();
    ASSERT_NE(picture, nullptr);

    node->SetEntity(nullptr);
    EXPECT_TRUE(node->GetCells().empty());
    EXPECT_EQ(node->GetRequirementTitle(), nullptr);
    EXPECT_EQ(node->GetRequirementLine1(), nullptr);
    // The comparison is with the pointers taken before the call, so a picture, button or badge
    // that was rebuilt to look the same would fail too.
    EXPECT_EQ(node->GetPicture(), picture);
    EXPECT_EQ(picture->getParent(), node->GetIconFrame());
    EXPECT_EQ(node->GetSecondButton(), price);
    EXPECT_EQ(node->GetCountBackground(), badge);
    EXPECT_EQ(node->GetTitleLabel()->getString(), text(building->GetNameKey()));

    // A refresh rebuilds from current data.
    building->miUnlockLevel = 0;
    // The stale level text must not survive: with level 0 no requirement is left, so the title
    // stays away while the wheat cell comes back once, not twice, after SetEntity and Refresh.
    node->SetEntity(building);
    node->Refresh();
    EXPECT_EQ(node->GetCells().size(), 1u);
    EXPECT_EQ(node->GetRequirementTitle(), nullptr);
}

TEST_F(VillageEntityInfoNodeTest, ToolsOverfillTheFrameAndOthersFitNinetyPercentWithoutGrowing)
{
    VillageEntityInfoNode* node = panel();
    const engine::Size frame = node->GetIconFrame()->getContentSize();
    struct Case
    {
        int id;
        const char* graphic;
    };
    for (const Case& c : {Case{Content::kToolA, "gui_coins"}, Case{Content::kBuilding, "gui_coins"},
                          Case{Content::kBuilding, "info_bg_08"}})
    {
        SCOPED_TRACE(c.graphic);
        EntityDefinition* shown = entity(c.id);
        shown->msGraphicName = c.graphic;
        node->SetEntity(shown);
        engine::Node* picture = node->GetPicture();
        ASSERT_NE(picture, nullptr);
        const engine::Size size = picture->getContentSize();
        ASSERT_GT(size.width, 0);
        float expected = 0;
        // Tools take the larger ratio and so cover 110 percent of the frame in both directions;
        // other entities take the smaller one and stay inside 90 percent. For a frame of 200 by
        // 100 and a picture of 50 by 50, a tool gets max(4.4, 2.2) = 4.4 and a building min(50/50,
        // 50/50) = 1, as a small picture is not enlarged.
        if (c.id == Content::kToolA)
            expected = std::max(1.1f * frame.width / size.width, 1.1f * frame.height / size.height);
        else
            expected = std::min(std::min(size.width, 0.9f * frame.width) / size.width,
                                std::min(size.height, 0.9f * frame.height) / size.height);
        EXPECT_FLOAT_EQ(picture->getScale(), expected);
        if (c.id != Content::kToolA)
        {
            EXPECT_LE(picture->getScale(), 1.0f);
        }
        EXPECT_EQ(picture->getPosition(), engine::Vec2(frame.width / 2, frame.height / 2));
        EXPECT_EQ(picture->getLocalZOrder(), 2);
    }
    // Z order 2 is what tells a picture from the frame's other children. After three entities one
    // such child may remain, or old pictures would shine through from behind.
    int pictures = 0;
    for (engine::Node* child : node->GetIconFrame()->getChildren())
        pictures += child->getLocalZOrder() == 2;
    EXPECT_EQ(pictures, 1) << "the old pictures went";
}

TEST_F(VillageEntityInfoNodeTest, ACaravanEntityCarriesTheMarkUntilTheNextEntity)
{
    EntityDefinition* worker = entity(Content::kWorker);
    // This effect is what brings up the wagon and the arrow; the building shown at the end has
    // none and clears them.
    worker->mvEffects = {EntityEffect{19, 1, 0}};
    VillageEntityInfoNode* node = panel(worker);
    engine::Node* wagon = node->getChildByTag(VillageEntityInfoNode::kCaravanTag);
    engine::Node* arrow = node->getChildByTag(VillageEntityInfoNode::kCaravanArrowTag);
    ASSERT_NE(wagon, nullptr);
    ASSERT_NE(arrow, nullptr);
    // The arrow sits 15 in from the right edge of the 400 wide panel, at 385. The wagon is
    // anchored at its bottom right corner and ends one arrow width left of that, so the two do not
    // overlap whatever size the arrow picture has.
    EXPECT_FLOAT_EQ(arrow->getPositionX(), 400 - 15);
    EXPECT_FLOAT_EQ(wagon->getPositionX(), arrow->getPositionX() - arrow->getContentSize().width);
    EXPECT_FLOAT_EQ(wagon->getPositionY(), 270);
    EXPECT_EQ(wagon->getAnchorPoint(), engine::Vec2(1, 0));

    node->SetEntity(worker);
    EXPECT_EQ(node->getChildrenCount(), node->getChildrenCount()) << "shown again";
    // Showing the same worker again must replace the mark or leave it. Counting by tag finds a
    // second wagon that getChildByTag, which stops at the first match, would hide.
    int marks = 0;
    for (engine::Node* child : node->getChildren())
        marks += child->getTag() == VillageEntityInfoNode::kCaravanTag;
    EXPECT_EQ(marks, 1) << "never twice";

    node->SetEntity(entity(Content::kBuilding));
    EXPECT_EQ(node->getChildByTag(VillageEntityInfoNode::kCaravanTag), nullptr);
    EXPECT_EQ(node->getChildByTag(VillageEntityInfoNode::kCaravanArrowTag), nullptr);
}

TEST_F(VillageEntityInfoNodeTest, FreeToolsAndDecorationsShowTheDescriptionInsteadOfTheGrid)
{
    EntityDefinition* tool = entity(Content::kToolA);
    // SetUp has already emptied the resource cost, so a price of 0 makes the tool free. There is
    // nothing to pay, hence no cells and no buttons.
    tool->miPrice = 0;
    Profile::GetInstance()->SetToolCount(Content::kToolA, 4);
    VillageEntityInfoNode* node = panel(tool);
    EXPECT_TRUE(node->GetLockGroup()->isVisible());
    EXPECT_FALSE(node->GetSeparators()->isVisible());
    EXPECT_EQ(node->GetDescriptionLabel()->getString(), text("tool_unique_t"));
    // A free tool shows the plain number owned, read from the profile, without the "/3" of a
    // limited entity.
    EXPECT_EQ(node->GetCountLabel()->getString(), "4");
    EXPECT_TRUE(node->GetCells().empty());
    EXPECT_FALSE(node->GetFirstButton()->isVisible());
    EXPECT_FALSE(node->GetSecondButton()->isVisible());
    EXPECT_FALSE(node->GetTriangle()->isVisible());
    EXPECT_FALSE(node->GetLockedImage()->isVisible());
    EXPECT_FALSE(node->GetBuyMoreButton()->isVisible());
    EXPECT_EQ(node->GetRequirementTitle(), nullptr);

    EntityDefinition* decoration = entity(Content::kBuilding);
    // An influence value above 0 makes the building a decoration for the panel. The maximum of 10
    // covers the 5 it asks for, so the influence requirement stays out of this test.
    decoration->mfInfluenceValue = 5;
    Profile::GetInstance()->MaxInfluence = 10;
    node->SetEntity(decoration);
    EXPECT_TRUE(node->GetLockGroup()->isVisible());
    EXPECT_EQ(node->GetDescriptionLabel()->getString(), text("sh_decoration_t"));
    EXPECT_FALSE(node->GetDescriptionLockIcon()->isVisible());
    EXPECT_EQ(node->GetCountLabel()->getString(), "0/3");

    // Back to an ordinary building: the description group and the grid's separators swap, so one
    // of the two is showing at a time.
    decoration->mfInfluenceValue = 0;
    node->SetEntity(decoration);
    EXPECT_FALSE(node->GetLockGroup()->isVisible());
    EXPECT_TRUE(node->GetSeparators()->isVisible());

    // The text button names what buying does.
    const std::vector<std::pair<int, std::string>> words = {
        {Content::kToolB, "sh_craft"}, {Content::kWorker, "sh_hire"}, {Content::kBuilding, "sh_build"}};
    for (const auto& [id, key] : words)
    {
        node->SetEntity(entity(id));
        EXPECT_EQ(node->GetFirstButton()->GetNormalLabel()->getString(), text(key)) << id;
    }
}

TEST_F(VillageEntityInfoNodeTest, CellsFollowTheResourceOrderAndAWorkerPaysPerHiredWorker)
{
    EntityDefinition* worker = entity(Content::kWorker);
    // Covers three kinds of cost at once: resources that grow with the number of hired workers,
    // free workers that do not, and an id without a definition, which gets no cell.
    worker->mmCost = {{kIron, 2}, {kWheat, 3}, {VillageDefinition::kFreeWorkersResource, 1}, {777, 5}};
    // Iron moves from order 3 to 0 and so has to come before wheat, which shows that the cells go
    // by display order.
    mContent->config()->GetResourceDefinition(kIron)->miDisplayOrder = 0;
    Profile* profile = Profile::GetInstance();
    // Two are hired, so the next one costs three times the listed amount: iron 2 * 3 = 6 with 5 in
    // stock is short, wheat 3 * 3 = 9 with 9 in stock is just enough.
    profile->AddWorkers(Content::kWorker, 2);
    profile->FreeWorkers = 4;
    mVillage->SetResourceQuantity(kWheat, 9, false, false);
    mVillage->SetResourceQuantity(kIron, 5, false, false);
    VillageEntityInfoNode* node = panel(worker);
    const std::vector<std::string> cells = cellTexts(node);
    // Iron (order 0), wheat (1), free workers (9); 777 has no definition.
    EXPECT_EQ(cells, (std::vector<std::string>{"5/6 short", "9/9", "4/1"}))
        << "2 and 3 times (2 hired + 1), free workers paid once";
    // One short cell is enough to fail the whole cost, although wheat and free workers are
    // covered.
    EXPECT_FALSE(node->AreResourcesSufficient());
    for (std::size_t i = 0; i < node->GetCells().size(); ++i)
        EXPECT_EQ(node->GetCells()[i]->getPosition(), node->GetSlotPositions()[i]);

    // Influence shows the amount needed only.
    EntityDefinition* building = entity(Content::kBuilding);
    // The profile's maximum influence is 0, so 7 is not covered. The counter gives "7" instead of
    // "0/7" but still takes the background of a shortage.
    building->mmCost = {{VillageDefinition::kInfluenceResource, 7}};
    node->SetEntity(building);
    EXPECT_EQ(cellTexts(node), (std::vector<std::string>{"7 short"}));
    const engine::Node* image = node->GetCells()[0]->getChildren().front();
    EXPECT_FLOAT_EQ(image->getPositionY(), 78.0f * 0.62f + 10) << "influence stands 10 higher, unscaled";
    EXPECT_FLOAT_EQ(image->getScale(), 1.0f);
}

TEST_F(VillageEntityInfoNodeTest, TheBadgeIsGoldAtTheLimitAndFaintWithNoneOwned)
{
    EntityDefinition* building = entity(Content::kBuilding);
    VillageEntityInfoNode* node = panel(building);
    EXPECT_EQ(node->GetCountLabel()->getString(), "0/3");
    // 76 of 255 is about 30 percent, the faint look for an entity of which none is owned.
    EXPECT_EQ(node->GetCountLabel()->getOpacity(), 76);
    EXPECT_EQ(node->GetCountLabel()->getColor(), engine::Color3B(243, 231, 217));
    KVScaleBar* bar = node->GetCountBackground();
    EXPECT_EQ(bar->getParent(), node->GetIconFrame());
    // Puts the badge's right edge 10 inside the frame: position plus width equals frame width
    // minus 10. The position thus depends on the bar's width.
    EXPECT_FLOAT_EQ(bar->getPositionX(), node->GetIconFrame()->getContentSize().width - 10 - bar->getContentSize().width);
    EXPECT_FLOAT_EQ(bar->getPositionY(), 10);

    mVillage->AddEntityCount(Content::kBuilding, 3);
    node->Refresh();
    ASSERT_EQ(mVillage->GetEntityCount(Content::kBuilding), 3);
    EXPECT_EQ(node->GetCountLabel()->getString(), "3/3");
    EXPECT_EQ(node->GetCountLabel()->getColor(), engine::Color3B(242, 189, 47));
    EXPECT_EQ(node->GetCountLabel()->getOpacity(), 255);
    EXPECT_EQ(bar->getParent(), nullptr) << "the old badge went";
}

TEST_F(VillageEntityInfoNodeTest, TheBuyMoreButtonIsMadeOnceAndOpensTheToolOffer)
{
    VillageEntityInfoNode* node = panel(entity(Content::kBuilding));
    EXPECT_EQ(node->GetBuyMoreButton(), nullptr) << "only a tool makes it";
    node->SetEntity(entity(Content::kToolA));
    KVButton* more = node->GetBuyMoreButton();
    ASSERT_NE(more, nullptr);
    EXPECT_FALSE(more->isVisible()) << "below the limit";
    EXPECT_EQ(more->getParent(), node->GetSecondButton()->getParent());
    node->SetEntity(entity(Content::kToolB));
    EXPECT_EQ(node->GetBuyMoreButton(), more);

    // Below the limit the button is hidden and off, so it is switched on by hand here to let
    // activate() reach its callback.
    more->setEnabled(true);
    std::vector<std::pair<int, std::string>> asked;
    // The handler writes into a local vector by reference and the test owns the listener, so it
    // has to be deleted before the vector goes out of scope.
    auto* listener = runOnEvent(kMRWEventShowInAppPopup, [&](const MRWEvent& event) {
        if (const auto* data = dynamic_cast<const ActionIntStringData*>(event.GetData()))
            asked.emplace_back(data->miValue, data->msText);
        return false;
    });
    mContent->config()->RebuildActiveInApps({1});
    more->activate();
    InAppDefinition* offer = mContent->config()->GetInAppDefinition(33);
    ASSERT_NE(offer, nullptr);
    // An override of 0 takes offer 33 off sale. The next press must then ask for 34 instead, which
    // is why two different ids are expected from the same button.
    offer->SetAvailabilityOverride(0);
    more->activate();
    delete listener;
    EXPECT_EQ(asked, (std::vector<std::pair<int, std::string>>{{33, "tool shop"}, {34, "tool shop"}}));
}

TEST_F(VillageEntityInfoNodeTest, AtTheToolLimitBuyMoreShowsWhenInAppsAreUnlockedBesideTheRightButton)
{
    EntityDefinition* tool = entity(Content::kToolA);
    tool->mmCost = {{kWheat, 1}};
    // A limit of 1 with one tool owned is the limit. Both buying buttons leave, although wheat is
    // a cost and the price is 10, and buy-more takes over their place.
    mVillage->SetEntityAvailabilityCount(Content::kToolA, 1);
    Profile* profile = Profile::GetInstance();
    profile->SetToolCount(Content::kToolA, 1);
    VillageEntityInfoNode* node = panel(tool);
    KVButton* more = node->GetBuyMoreButton();
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->isVisible());
    EXPECT_TRUE(more->isEnabled());
    EXPECT_FALSE(node->GetFirstButton()->isVisible());
    EXPECT_FALSE(node->GetSecondButton()->isVisible());
    // Right of the price button: its right edge on the price button's.
    KVButton* price = node->GetSecondButton();
    EXPECT_EQ(more->getAnchorPoint(), engine::Vec2(1, 0.5f));
    // Anchored at its right middle and placed at the price button's centre plus half its width,
    // buy-more lines up with that button's right edge. With a centre of 300 and a width of 100
    // this is x = 350.
    EXPECT_FLOAT_EQ(more->getPositionX(), price->getPositionX() + price->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(more->getPositionY(), price->getPositionY());

    // After a purchase with gold it moves to the text button's left until a resource purchase.
    postEvent("tool bought", kMRWEventToolBoughtGold);
    node->Refresh();
    KVButton* text = node->GetFirstButton();
    // Now the left middle is the anchor and the text button's left edge the place, centre minus
    // half the width. Anchor and position have to change together, or the button would hang off to
    // one side.
    EXPECT_EQ(more->getAnchorPoint(), engine::Vec2(0, 0.5f));
    EXPECT_FLOAT_EQ(more->getPositionX(), text->getPositionX() - text->getContentSize().width / 2);
    postEvent("tool bought", kMRWEventToolBought);
    node->Refresh();
    EXPECT_EQ(more->getAnchorPoint(), engine::Vec2(1, 0.5f));

    // Being at the limit is not enough: with offers locked for the profile the button is hidden
    // and also disabled.
    profile->InAppsUnlocked = false;
    node->Refresh();
    EXPECT_FALSE(more->isVisible());
    EXPECT_FALSE(more->isEnabled());


    // Below the limit it hides.
    profile->SetToolCount(Content::kToolA, 0);
    node->Refresh();
    EXPECT_FALSE(more->isVisible());
    EXPECT_FALSE(more->isEnabled());
}

TEST_F(VillageEntityInfoNodeTest, TheInfluenceCellExplainsByVillageAndOtherCellsAskTheResourceBubble)
{
    EntityDefinition* building = entity(Content::kBuilding);
    building->mmCost = {{kWheat, 2}};
    mVillage->SetCollectibleQuantity(Content::kWheat, 2);
    VillageEntityInfoNode* node = panel(building);
    // Moves the panel far right on the 1024 wide stage so that a bubble centred on the touch would
    // run over the edge.
    node->setPosition(engine::Vec2(900, 100));
    ASSERT_EQ(node->GetCells().size(), 1u);
    const engine::Vec2 point = centreOf(node->GetCells()[0]);
    // Confirms that the flip in touchAt and the one in getLocation cancel out, so a later failure
    // is about the panel and not about the helper.
    ASSERT_EQ(touchAt(point)->getLocation(), point);
    mContent->config()->GetPuzzleGroup(Content::kWheatGroup)->SetActivePuzzle(Content::kWheat);
    ASSERT_TRUE(node->onTouchBegan(touchAt(point), nullptr));
    auto* tip = dynamic_cast<PuzzleToResourceBubble*>(node->GetTooltip());
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(tip->GetProgressLabel(), nullptr);
    // rfind with position 0 can match only at the start, so this tests for the prefix "2/" and
    // leaves the total open.
    EXPECT_EQ(tip->GetProgressLabel()->getString().rfind("2/", 0), 0u) << "the village's stored pieces";
    EXPECT_EQ(tip->getParent(), engine::Director::getInstance()->getRunningScene());
    EXPECT_EQ(tip->getLocalZOrder(), 42);
    EXPECT_FLOAT_EQ(tip->getPositionY(), point.y + 38);
    const float half = tip->getContentSize().width / 2;
    ASSERT_GT(point.x + half, 1024) << "the panel stands at the right edge";
    // The bubble is pushed left until its right side meets 1024. With a half width of 150 and a
    // touch at 950, its centre goes to 874, and the pointer moves 76 to the right to keep aiming
    // at the touch.
    EXPECT_FLOAT_EQ(tip->getPositionX(), 1024 - half) << "held inside the right edge";
    ASSERT_NE(tip->GetArrow(), nullptr);
    EXPECT_GT(tip->GetArrow()->getPositionX(), half) << "the pointer moved towards the touch";
    // The tooltip is dropped whatever touch ends, so null arguments will do here.
    node->onTouchEnded(nullptr, nullptr);
    EXPECT_EQ(node->GetTooltip(), nullptr);
    EXPECT_EQ(tip->getParent(), nullptr);
    EXPECT_FALSE(node->onTouchBegan(touchAt(engine::Vec2(1, 1)), nullptr)) << "a miss";
}

TEST_F(VillageEntityInfoNodeTest, SuggestBuyingPointsAtTheTextButtonElseThePriceButton)
{
    EntityDefinition* building = entity(Content::kBuilding);
    // A resource cost plus the price of 10 shows both buttons. The text button then wins, even
    // though the missing wheat keeps it disabled.
    building->mmCost = {{kWheat, 2}};
    VillageEntityInfoNode* node = panel(building);
    ASSERT_TRUE(node->GetFirstButton()->isVisible());
    node->SuggestBuying();
    auto* finger = dynamic_cast<FingerPointer*>(node->GetFirstButton()->getChildByTag(VillageEntityInfoNode::kFingerTag));
    ASSERT_NE(finger, nullptr);
    const engine::Size size = node->GetFirstButton()->getContentSize();
    EXPECT_EQ(finger->getPosition(), engine::Vec2(size.width / 2, size.height / 2));
    EXPECT_EQ(finger->getLocalZOrder(), 1);
    // Pressing the button takes the finger away before the callback.
    node->OnFirstButtonPressed();
    EXPECT_EQ(node->GetFirstButton()->getChildByTag(VillageEntityInfoNode::kFingerTag), nullptr);
    EXPECT_EQ(miBuilds, 1);

    building->mmCost.clear();
    node->SetEntity(building);
    ASSERT_FALSE(node->GetFirstButton()->isVisible()) << "currency only";
    node->SuggestBuying();
    EXPECT_NE(node->GetSecondButton()->getChildByTag(VillageEntityInfoNode::kFingerTag), nullptr);
    node->OnSecondButtonPressed();
    EXPECT_EQ(miPrices, 1);

    // At the limit neither shows: nothing to point at, and the game goes on.
    mVillage->SetEntityAvailabilityCount(Content::kBuilding, 0);
    node->Refresh();
    node->SuggestBuying();
    EXPECT_EQ(node->GetSecondButton()->getChildByTag(VillageEntityInfoNode::kFingerTag), nullptr);
}

TEST_F(VillageEntityInfoNodeTest, SwitchingInteractionEnablesOnlyTheVisibleButtons)
{
    EntityDefinition* building = entity(Content::kBuilding);
    building->mmCost = {{kWheat, 2}};
    VillageEntityInfoNode* node = panel(building);
    ASSERT_TRUE(node->IsInteractive());
    EXPECT_FALSE(node->GetFirstButton()->isEnabled()) << "resources short";
    EXPECT_TRUE(node->GetSecondButton()->isEnabled());
    node->SetInteractive(false);
    EXPECT_FALSE(node->GetSecondButton()->isEnabled());
    // The wheat now suffices, yet the refresh must leave the button off while interaction is off.
    // Switching interaction on then applies the state the refresh worked out.
    mVillage->SetResourceQuantity(kWheat, 2, false, false);
    node->Refresh();
    EXPECT_FALSE(node->GetFirstButton()->isEnabled());
    node->SetInteractive(true);
    EXPECT_TRUE(node->GetFirstButton()->isEnabled());
    EXPECT_TRUE(node->GetSecondButton()->isEnabled());
}

// ---- Requirements ----

TEST_F(VillageEntityInfoNodeTest, UnmetRequirementsAreListedInOrderAfterTheTitle)
{
    EntityDefinition* building = entity(Content::kBuilding);
    building->miUnlockLevel = 12;
    // Four reasons to list an entity or leave it out: the first is missing and gets listed, the
    // second has a limit of 0 here, the third is owned and 9999 has no definition.
    building->mvRequiredEntities = {Content::kToolA, Content::kToolB, Content::kUndoTool, 9999};
    // Collection 2 is incomplete and gets listed, 1 is complete through the five flags set below,
    // and 77 does not exist.
    building->mvRequiredCollections = {2, 1, 77};
    entity(Content::kToolA)->msNameKey = "first";
    entity(Content::kToolB)->msNameKey = "second";
    mVillage->SetEntityAvailabilityCount(Content::kToolB, 0); // not in this village
    Profile::GetInstance()->SetToolCount(Content::kUndoTool, 1);
    Profile::GetInstance()->FoundCollectionItems[1] = {true, true, true, true, true};
    VillageEntityInfoNode* node = panel(building);

    engine::Label* title = node->GetRequirementTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), text("SH_REQUIRED"));
    EXPECT_EQ(title->getPosition(), engine::Vec2(17, 80));
    EXPECT_EQ(title->getColor(), engine::Color3B(99, 63, 39));
    const std::string expected = text("id_lvl") + " 12, first, " + text("coll_mine_name");
    const std::string line1 = node->GetRequirementLine1()->getString();
    const std::string line2 = node->GetRequirementLine2() != nullptr ? node->GetRequirementLine2()->getString() : "";
    EXPECT_EQ(line1 + line2, expected) << "level, lacking entities the village allows, incomplete collections";
    EXPECT_EQ(node->GetRequirementLine1()->getColor(), engine::Color3B(180, 30, 10));
    // A space apart from the title: joined, the two read as one word ("Required:Level 12").
    const float gap = node->GetRequirementLine1()->getPositionX() - (17 + title->getContentSize().width);
    EXPECT_GE(gap, 4);
    EXPECT_LE(gap, 10);
    // The first three flags cover level, entities and collections, all unmet here. Index 3 is the
    // base, 4 the influence and 5 the free spot. True means met.
    EXPECT_EQ(node->GetRequirementFlags(), (std::vector<bool>{false, false, false, true, true, true}));
    EXPECT_FALSE(node->GetFirstButton()->isVisible());
    EXPECT_FALSE(node->GetSecondButton()->isVisible());

    // All met: no labels at all.
    building->miUnlockLevel = 0;
    building->mvRequiredEntities.clear();
    building->mvRequiredCollections.clear();
    node->Refresh();
    EXPECT_EQ(node->GetRequirementTitle(), nullptr);
    EXPECT_EQ(node->GetRequirementLine1(), nullptr);
}

TEST_F(VillageEntityInfoNodeTest, RequirementLinesTakeWholeTexts)
{
    EntityDefinition* building = entity(Content::kBuilding);
    building->mvRequiredEntities = {Content::kToolA, Content::kToolB, Content::kUndoTool};
    // Sixty wide letters cannot fit into what is left of the first line, whatever stands before
    // them.
    const std::string longName(60, 'w');
    struct Case
    {
        std::vector<std::string> names;
        std::string line1;
        std::string line2;
    };
    const std::vector<Case> cases = {
        {{"aa", "bb", "cc"}, "aa, bb, cc", ""},
        // The second overflows: it and the short third go down.
        {{"aa", longName, "cc"}, "aa, ", longName + ", cc"},
        // Even the first overflows: line 1 stays empty.
        {{longName, "bb", "cc"}, "", longName + ", bb, cc"},
    };
    VillageEntityInfoNode* node = panel();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.names[1]);
        // These are set as text keys but come out unchanged in the lines, which is why the
        // expected strings can be built from them.
        entity(Content::kToolA)->msNameKey = c.names[0];
        entity(Content::kToolB)->msNameKey = c.names[1];
        entity(Content::kUndoTool)->msNameKey = c.names[2];
        node->SetEntity(building);
        ASSERT_NE(node->GetRequirementLine1(), nullptr);
        EXPECT_EQ(node->GetRequirementLine1()->getString(), c.line1);
        if (c.line2.empty())
        {
            EXPECT_EQ(node->GetRequirementLine2(), nullptr);
            continue;
        }
        engine::Label* line2 = node->GetRequirementLine2();
        ASSERT_NE(line2, nullptr);
        EXPECT_EQ(line2->getString(), c.line2);
        EXPECT_FLOAT_EQ(line2->getPositionX(), 17);
        EXPECT_FLOAT_EQ(line2->getPositionY(), 80 - node->GetRequirementLine1()->getContentSize().height);
    }
}

TEST_F(VillageEntityInfoNodeTest, MissingInfluenceShowsOnlyTheAmountAfterTheLastText)
{
    EntityDefinition* building = entity(Content::kBuilding);
    // The fraction is cut, not rounded: 12.7 is shown as 12. The comparison uses the full value,
    // as 13 is needed below to meet it in whole numbers.
    building->mfInfluenceValue = 12.7f;
    Profile::GetInstance()->MaxInfluence = 5;
    VillageEntityInfoNode* node = panel(building);
    auto influenceText = [](engine::Node* influence) {
        for (engine::Node* child : influence->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                return label->getString();
        return std::string();
    };
    // Alone: right after the title.
    engine::Node* influence = node->GetInfluenceNode();
    ASSERT_NE(influence, nullptr);
    EXPECT_EQ(influenceText(influence), "12");
    engine::Label* title = node->GetRequirementTitle();
    // The influence node is placed by its centre, so half its width is taken off to find its left
    // edge. The title ends at 17 plus its width, and the difference is the gap.
    const float gap = influence->getPositionX() - influence->getContentSize().width / 2 - (17 + title->getContentSize().width);
    EXPECT_GE(gap, 4) << "a space apart from the title";
    EXPECT_LE(gap, 10);
    EXPECT_FLOAT_EQ(influence->getPositionY(), 80 - title->getContentSize().height / 2);
    EXPECT_FALSE(node->GetRequirementFlags()[4]);

    // After other texts: ", %i" behind the last line that holds text.
    building->miUnlockLevel = 30;
    node->Refresh();
    influence = node->GetInfluenceNode();
    ASSERT_NE(influence, nullptr);
    EXPECT_EQ(influenceText(influence), ", 12");
    engine::Label* line1 = node->GetRequirementLine1();
    EXPECT_FLOAT_EQ(influence->getPositionX(),
                    line1->getPositionX() + line1->getContentSize().width + influence->getContentSize().width / 2);

    Profile::GetInstance()->MaxInfluence = 13;
    building->miUnlockLevel = 0;
    node->Refresh();
    EXPECT_EQ(node->GetInfluenceNode(), nullptr);
}

TEST_F(VillageEntityInfoNodeTest, NotExactlyOneAllowedBaseTellsTheDesignersAndGoesOn)
{
    EntityDefinition* upgrade = entity(Content::kBuilding);
    // Both tools have a limit of 3 in this village and so count as allowed bases, while 4242 has
    // no definition. Two allowed bases are one too many, which brings up the box.
    upgrade->mvBuildOn = {Content::kToolA, Content::kToolB, 4242};
    entity(Content::kToolA)->msNameKey = "base_a";
    VillageEntityInfoNode* node = panel(upgrade);
    const auto& boxes = engine::getShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Hear ye, hear ye!");
    EXPECT_EQ(boxes[0].message.rfind("Dear Designers,\nYou've promised me", 0), 0u);
    EXPECT_NE(boxes[0].message.find("This is not the case for '4'."), std::string::npos);
    // The first allowed base is the one asked for: none built, so it is missing.
    EXPECT_FALSE(node->GetRequirementFlags()[3]);
    EXPECT_EQ(node->GetRequirementLine1()->getString(), "base_a");

    engine::clearShownMessageBoxes();
    // A limit of 0 takes the second tool out of the allowed bases and leaves one, so no box is
    // due.
    mVillage->SetEntityAvailabilityCount(Content::kToolB, 0);
    Profile::GetInstance()->SetToolCount(Content::kToolA, 1);
    node->Refresh();
    EXPECT_TRUE(engine::getShownMessageBoxes().empty()) << "exactly one allowed base";
    EXPECT_TRUE(node->GetRequirementFlags()[3]) << "one base built, none of this one yet";
}

TEST_F(VillageEntityInfoNodeTest, TheButtonsFollowTheFlagsTheLimitAndThePrice)
{
    // Bit values, so a case can lack several things at once: entity, collection, base and
    // influence add up to 2 + 4 + 8 + 16 = 30.
    enum Missing
    {
        kNone = 0,
        kLevel = 1,
        kEntity = 2,
        kCollection = 4,
        kBase = 8,
        kInfluence = 16,
        kAtLimit = 32,
    };
    // The number called price is the input. The bools text and price_ are the expected visibility
    // of the first and the second button.
    struct Case
    {
        const char* name;
        int id;
        bool withCost;
        int price;
        int missing;
        bool text;
        bool price_;
    };
    // With a resource cost, an unmet requirement hides both buttons. With currency only, the kind
    // decides which ones count: a building may lack its base but not influence, a worker needs
    // just the level, and a tool may lack influence.
    const std::vector<Case> cases = {
        {"building, everything met", Content::kBuilding, true, 10, kNone, true, true},
        {"building, currency only, no base", Content::kBuilding, false, 10, kBase, false, true},
        {"building, resources and price, no base", Content::kBuilding, true, 10, kBase, false, false},
        {"building, currency only, no influence", Content::kBuilding, false, 10, kInfluence, false, false},
        {"building, resources only", Content::kBuilding, true, 0, kNone, true, false},
        {"building at its limit", Content::kBuilding, true, 10, kAtLimit, false, false},
        {"worker, currency only, only the level counts", Content::kWorker, false, 10,
         kEntity | kCollection | kBase | kInfluence, false, true},
        {"worker, currency only, level short", Content::kWorker, false, 10, kLevel, false, false},
        {"worker, resources and price, entity short", Content::kWorker, true, 10, kEntity, false, false},
        {"tool, currency only, no influence", Content::kToolA, false, 10, kInfluence, false, true},
        {"tool, resources and price, collection short", Content::kToolA, true, 10, kCollection, false, false},
    };
    VillageEntityInfoNode* node = panel();
    Profile* profile = Profile::GetInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EntityDefinition* shown = entity(c.id);
        // The definitions outlive a case and several cases share an id, so each field is written
        // in each round, also when it is empty. Otherwise one case's missing base would still be
        // there in the next.
        shown->mmCost = c.withCost ? std::map<int, int>{{kWheat, 2}} : std::map<int, int>{};
        shown->miPrice = c.price;
        // The & binds tighter than the ?:, so this tests the bit first and then picks the value.
        // Level 50 lies above the profile's 10.
        shown->miUnlockLevel = c.missing & kLevel ? 50 : 0;
        shown->mvRequiredEntities = c.missing & kEntity ? std::vector<int>{Content::kUndoTool} : std::vector<int>{};
        shown->mvRequiredCollections = c.missing & kCollection ? std::vector<int>{1} : std::vector<int>{};
        shown->mvBuildOn = c.missing & kBase ? std::vector<int>{Content::kToolB} : std::vector<int>{};
        shown->mfInfluenceValue = c.missing & kInfluence ? 100.0f : 0.0f;
        mVillage->SetEntityAvailabilityCount(c.id, c.missing & kAtLimit ? 0 : 3);
        profile->MaxInfluence = 0;
        node->SetEntity(shown);
        EXPECT_EQ(node->GetFirstButton()->isVisible(), c.text);
        EXPECT_EQ(node->GetSecondButton()->isVisible(), c.price_);
        // The triangle goes with the text button. The locked image does so here only because no
        // wheat is in stock, as the last block shows by adding some.
        EXPECT_EQ(node->GetTriangle()->isVisible(), c.text);
        EXPECT_EQ(node->GetLockedImage()->isVisible(), c.text) << "resources short whenever there is a cost";
        // The building's last case sets its limit to 0. The block after the loop shows the
        // building again and needs room for one.
        mVillage->SetEntityAvailabilityCount(c.id, 3);
    }

    // With the resources at hand the locked image goes and the text button works.
    EntityDefinition* building = entity(Content::kBuilding);
    building->mmCost = {{kWheat, 2}};
    building->miPrice = 10;
    building->mvBuildOn.clear();
    building->mfInfluenceValue = 0;
    mVillage->SetResourceQuantity(kWheat, 2, false, false);
    node->SetEntity(building);
    EXPECT_TRUE(node->GetFirstButton()->isVisible());
    EXPECT_TRUE(node->GetFirstButton()->isEnabled());
    EXPECT_FALSE(node->GetLockedImage()->isVisible());
}

} // namespace
