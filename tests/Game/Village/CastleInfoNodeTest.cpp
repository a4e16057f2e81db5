/*
 * Checks what the castle info panel shows for a castle: buttons, description, blueprint, resource
 * cells, missing requirements and the rune's bonus number. The fixture writes small configuration
 * tables, opens a stage on them and builds three castle definitions in memory. A test shapes a
 * definition, the profile or the land save, opens the panel with panel() and reads its widgets.
 * Later changes to that data are followed by Refresh, and another castle is given through
 * SetEntity. The panel works on the test's own definitions through plain pointers, so they have to
 * outlive it.
 */
#include "Village/CastleInfoNode.h"

#include "App/SceneWiring.h"
#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Kingdom/KingdomScene.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "UI/KVButton.h"
#include "UI/KVCounter.h"
#include "UI/KVScale9Node.h"

#include "base/Log.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/Renderer.h"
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
#include <vector>

namespace {

using Content = testsupport::BoardContent;

// The kingdom map without its land: the castle bonus total of no castles.
class BareKingdomScene : public KingdomScene
{
public:
    static BareKingdomScene* create()
    {
        auto* scene = new BareKingdomScene();
        // The qualified name bypasses virtual dispatch, so only the base scene is initialised and
        // no init of KingdomScene runs. The object is still a KingdomScene by type, which is what
        // a panel on the map can recognise.
        if (!scene->KVScene::init())
        {
            // Not yet autoreleased at this point, so a failed scene is deleted directly. A
            // successful one belongs to the pool and lasts only if someone, such as the director,
            // retains it.
            delete scene;
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }
};

// Rows 7 and 8 carry the same name keys as the fixture's castles 502 and 503, but those live only
// in the test. Requirements that are looked up by id in Config therefore use 7 and 8. Each row
// must fill all 23 columns of its header, with -1 where there is nothing to list.
testsupport::BoardContent::Options withCollections()
{
    testsupport::BoardContent::Options options;
    // Lists inside a column are separated by semicolons. Each collection has five items, so five
    // found flags complete one.
    options.files["Config/collections.csv"] =
        "id,chest_number,board_mode,order,name,items,z_orders,reward_type,reward_id,reward_amount,flag,villages\n"
        "1,1,1,1,coll_farm_name,a.png;b.png;c.png;d.png;e.png,1;2;3;4;5,1,2,10,1,1\n"
        "2,2,2,2,coll_mine_name,a.png;b.png;c.png;d.png;e.png,1;2;3;4;5,1,2,10,1,1\n";
    // Two buildings of land 1 that a castle may ask for.
    options.files["Config/castle.csv"] =
        "id,land,name,graphic,unlock_level,order,currency,price,predecessors,requires,follow_ups,bonus,duration,"
        "spot_type,villages_required,graphic_kind,fixed_price,kingdom_building,actions,castle_part,requirements,"
        "experience_bonus,village_actions\n"
        "7,1,castle_tower,castle_01,1,1,1,500,-1,-1,-1,10,3600,1,-1,0,1,-1,-1,1,-1,0,-1\n"
        "8,1,castle_gate,castle_02,1,2,1,200,-1,-1,-1,5,0,2,-1,0,1,-1,-1,1,-1,0,-1\n";
    return options;
}

class CastleInfoNodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mContent = std::make_unique<Content>(withCollections());
        // The content comes first, because the stage opens on the path of its bundle.
        mStage = std::make_unique<support::PanelStage>(mContent->bundle().path(), 1024, 768);
        mpView = mStage->view();
        support::runNewScene();
        SceneWiring::Connect();
        mLand = std::make_unique<LandDefinition>(1, "land_01", std::vector<LandCell>{}, std::vector<LandCell>{});
        // Level 10 lies between the unlock levels in use: 1 is met, 20 is reported as missing.
        Profile::GetInstance()->Level = 10;
        mCastle = castle(501, "castle_keep");
        mTower = castle(502, "castle_tower");
        mGate = castle(503, "castle_gate");
    }
    void TearDown() override
    {
        engine::Director::getInstance()->getRenderer()->clean();
        // A fresh scene takes the place of the one holding the panel before the land is freed,
        // since the panel was given only a plain pointer to it. The stage then goes before the
        // content whose bundle it was opened on.
        support::runNewScene();
        mLand.reset();
        mStage.reset();
        mContent.reset();
    }
    // The result has no resource costs, required buildings or collections, so as it stands it is a
    // castle bought for currency that the land accepts. Tests add to it what they need. The caller
    // owns it.
    static std::unique_ptr<CastleEntityDefinition> castle(int id, const std::string& name)
    {
        auto made = std::make_unique<CastleEntityDefinition>();
        made->miId = id;
        made->msNameKey = name;
        made->msGraphicName = "gui_coins";
        made->miPrice = 30;
        made->miPriceCurrency = 2;
        made->mbFixedPrice = true;
        made->miValue2 = 1;
        made->miBonusValue = 4;
        made->miUnlockLevel = 1;
        return made;
    }
    static std::string text(const std::string& key) { return LocalisationManager::GetInstance()->GetString(key); }
    // Adds the panel to whatever scene is running, so a test that needs another scene must start
    // it before calling this. Each purchase the panel reports raises miBought, which is how the
    // tests see that a button worked.
    CastleInfoNode* panel(CastleEntityDefinition* shown)
    {
        CastleInfoNode* made = CastleInfoNode::create(mLand.get(), engine::Size(400, 450), [this] { ++miBought; });
        EXPECT_NE(made, nullptr);
        engine::Director::getInstance()->getRunningScene()->addChild(made);
        made->SetEntity(shown);
        return made;
    }
    // Joins the two lines with nothing between them, so a list that wraps reads the same as one
    // that does not. A hidden second line is left out, and a hidden title counts as no
    // requirements at all.
    static std::string requirements(CastleInfoNode* node)
    {
        if (!node->GetRequirementTitle()->isVisible())
            return "";
        return node->GetRequirementLine1()->getString() +
               (node->GetRequirementLine2()->isVisible() ? node->GetRequirementLine2()->getString() : "");
    }
    LandSave* save() const { return mLand->GetLandSave(); }

    std::unique_ptr<Content> mContent;
    std::unique_ptr<LandDefinition> mLand;
    std::unique_ptr<CastleEntityDefinition> mCastle, mTower, mGate;
    int miBought = 0;
    std::unique_ptr<support::PanelStage> mStage;
    engine::ENEAGLView* mpView = nullptr; // the stage's
};

TEST_F(CastleInfoNodeTest, ACurrencyCastleShowsItsDescriptionAreaAndThePriceOnlyWhereItMayStand)
{
    // The land save holds no tower yet, so this one entry is enough to make the land refuse the
    // castle.
    mCastle->mvRequiredEntities = {mTower->GetId()};
    CastleInfoNode* node = panel(mCastle.get());
    EXPECT_FALSE(node->GetSecondButton()->isVisible()) << "the land refuses it: no button at all";
    EXPECT_FALSE(node->GetFirstButton()->isVisible());
    EXPECT_FALSE(node->GetLockedImage()->isVisible());
    EXPECT_FALSE(node->GetTriangle()->isVisible());
    EXPECT_TRUE(node->GetLockGroup()->isVisible());
    EXPECT_EQ(node->GetDescriptionLabel()->getString(), text("sh_castle_t"));
    EXPECT_EQ(node->GetTitleLabel()->getString(), text("castle_keep"));
    ASSERT_NE(node->GetRuneImage(), nullptr);
    EXPECT_EQ(node->GetRuneImage()->getParent(), node->GetLockGroup());
    const KVCounter* runeCounter = node->GetRuneImage()->getChildren().empty()
                                       ? nullptr
                                       : dynamic_cast<KVCounter*>(node->GetRuneImage()->getChildren().front());
    ASSERT_NE(runeCounter, nullptr) << "a rune with no number tells nothing";
    EXPECT_EQ(runeCounter->GetValue(), mCastle->GetBonusValue()) << "away from the kingdom map: what this castle adds";
    EXPECT_EQ(node->GetBlueprintBackground(), nullptr);
    EXPECT_TRUE(node->GetCells().empty());

    // Once the tower stands the castle may be placed: the price button shows where the text
    // button of the other panels' price button stands.
    save()->SetDecorCount(mTower->GetId(), 1);
    // The save was changed behind the panel's back; the buttons are expected to follow once it is
    // refreshed.
    node->Refresh();
    EXPECT_TRUE(node->GetSecondButton()->isVisible());
    EXPECT_TRUE(node->GetSecondButton()->isEnabled());
    EXPECT_EQ(node->GetSecondButton()->getPosition(), node->GetFirstButton()->getPosition());
    // The panel is 400 wide, so 200 is its middle.
    EXPECT_GT(node->GetSecondButton()->getPositionX(), 200.0f) << "on the right half";
    node->GetSecondButton()->activate();
    EXPECT_EQ(miBought, 1);

    // Counted before the castle changes. Old ornaments left in the group would make the later
    // count larger.
    const std::size_t parts = node->GetLockGroup()->getChildrenCount();
    // This value picks the description: 1, as castle() sets it, gives the castle text, and 0 the
    // land decoration text.
    mTower->miValue2 = 0;
    node->SetEntity(mTower.get());
    EXPECT_EQ(node->GetDescriptionLabel()->getString(), text("sh_decoration_land_t"));
    EXPECT_EQ(node->GetLockGroup()->getChildrenCount(), parts) << "the rune and ornaments are replaced, not added";
}

TEST_F(CastleInfoNodeTest, AResourceCastleShowsItsBlueprintItsCostsAndTheTextButton)
{
    // Costs switch the panel from a price to resource cells. The id 99999 has no resource behind
    // it, so it gets no cell: three costs, two cells.
    mCastle->mmRequirements = {{Content::kCarrotResource, 4}, {Content::kWheatResource, 10}, {99999, 1}};
    Profile* profile = Profile::GetInstance();
    profile->AddKingdomResourceQuantity(Content::kWheatResource, 12);
    CastleInfoNode* node = panel(mCastle.get());
    ASSERT_NE(node->GetBlueprintBackground(), nullptr);
    EXPECT_EQ(node->GetBlueprintBackground()->getParent(), node->GetIconFrame());
    EXPECT_EQ(node->GetBlueprintBackground()->getLocalZOrder(), 1);
    ASSERT_NE(node->GetPicture(), nullptr);
    EXPECT_EQ(node->GetPicture()->getLocalZOrder(), 2);
    EXPECT_FALSE(node->GetLockGroup()->isVisible()) << "no description area";
    EXPECT_FALSE(node->GetSecondButton()->isVisible());
    // Two separate questions: the land would take the castle, but the stock falls short. The
    // button is therefore visible yet disabled, with the lock over it.
    EXPECT_TRUE(node->CanPlace());
    EXPECT_FALSE(node->HasResources());
    EXPECT_TRUE(node->GetFirstButton()->isVisible());
    EXPECT_FALSE(node->GetFirstButton()->isEnabled());
    EXPECT_TRUE(node->GetLockedImage()->isVisible());
    EXPECT_TRUE(node->GetTriangle()->isVisible());

    // Wheat (order 1) before carrots (2); the player's own stock against the cost.
    std::vector<std::string> cells;
    for (engine::Node* cell : node->GetCells())
    {
        EXPECT_EQ(cell->getContentSize(), engine::Size(103, 85));
        // Background 2 marks a counter whose stock is below its cost, written here as a suffix so
        // that text and marking are compared together.
        for (engine::Node* child : cell->getChildren())
            if (auto* counter = dynamic_cast<KVCounter*>(child))
                cells.push_back(counter->GetText() + (counter->GetBackground() == 2 ? " short" : ""));
    }
    // Wheat has 12 of the 10 needed and is not marked; carrots have 0 of 4 and are.
    EXPECT_EQ(cells, (std::vector<std::string>{"12/10", "0/4 short"}));

    profile->AddKingdomResourceQuantity(Content::kCarrotResource, 4);
    // Four carrots cover the known costs, and the unknown one has to go as well, since no stock
    // can be given for it here.
    mCastle->mmRequirements.erase(99999);
    node->Refresh();
    EXPECT_TRUE(node->HasResources());
    EXPECT_TRUE(node->GetFirstButton()->isEnabled());
    EXPECT_FALSE(node->GetLockedImage()->isVisible());
    // Switching interaction off disables the button even though everything is paid for; switching
    // it on again brings back the enabled state the stock allows.
    node->SetInteractive(false);
    EXPECT_FALSE(node->GetFirstButton()->isEnabled());
    node->SetInteractive(true);
    node->GetFirstButton()->activate();
    EXPECT_EQ(miBought, 1);

    // Refreshing keeps one blueprint under the picture.
    int blueprints = 0;
    // The blueprint is recognised by its z-order of 1, the picture lying above it at 2. Each match
    // adds one to the count.
    for (engine::Node* child : node->GetIconFrame()->getChildren())
        blueprints += child->getLocalZOrder() == 1;
    EXPECT_EQ(blueprints, 1);
}

TEST_F(CastleInfoNodeTest, RequirementsListCollectionsFirstAndEachMissingBuildingOnce)
{
    mCastle->miUnlockLevel = 20;
    mCastle->mvRequiredCollections = {2, 1};
    // All five items of collection 1 are found, so of the two required collections only number 2,
    // the mine, is still missing.
    Profile::GetInstance()->FoundCollectionItems[1] = {true, true, true, true, true};
    // The names of required buildings come from Config, so without this row the expected text
    // could not appear.
    ASSERT_NE(mContent->config()->GetCastleEntityDefinition(7), nullptr);
    mCastle->mvRequiredEntities = {7};
    mCastle->mvBuildOn = {7, 8};
    mCastle->miSecondId = 3; // completed villages needed
    CastleInfoNode* node = panel(mCastle.get());
    // The tower is asked for and is a base too: named once.
    const std::string expected = text("coll_mine_name") + ", " + text("id_lvl") + " 20, " + text("castle_tower") +
                                 ", " + text("castle_gate") + ", 3 " + text("castle_village_needed");
    EXPECT_EQ(requirements(node), expected);
    EXPECT_TRUE(node->GetRequirementTitle()->isVisible());
    EXPECT_EQ(node->GetRequirementTitle()->getPosition(), engine::Vec2(17, 80));
    // A space apart from the title: joined, the two read as one word.
    const float gap = node->GetRequirementLine1()->getPositionX() - (17 + node->GetRequirementTitle()->getContentSize().width);
    EXPECT_GE(gap, 4);
    EXPECT_LE(gap, 10);
    // An empty title would have no width, and the gap check alone would not notice.
    EXPECT_GT(node->GetRequirementTitle()->getContentSize().width, 0);

    // A short list stands on the first line alone.
    mCastle->mvRequiredCollections.clear();
    mCastle->mvRequiredEntities.clear();
    mCastle->mvBuildOn.clear();
    // -1 asks for no villages, leaving the unlock level as the one requirement unmet.
    mCastle->miSecondId = -1;
    node->Refresh();
    EXPECT_EQ(node->GetRequirementLine1()->getString(), text("id_lvl") + " 20");
    EXPECT_FALSE(node->GetRequirementLine2()->isVisible());

    // Everything met: the labels stay hidden.
    mCastle->miUnlockLevel = 1;
    mCastle->mvRequiredCollections.clear();
    mCastle->mvRequiredEntities.clear();
    mCastle->mvBuildOn.clear();
    mCastle->miSecondId = -1;
    node->Refresh();
    EXPECT_FALSE(node->GetRequirementTitle()->isVisible());
    EXPECT_FALSE(node->GetRequirementLine1()->isVisible());
    EXPECT_FALSE(node->GetRequirementLine2()->isVisible());

    // A base standing on a spot is met.
    mCastle->mvBuildOn = {7, 8};
    // Only building 8 is placed, while 7 is still missing. One base out of the list is enough,
    // although with none standing both are named.
    save()->AddDecorToSpot(3, 8);
    node->Refresh();
    EXPECT_FALSE(node->GetRequirementTitle()->isVisible());
    mCastle->mvBuildOn.clear();

    // Only buildings without a definition missing: nothing to name, logged, the labels stay hidden.
    mCastle->mvRequiredEntities = {7777};
    node->Refresh();
    EXPECT_FALSE(node->GetRequirementTitle()->isVisible());
}

TEST_F(CastleInfoNodeTest, TheSameCastleAgainRebuildsNothing)
{
    CastleInfoNode* node = panel(mCastle.get());
    engine::Node* picture = node->GetPicture();
    // Serves as a marker: any rebuild would write the castle's name over it.
    node->GetTitleLabel()->setString("changed");
    node->SetEntity(mCastle.get());
    EXPECT_EQ(node->GetPicture(), picture);
    EXPECT_EQ(node->GetTitleLabel()->getString(), "changed");
    node->SetEntity(mTower.get());
    EXPECT_NE(node->GetPicture(), picture);
    EXPECT_EQ(node->GetTitleLabel()->getString(), text("castle_tower"));
}

TEST_F(CastleInfoNodeTest, OnTheKingdomMapTheRuneShowsTheBonusWithThisCastle)
{
    // Must come before panel(), which adds the panel to the running scene.
    support::runScene(BareKingdomScene::create());
    CastleInfoNode* node = panel(mCastle.get());
    ASSERT_NE(node->GetRuneImage(), nullptr);
    KVCounter* counter = nullptr;
    for (engine::Node* child : node->GetRuneImage()->getChildren())
        if (auto* found = dynamic_cast<KVCounter*>(child))
            counter = found;
    // The loop keeps the last counter it meets and passes over other children of the rune.
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetValue(), 0 + mCastle->GetBonusValue()) << "no castles built yet, plus this one";
    EXPECT_EQ(counter->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_FLOAT_EQ(counter->getPositionY(), -3);
    // Beside the rune at its corner: once it lay over half the rune.
    const float runeWidth = node->GetRuneImage()->getContentSize().width;
    // The left side is the width by which the number overlaps the rune. On a rune 50 wide the
    // counter may start at x 40 or further right.
    EXPECT_LE(runeWidth - counter->getPositionX(), 0.2f * runeWidth) << "the badge covers the rune";
    // The rune with its number and the ornaments beside them stay inside the description's
    // frame, which the ornaments' full length passed.
    const engine::Rect frame = node->GetLockBorder()->getBoundingBox();
    // The counter sits inside the rune, so its right edge goes through world space into the lock
    // group's coordinates before it is compared with the frame.
    const engine::Vec2 numberRight = node->GetLockGroup()->convertToNodeSpace(
        counter->convertToWorldSpace(engine::Vec2(counter->getContentSize().width, 0)));
    EXPECT_LE(numberRight.x, frame.getMaxX());
    for (engine::Node* child : node->GetLockGroup()->getChildren())
    {
        // Only sprites, the rune and ornaments among them, are measured; other kinds of node in
        // the group are passed over.
        if (dynamic_cast<engine::Sprite*>(child) == nullptr)
            continue;
        EXPECT_GE(child->getBoundingBox().getMinX(), frame.getMinX());
        EXPECT_LE(child->getBoundingBox().getMaxX(), frame.getMaxX());
    }
}

} // namespace
