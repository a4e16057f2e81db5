/*
 * Checks the popup that reveals what a chest held: how the amount counts up, which icon, amount
 * and sound go with a reward, and how boards open it or wait for it. Most tests go through
 * openChest, which asks a running scene for popup type 19, and then step frames until the popup
 * reaches the state they need. That state runs from showing through counting to finished. A touch
 * does nothing during the first, skips to the full amount during the second and closes the popup
 * in the last. Rewards are passed by pointer, so the tests keep them in locals while the popup is
 * open.
 */
#include "BoardPopupStage.h"

#include "Board/Board.h"
#include "Board/SeaBoard.h"
#include "Config/CollectionDefinition.h"
#include "Config/Config.h"
#include "Config/ResourceDefinition.h"
#include "Config/SeaParameters.h"
#include "Config/TreasureDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventType.h"
#include "Popups/ChestOpenedPopup.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/ChestOpenedPopupData.h"
#include "UI/KVCounter.h"
#include "UI/RewardAmount.h"

#include "director/Director.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareScene.h"
#include "support/LogRecorder.h"
#include "text/Label.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// Construction registers and destruction unregisters, so an instance made ahead of the popup sees
// the whole opening.
class OpenedEvents : public MRWEventListener
{
public:
    OpenedEvents() { RegisterEvents(); }
    ~OpenedEvents() override { unregisterFromAllEvents(this); }
    void RegisterEvents() override { registerForEvent(this, kMRWEventPopupOpened); }
    bool HandleEvent(const MRWEvent&) override
    {
        ++count;
        return false;
    }
    int count = 0;
};

class ChestOpenedPopupTest : public BoardPopupStage
{
protected:
    void SetUp() override
    {
        BoardPopupStage::SetUp();
        // The pictures of collection items are in an atlas of their own, loaded here so that names
        // such as coll_farm_04.png can be found.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/collections_field.plist");
    }

    // Chest 3 is the default because its animations are known to load, which the landing test
    // asserts.
    static TreasureDefinition treasure(int type, int id, int amount, int chest = 3)
    {
        TreasureDefinition made;
        made.miChestNumber = chest;
        made.miRewardType = type;
        made.miRewardId = id;
        made.miRewardAmount = amount;
        return made;
    }

    // Opens the popup over a running farm board through the scene's factory.
    ChestOpenedPopup* openChest(TreasureDefinition* reward, int rulesetKind = 1, CollectionDefinition* collection = nullptr,
                                int item = 0)
    {
        // The scene is kept between calls, so a loop opens its popups one after another over the
        // same board. A test that wants another board sets mpScene first, as the voyage test does.
        if (mpScene == nullptr)
            mpScene = board(1);
        mpScene->TryToAddPopup(19, new ChestOpenedPopupData(reward, collection, item, rulesetKind), false);
        return open<ChestOpenedPopup>(mpScene, 19);
    }

    // Frames until the condition holds; false after `seconds`.
    bool runUntil(const std::function<bool()>& condition, float seconds = 10.0f)
    {
        // The condition is looked at before each frame and once more after the last, so one that
        // already holds costs no time. The default limit of 10 seconds comes to about 600 frames.
        for (float t = 0; t < seconds; t += 1.0f / 60.0f)
        {
            if (condition())
                return true;
            runFor(1.0f / 60.0f);
        }
        return condition();
    }

    // The counter's values as they change, from now until the popup has counted up.
    std::vector<int> countUp(ChestOpenedPopup* popup)
    {
        // Starts with the value on show and adds a value whenever it differs from the last one
        // kept, so the result has no repeats in a row.
        std::vector<int> values{popup->GetCounter()->GetValue()};
        runUntil([&] {
            // The value is noted before the state is tested, so a last change that arrives in the
            // same frame as the finished state is still recorded.
            if (popup->GetCounter()->GetValue() != values.back())
                values.push_back(popup->GetCounter()->GetValue());
            return popup->GetState() == ChestOpenedPopup::kFinished;
        });
        return values;
    }

    std::vector<float> pitchesOf(int sound) const
    {
        std::vector<float> pitches;
        for (const PlayedSound& played : mSounds)
            if (played.id == sound)
                pitches.push_back(played.pitch);
        return pitches;
    }

    // Null until a test opens its first chest or sets a scene itself.
    BoardScene* mpScene = nullptr;
};

TEST_F(ChestOpenedPopupTest, AmountsCountUpInAFewSteps)
{
    struct Case
    {
        int amount;
        int step;
        int count;
    };
    // The count is a whole number of steps and may fall short of the amount: 35 gives 3 steps of
    // 10, and the last landing takes the remaining 5 as well. INT_MAX / 3 is 715827882, so 7 steps
    // of 100000000 leave 15827882 over. 25 arrives in one go, and 0 still has a count of 1. The
    // huge amounts would show an overflow in the search for the step.
    for (const Case& c : {Case{35, 10, 3}, Case{16, 16, 1}, Case{15, 1, 15}, Case{100, 10, 10}, Case{500, 100, 5},
                          Case{25, 25, 1}, Case{0, 0, 1}, Case{INT_MAX, INT_MAX, 1}, Case{INT_MAX / 3, 100000000, 7}})
    {
        SCOPED_TRACE(c.amount);
        const ChestOpenedPopup::Steps steps = ChestOpenedPopup::ComputeSteps(c.amount);
        EXPECT_EQ(steps.step, c.step);
        EXPECT_EQ(steps.count, c.count);
    }
}

TEST_F(ChestOpenedPopupTest, TheBoardsChestOpensItOverTheBoard)
{
    BoardScene* scene = board(1);
    Board* board = scene->GetBoard();
    // The board takes the reward from this pointer, so it must be set before ChestOpened is
    // called.
    board->mpChestTreasure = Config::GetInstance()->GetTreasureDefinition(testsupport::BoardContent::kCoinsTreasure);
    ASSERT_NE(board->mpChestTreasure, nullptr);
    board->ChestOpened();
    auto* popup = open<ChestOpenedPopup>(scene, 19);
    ASSERT_NE(popup, nullptr);
    // The board's position is its lower left corner, so half its size is added to get the centre.
    // The popup stands 30 units below that.
    const engine::Vec2 boardCentre = board->getPosition() + engine::Vec2(board->getContentSize().width / 2,
                                                                         board->getContentSize().height / 2);
    EXPECT_EQ(popup->getPosition(), boardCentre - engine::Vec2(0, 30));
    EXPECT_TRUE(popup->mbHidesOtherPopups);
    // 191 of 255 darkens what lies behind to about three quarters.
    EXPECT_EQ(popup->mcShadowOpacity, 191);
    EXPECT_FLOAT_EQ(popup->mfShadowFadeDuration, 0.33f);
    EXPECT_EQ(popup->GetIconName(), "puzzle_coin.png");
    EXPECT_EQ(popup->GetShownAmount(), 50);

    // Off a board there is no board to stand over: no popup.
    testsupport::BareScene* bare = testsupport::BareScene::create();
    // Shows a scene that has no board, in place of the board scene used so far.
    show(bare);
    TreasureDefinition coins = treasure(1, 1, 5);
    bare->TryToAddPopup(19, new ChestOpenedPopupData(&coins, nullptr, 0, 1), false);
    EXPECT_EQ(bare->GetPopupOfType(19), nullptr);
    EXPECT_EQ(bare->GetOpenPopupsCount(), 0);
}

TEST_F(ChestOpenedPopupTest, CopiesLandWithARisingPitch)
{
    OpenedEvents opened;
    // 35 makes 3 steps of 10, few enough to check each value and pitch by hand.
    TreasureDefinition coins = treasure(1, 1, 35);
    ChestOpenedPopup* popup = openChest(&coins);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(plays(ChestOpenedPopup::kShowSound), 1);
    ASSERT_NE(popup->GetFrontAnimation(), nullptr) << "chest 3's animations load";
    ASSERT_TRUE(runUntil([&] { return popup->GetState() == ChestOpenedPopup::kCounting; }));
    // The first 10 is there as soon as counting starts, since it comes with the reveal. Two copies
    // then bring the counter to 20 and 35, which makes three sounds in all, each 0.5 higher in
    // pitch than the one before.
    EXPECT_EQ(countUp(popup), (std::vector<int>{10, 20, 35}));
    EXPECT_EQ(pitchesOf(123), (std::vector<float>{1.0f, 1.5f, 2.0f})) << "the reveal's, then each landing's";
    EXPECT_EQ(opened.count, 0) << "its own opening sends no opened event";

    // Emptied so that the closing sound is counted from the tap on.
    mSounds.clear();
    tap();
    EXPECT_EQ(plays(ChestOpenedPopup::kCloseSound), 1);
    runFor(0.3f);
    EXPECT_EQ(mpScene->GetPopupOfType(19), nullptr);
}

TEST_F(ChestOpenedPopupTest, ATouchWhileCountingLandsOnTheFullAmount)
{
    // 15 is counted in ones: the counter begins at 1 and 14 copies bring the rest. That leaves
    // plenty of time to touch in the middle.
    TreasureDefinition coins = treasure(1, 1, 15);
    ChestOpenedPopup* popup = openChest(&coins);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetCounter()->GetValue(), 1);
    // Nothing reacts to touches before the reward is out.
    tap();
    EXPECT_EQ(popup->GetState(), ChestOpenedPopup::kShowing);
    EXPECT_EQ(mpScene->GetPopupOfType(19), popup);

    // At 3 two copies have landed and most are still to come, so the tap hits the middle of the
    // count.
    ASSERT_TRUE(runUntil([&] { return popup->GetCounter()->GetValue() >= 3; }));
    ASSERT_EQ(popup->GetCopies().size(), 14u);
    tap();
    EXPECT_EQ(popup->GetState(), ChestOpenedPopup::kFinished);
    // A copy still in flight has time to land here, so the check below also proves that it does
    // not push the counter beyond 15.
    runFor(1.0f);
    EXPECT_EQ(popup->GetCounter()->GetValue(), 15);
    // The copies not yet started stay in the chest.
    int waiting = 0;
    // A waiting copy sits at its starting height of -200. The parent check leaves out copies
    // already removed from the popup. With 14 copies, at least 10 waiting allows for four that
    // have landed or are on their way.
    for (const engine::Sprite* copy : popup->GetCopies())
        waiting += copy != nullptr && copy->getParent() != nullptr && copy->getPositionY() == -200 ? 1 : 0;
    EXPECT_GE(waiting, 10);
    EXPECT_EQ(mpScene->GetPopupOfType(19), popup);
    tap();
    runFor(0.3f);
    EXPECT_EQ(mpScene->GetPopupOfType(19), nullptr);
}

TEST_F(ChestOpenedPopupTest, EachRewardShowsItsIconAmountAndSound)
{
    // With the bonus running, the experience rows must show more than the plain 230.
    Profile::GetInstance()->AddXPBonusTime(600);
    TreasureDefinition experience = treasure(4, 0, 230);
    const int withBonus = GetRewardAmountWithExperienceBonus(experience);
    // Were the bonus not in force, the experience rows would pass without testing it.
    ASSERT_GT(withBonus, 230);
    struct Case
    {
        const char* name;
        TreasureDefinition reward;
        int rulesetKind;
        const char* icon;
        int amount;
        int sound;
    };
    // Ruleset kind 4 is the royal quest, where the reward is shown as coins: the 4 wheat become
    // 50, and experience becomes a tenth of its amount with the bonus, rounded down. A currency
    // without a picture of its own has an empty icon name and sound 0 but keeps its amount.
    for (const Case& c :
         {Case{"coins", treasure(1, 1, 5), 1, "puzzle_coin.png", 5, 123},
          Case{"runes", treasure(1, 2, 5), 1, "puzzle_rune.png", 5, 124},
          Case{"influence", treasure(1, 3, 5), 1, "gui_influence.png", 5, 124},
          Case{"another currency", treasure(1, 7, 5), 1, "", 5, 0},
          Case{"resource", treasure(2, testsupport::BoardContent::kWheatResource, 4), 1, "__resource", 4, 119},
          Case{"resource, royal quest", treasure(2, testsupport::BoardContent::kWheatResource, 4), 4, "puzzle_coin.png", 50, 119},
          Case{"experience, bonus running", experience, 1, "experience2.png", withBonus, 119},
          Case{"experience, royal quest", experience, 4, "puzzle_coin.png", withBonus / 10, 119}})
    {
        SCOPED_TRACE(c.name);
        // The row is const while openChest takes a pointer to a changeable treasure, so each turn
        // works on its own copy.
        TreasureDefinition reward = c.reward;
        ChestOpenedPopup* popup = openChest(&reward, c.rulesetKind);
        ASSERT_NE(popup, nullptr);
        // "__resource" is a marker in the table, replaced by the icon name from the resource's
        // definition.
        const std::string icon = std::string(c.icon) == "__resource"
                                     ? Config::GetInstance()->GetResourceDefinition(c.reward.miRewardId)->msIconImage
                                     : c.icon;
        EXPECT_EQ(popup->GetIconName(), icon);
        EXPECT_EQ(popup->GetShownAmount(), c.amount);
        EXPECT_EQ(popup->GetSoundB(), c.sound);
        // The popup has to be gone before the next row asks for one of the same type.
        mpScene->ClosePopupOfType(19);
        runFor(0.2f);
    }
}

TEST_F(ChestOpenedPopupTest, ACollectionItemShowsItsCollectionInstead)
{
    CollectionDefinition collection(1, 3, 1, 1, "coll_farm_name",
                                    {"coll_farm_01.png", "coll_farm_02.png", "coll_farm_03.png", "coll_farm_04.png",
                                     "coll_farm_05.png"},
                                    {1, 2, 3, 4, 5}, 1, 2, 10, true, {1});
    Profile* profile = Profile::GetInstance();
    // Items 0 and 3 of collection 1 count as found, which is where the 2 in "2/5" comes from.
    profile->SetCollectionItemFound(1, 0, true);
    profile->SetCollectionItemFound(1, 3, true);
    TreasureDefinition item = treasure(5, 0, 1);
    mSounds.clear();
    // Items are numbered from 0, so item 3 shows the fourth picture, coll_farm_04.png.
    ChestOpenedPopup* popup = openChest(&item, 1, &collection, 3);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetIconName(), "coll_farm_04.png");
    ASSERT_NE(popup->GetCollectionLabel(), nullptr);
    std::vector<std::string> texts;
    for (engine::Node* child : popup->GetCollectionLabel()->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child))
            texts.push_back(label->getString());
    EXPECT_EQ(texts, (std::vector<std::string>{"Meadow Finds 2/5", "Collection"}));
    // The counter object exists but has no parent, so the other tests' way of reading its value
    // would say nothing about what is on screen here.
    EXPECT_EQ(popup->GetCounter()->getParent(), nullptr) << "no counter for an item";
    // The label starts out transparent and is fully opaque within 0.6 seconds of the finished
    // state.
    EXPECT_EQ(popup->GetCollectionLabel()->getOpacity(), 0);

    ASSERT_TRUE(runUntil([&] { return popup->GetState() == ChestOpenedPopup::kFinished; }));
    EXPECT_TRUE(popup->GetCopies().empty());
    EXPECT_EQ(plays(118), 1);
    runFor(0.6f);
    EXPECT_EQ(popup->GetCollectionLabel()->getOpacity(), 255);
    tap();
    runFor(0.3f);
    EXPECT_EQ(mpScene->GetPopupOfType(19), nullptr);

    // An index past the collection's pictures leaves the engine's placeholder.
    CollectionDefinition short_(2, 3, 1, 1, "coll_farm_name", {"a.png", "b.png", "c.png", "d.png", "e.png"},
                                {1, 2, 3, 4, 5}, 1, 2, 10, true, {1});
    // Five pictures have the indices 0 to 4, so 5 is the first one past the end.
    popup = openChest(&item, 1, &short_, 5);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetIconName(), "");
}

TEST_F(ChestOpenedPopupTest, AVoyageOnAChestWaitsOnlyForAPopupThatOpened)
{
    mContent->village()->GetGameRuleset()->GetSeaParams()->miShipMoves = 10;
    BoardScene* scene = board(3);
    auto* sea = dynamic_cast<SeaBoard*>(scene->GetBoard());
    ASSERT_NE(sea, nullptr);
    ASSERT_TRUE(sea->mOpenChest);
    // A chest without treasure opened nothing: the ship sails on.
    const std::size_t before = sea->getNumberOfRunningActions();
    sea->mOpenChest();
    EXPECT_EQ(sea->getNumberOfRunningActions(), before + 1);

    // With its popup open the voyage waits for the popup to go.
    runFor(0.5f);
    TreasureDefinition coins = treasure(1, 1, 5);
    // Makes openChest use this sea board instead of building a farm board.
    mpScene = scene;
    ASSERT_NE(openChest(&coins), nullptr);
    // Measured again with the popup already open, so that just the effect of the next call is
    // compared.
    const std::size_t waiting = sea->getNumberOfRunningActions();
    sea->mOpenChest();
    EXPECT_EQ(sea->getNumberOfRunningActions(), waiting);
}

TEST_F(ChestOpenedPopupTest, ContentOutsideTheRewardTypesOpensWithoutARewardAndALogLine)
{
    CollectionDefinition collection(1, 3, 1, 1, "coll_farm_name",
                                    {"coll_farm_01.png", "coll_farm_02.png", "coll_farm_03.png", "coll_farm_04.png",
                                     "coll_farm_05.png"},
                                    {1, 2, 3, 4, 5}, 1, 2, 10, true, {1});
    struct Case
    {
        const char* name;
        int type;
        int item;
        const char* line;
    };
    // The first row has a type outside the known ones. The second has the collection type 5, but
    // item 6 of a collection of five. Both still open a popup, with no icon and a shown amount of
    // 0 although the treasure says 7.
    for (const Case& c : {Case{"unknown reward type", 6, 0, "treasure 41 of Config/treasures.csv has the unknown reward type 6"},
                          Case{"item past the collection", 5, 6, "treasure 41 of Config/treasures.csv comes with collection item 6"}})
    {
        SCOPED_TRACE(c.name);
        // A new recorder for each row, so that the expected single line is counted for that row
        // alone.
        testsupport::LogRecorder log;
        TreasureDefinition reward = treasure(c.type, 1, 7);
        // The log line names the treasure by this id, so it has to match the 41 in the expected
        // text.
        reward.miId = 41;
        ChestOpenedPopup* popup = openChest(&reward, 1, &collection, c.item);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetIconName(), "");
        EXPECT_EQ(popup->GetShownAmount(), 0);
        EXPECT_EQ(log.count(c.line), 1);
        mpScene->ClosePopupOfType(19);
        runFor(0.2f);
    }
}

} // namespace
