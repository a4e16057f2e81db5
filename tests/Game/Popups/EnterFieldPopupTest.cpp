/*
 * Covers the farm's entry popup: the coin price, the optional extra moves paid with runes or a
 * tool, the rows of piece buttons and the tutorials tried on opening. Runes are only reserved and
 * the tool is taken at once; entering makes both final, while any other way of closing gives them
 * back. The fixture fixes the prices and season lengths, opens popup type 3 and reads the profile,
 * the farm parameters and the recorded scene builds. Unlocked pieces, resources and ordering
 * values have to be set before opening, because the rows are built from them then.
 */
#include "EntryPopupStage.h"

#include "Config/Config.h"
#include "Config/FarmParameters.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Popups/ChoosePuzzlePopup.h"
#include "Popups/EnterFieldPopup.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ChoosePuzzlePopupData.h"
#include "UI/CustomShaderManager.h"
#include "UI/FingerPointer.h"
#include "UI/KVButton.h"
#include "UI/KVCounter.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVScale9Node.h"
#include "UI/VillagePopupData.h"
#include "Village/VillageScene.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The tool that gives extra moves, shortened because the tests both add and count it.
constexpr int kTool = EnterFieldPopup::kExtraMovesTool;

// Gives the player enough coins and runes for every purchase, so a test about a shortage lowers
// the one value it needs.
class EnterFieldPopupTest : public EntryPopupStage
{
protected:
    void SetUp() override
    {
        EntryPopupStage::SetUp();
        Profile* player = Profile::GetInstance();
        player->Gold = 1000;
        player->Runes = 100;
        mFarm = village(1)->GetFarmParameters();
        mFarm->miEntryRuneCost = 40;
        // The four seasons add up to 52, the number of moves the popup shows before any
        // multiplier.
        mFarm->maiSeasonLengths = {{10, 12, 14, 16}};
        mFarm->miMovesMultiplier = 1;
        // Gives each group its active piece; a group without one cuts the resource list short, and
        // with it the rows.
        village(1)->ActivatePuzzleGroups();
        village(2)->ActivatePuzzleGroups();
    }

    EnterFieldPopup* openField(KVScene* scene, VillageDefinition* on, bool suggest = false)
    {
        // A non-fatal check, because this function returns a value. When the add fails the caller
        // gets null and stops at its own ASSERT_NE.
        EXPECT_TRUE(scene->TryToAddPopup(3, new VillagePopupData(on, suggest), false));
        runFor(0.3f);
        return dynamic_cast<EnterFieldPopup*>(scene->GetPopupOfType(3));
    }

    static Profile* player() { return Profile::GetInstance(); }
    static int runePrice() { return Config::GetInstance()->miExtraMovesPrice; }
    static int multiplier() { return Config::GetInstance()->miExtraMovesAmount; }
    // Every piece button of the popup's rows, top row first.
    static std::vector<engine::MenuItemSprite*> pieceButtons(EnterFieldPopup* popup)
    {
        // Follows the order of the row menus and then of their children, and skips children that
        // are not piece buttons.
        std::vector<engine::MenuItemSprite*> buttons;
        for (engine::Menu* menu : popup->GetRowMenus())
            for (engine::Node* child : menu->getChildren())
                if (auto* item = dynamic_cast<engine::MenuItemSprite*>(child))
                    buttons.push_back(item);
        return buttons;
    }
    // Name of the button's normal image, which tells the border frame in use. A button without an
    // image gives an empty string instead of a crash.
    static std::string frameOf(engine::MenuItemSprite* button)
    {
        return button->getNormalImage() != nullptr ? button->getNormalImage()->getName() : std::string();
    }

    FarmParameters* mFarm = nullptr;
};

// Opens the popup three times on one scene, with a full close between the first two, because each
// state needs a popup built anew.
TEST_F(EnterFieldPopupTest, TheExtraMovesOfferFollowsTheVillageAndTheTool)
{
    KVScene* scene = runScene(2, village(1));
    // The first village without its barn: the coin button alone, centred.
    EnterFieldPopup* alone = openField(scene, village(1));
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->GetExtraMovesButton(), nullptr);
    EXPECT_EQ(alone->GetBadgeSprite(), nullptr);
    EXPECT_EQ(alone->GetSackSprite(), nullptr);
    EXPECT_EQ(alone->GetToolCounter(), nullptr);
    EXPECT_FLOAT_EQ(alone->GetMoneyButton()->getPositionY(), alone->GetMoneyButton()->getContentSize().height / 2 + 50);
    // The coin button and its calendar side by side, not over each other, centred together.
    const auto besideTheCalendar = [](EnterFieldPopup* popup) {
        const engine::Rect button = popup->GetMoneyButton()->getBoundingBox();
        const engine::Rect calendar = popup->GetCalendarNode()->getBoundingBox();
        EXPECT_GE(calendar.getMinX(), button.getMaxX());
        EXPECT_FLOAT_EQ(calendar.getMidY(), button.getMidY());
        // Returns the middle of the button and calendar taken as one block, so the caller can
        // compare it with the popup's centre; the checks inside run for every caller.
        return (button.getMinX() + calendar.getMaxX()) / 2;
    };
    // The block is centred on (681 - 5) / 2 = 338.
    EXPECT_FLOAT_EQ(besideTheCalendar(alone), (681.0f - 5) / 2);
    scene->CloseAllPopups();
    runFor(0.3f);

    // With the barn: extra moves for runes at the configured price.
    village(1)->AddEntityCount(EnterFieldPopup::kBarnEntity, 1);
    EnterFieldPopup* runes = openField(scene, village(1));
    ASSERT_NE(runes, nullptr);
    ASSERT_NE(runes->GetExtraMovesButton(), nullptr);
    // Style 1 is the rune button, 2 the tool button, and 5 the look once the extra moves are
    // taken.
    EXPECT_EQ(runes->GetExtraMovesButton()->GetButtonStyle(), 1);
    EXPECT_EQ(runes->GetExtraMovesButton()->GetNormalLabel()->getString(), std::to_string(runePrice()));
    EXPECT_NE(runes->GetBadgeSprite(), nullptr);
    EXPECT_EQ(runes->GetToolCounter(), nullptr);
    EXPECT_FLOAT_EQ(runes->GetExtraMovesButton()->getPositionX(), 287);
    EXPECT_FLOAT_EQ(runes->GetMoneyButton()->getPositionX(), runes->GetMoneyButton()->getContentSize().width / 2 + 380);
    besideTheCalendar(runes);
    scene->CloseAllPopups();
    runFor(0.3f);

    // Another village with the tool: the tool button and its counter.
    player()->AddTools(kTool, 2);
    EnterFieldPopup* tool = openField(scene, village(2));
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->GetExtraMovesButton(), nullptr);
    EXPECT_EQ(tool->GetExtraMovesButton()->GetButtonStyle(), 2);
    // Measures the same text in a fresh label, since the button's own label may already have been
    // fitted to the button.
    const float textWidth = KVButton::CreateLabel(tool->GetExtraMovesButton()->GetNormalLabel()->getString())
                                ->getContentSize()
                                .width;
    // Text plus 70, but at least 147: a text 60 wide gives 130 and so 147, one 100 wide gives 170.
    EXPECT_FLOAT_EQ(tool->GetExtraMovesButton()->getContentSize().width, std::max(textWidth + 70, 147.0f));
    ASSERT_NE(tool->GetToolCounter(), nullptr);
    EXPECT_EQ(tool->GetToolCounter()->GetValue(), 2);
}

// The reservation is kept as a negative adjustment beside the unchanged balance, so giving it back
// only means setting the adjustment to 0 again.
TEST_F(EnterFieldPopupTest, RunesAreReservedForExtraMovesAndGivenBackOnClose)
{
    village(1)->AddEntityCount(EnterFieldPopup::kBarnEntity, 1);
    KVScene* scene = runScene(2, village(1));
    EnterFieldPopup* popup = openField(scene, village(1));
    ASSERT_NE(popup, nullptr);
    // 10 + 12 + 14 + 16 = 52. The spaces around the number are part of the label until the extra
    // moves are bought.
    EXPECT_EQ(popup->GetMovesLabel()->getString(), " 52 ");

    popup->BuyForRunesCallback();
    EXPECT_EQ(popup->GetRunesSpent(), runePrice());
    EXPECT_EQ(player()->miRunesAdjustment, -runePrice());
    EXPECT_EQ(player()->Runes, 100) << "reserved, not spent";
    EXPECT_EQ(popup->GetMovesMultiplier(), multiplier());
    EXPECT_FALSE(popup->GetExtraMovesButton()->isEnabled());
    EXPECT_EQ(popup->GetExtraMovesButton()->GetButtonStyle(), 5);
    // The label changes over time; only after this wait does it show the multiplied number, now
    // without the spaces.
    runFor(0.8f);
    EXPECT_EQ(popup->GetMovesLabel()->getString(), std::to_string(52 * multiplier()));
    // A second purchase reserves nothing more.
    popup->BuyForRunesCallback();
    EXPECT_EQ(player()->miRunesAdjustment, -runePrice());

    popup->CloseCallback();
    EXPECT_EQ(player()->miRunesAdjustment, 0);
    EXPECT_EQ(player()->Runes, 100);
    runFor(0.3f);
    EXPECT_EQ(scene->GetPopupOfType(3), nullptr);
}

TEST_F(EnterFieldPopupTest, TooFewRunesOpenTheRuneShopAndReserveNothing)
{
    village(1)->AddEntityCount(EnterFieldPopup::kBarnEntity, 1);
    // One rune short of the price, the nearest balance that must still be refused.
    player()->Runes = runePrice() - 1;
    KVScene* scene = runScene(2, village(1));
    EnterFieldPopup* popup = openField(scene, village(1));
    ASSERT_NE(popup, nullptr);
    popup->BuyForRunesCallback();
    EXPECT_EQ(popup->GetRunesSpent(), 0);
    EXPECT_EQ(player()->miRunesAdjustment, 0);
    EXPECT_EQ(player()->Runes, runePrice() - 1);
    EXPECT_TRUE(popup->GetExtraMovesButton()->isEnabled());
    EXPECT_EQ(logCount("InAppsPopup::create"), 1) << "the rune shop was asked for";
}

// Unlike the runes, the tool leaves the profile at the moment of use, so closing has to add one
// back instead of dropping a reservation.
TEST_F(EnterFieldPopupTest, TheToolIsTakenAtOnceAndComesBackWhenThePopupGoesWithoutEntering)
{
    player()->AddTools(kTool, 1);
    KVScene* scene = runScene(2, village(2));
    EnterFieldPopup* popup = openField(scene, village(2));
    ASSERT_NE(popup, nullptr);
    popup->UseToolCallback();
    EXPECT_TRUE(popup->IsToolUsed());
    EXPECT_EQ(player()->GetToolCount(kTool), 0);
    EXPECT_EQ(played(EnterFieldPopup::kToolSound), 1);
    EXPECT_FALSE(popup->GetToolCounter()->isVisible());
    // The back key closes it without the close button: the tool still comes back.
    EXPECT_TRUE(scene->HandleBackButton());
    // Checked without running any time, so the tool has to be back as soon as the popup is closed.
    EXPECT_EQ(player()->GetToolCount(kTool), 1);
}

TEST_F(EnterFieldPopupTest, ClosingEveryPopupGivesTheReservedRunesBack)
{
    village(1)->AddEntityCount(EnterFieldPopup::kBarnEntity, 1);
    KVScene* scene = runScene(2, village(1));
    EnterFieldPopup* popup = openField(scene, village(1));
    ASSERT_NE(popup, nullptr);
    popup->BuyForRunesCallback();
    // This path does not go through CloseCallback, so the return of the runes cannot depend on the
    // close button.
    scene->CloseAllPopups();
    EXPECT_EQ(player()->miRunesAdjustment, 0);
    EXPECT_EQ(player()->Runes, 100);
}

TEST_F(EnterFieldPopupTest, EnteringPaysWritesTheMultiplierAndBuildsTheFarmElsewhereWithOriginMinusOne)
{
    village(1)->AddEntityCount(EnterFieldPopup::kBarnEntity, 1);
    KVScene* scene = runScene(1, village(1));
    EnterFieldPopup* popup = openField(scene, village(1));
    ASSERT_NE(popup, nullptr);
    popup->BuyForRunesCallback();
    int suggestionCalls = 0;
    bool suggestionValue = false;
    // Only one finger can be shown at a time, so a suggestion already running is ended before the
    // test starts its own.
    popup->StopSuggestingRunes();
    popup->SuggestUsingRunes([&](bool entered) {
        ++suggestionCalls;
        suggestionValue = entered;
    });
    // Switched on first, so that finding it off afterwards shows that the purchase did it.
    scene->SetNotificationsAllowed(true);
    popup->BuyForMoneyCallback();
    EXPECT_FALSE(scene->AreNotificationsAllowed());
    EXPECT_EQ(player()->Gold, 1000 - 40);
    // Here the reservation becomes a payment: the balance drops by the price and the adjustment
    // goes back to 0 in the same call.
    EXPECT_EQ(player()->Runes, 100 - runePrice());
    EXPECT_EQ(player()->miRunesAdjustment, 0);
    EXPECT_EQ(mFarm->miMovesMultiplier, multiplier());
    // Exactly one call, with true for having entered; the callback must not come a second time
    // when the popup is removed.
    EXPECT_EQ(suggestionCalls, 1);
    EXPECT_TRUE(suggestionValue);
    play(1.0f);
    ASSERT_EQ(mBuilds.size(), 1u);
    EXPECT_EQ(mBuilds[0].kind, 1);
    EXPECT_EQ(mBuilds[0].origin, -1);
    EXPECT_EQ(mBuilds[0].village, village(1));
    // Spent for good: the popup going with the old scene gives nothing back.
    EXPECT_EQ(player()->Runes, 100 - runePrice());
    EXPECT_EQ(player()->miRunesAdjustment, 0);
}

TEST_F(EnterFieldPopupTest, TheRunesLessonsHookPointsAtTheRunesAndHearsHowThePopupEnded)
{
    const TutorialManagerHooks& hooks = TutorialManager::GetHooks();
    ASSERT_TRUE(hooks.suggestUsingRunes);
    village(1)->AddEntityCount(EnterFieldPopup::kBarnEntity, 1);
    KVScene* scene = runScene(1, village(1));
    std::vector<bool> told;
    EnterFieldPopup* popup = openField(scene, village(1));
    ASSERT_NE(popup, nullptr);
    popup->StopSuggestingRunes();
    // The hook returns true when it put a finger up. The callback is kept until the popup ends and
    // then tells whether the player paid.
    ASSERT_TRUE(hooks.suggestUsingRunes(popup, [&told](bool paid) { told.push_back(paid); }));
    EXPECT_NE(popup->GetFingerPointer(), nullptr);
    EXPECT_FALSE(hooks.suggestUsingRunes(popup, [](bool) {})) << "one finger at a time";
    popup->BuyForRunesCallback();
    popup->BuyForMoneyCallback();
    EXPECT_EQ(told, std::vector<bool>{true});
    EXPECT_EQ(popup->GetFingerPointer(), nullptr);

    // A second scene and popup for the other ending: closed without paying, so the callback gets
    // false. The list goes on from the first part, hence the leading true below.
    KVScene* other = runScene(1, village(1));
    EnterFieldPopup* closed = openField(other, village(1));
    ASSERT_NE(closed, nullptr);
    closed->StopSuggestingRunes();
    hooks.suggestUsingRunes(closed, [&told](bool paid) { told.push_back(paid); });
    other->CloseAllPopups();
    play(1.0f);
    EXPECT_EQ(told, (std::vector<bool>{true, false})) << "the popup went first";
}

TEST_F(EnterFieldPopupTest, FromTheVillageThePopupClosesAndTheVillageLeavesWithOriginTwo)
{
    VillageScene* scene = runVillage(1);
    ASSERT_NE(scene, nullptr);
    EnterFieldPopup* popup = openField(scene, village(1));
    ASSERT_NE(popup, nullptr);
    popup->BuyForMoneyCallback();
    // The village is already leaving when the callback returns, but the farm is built only after
    // the drops, which is why the wait is longer than on other scenes.
    EXPECT_TRUE(scene->IsLeaving());
    // The first visit's drops are collected before the village goes.
    play(2.0f);
    ASSERT_EQ(mBuilds.size(), 1u);
    EXPECT_EQ(mBuilds[0].origin, 2);
    EXPECT_EQ(mBuilds[0].kind, 1);
}

TEST_F(EnterFieldPopupTest, TooFewCoinsOpenTheCoinShopAndNothingChanges)
{
    // One coin below the price of 40.
    player()->Gold = 39;
    KVScene* scene = runScene(1, village(1));
    EnterFieldPopup* popup = openField(scene, village(1));
    ASSERT_NE(popup, nullptr);
    popup->BuyForMoneyCallback();
    play(1.0f);
    EXPECT_TRUE(mBuilds.empty());
    EXPECT_EQ(player()->Gold, 39);
    EXPECT_EQ(player()->miGoldAdjustment, 0);
    EXPECT_EQ(scene->GetPopupOfType(3), popup);
    EXPECT_EQ(logCount("InAppsPopup::create"), 1);
}

TEST_F(EnterFieldPopupTest, WithoutAFarmRecordTheEntryIsFreeAndTheCalendarShowsNothing)
{
    VillageDefinition* bare = village(2);
    GameRuleset* rules = bare->GetGameRuleset();
    // The pointer is kept so that the ruleset gets its farm record back at the end; without one,
    // both the price and the number of moves read as 0.
    FarmParameters* kept = rules->mpFarmParams;
    rules->mpFarmParams = nullptr;
    player()->Gold = 0;
    KVScene* scene = runScene(1, bare);
    EnterFieldPopup* popup = openField(scene, bare);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetMoneyButton()->GetNormalLabel()->getString(), "0");
    EXPECT_EQ(popup->GetMovesLabel()->getString(), " 0 ");
    popup->BuyForMoneyCallback();
    play(1.0f);
    // With no record there is no price either, so a player without coins still enters.
    EXPECT_EQ(mBuilds.size(), 1u);
    EXPECT_EQ(player()->Gold, 0);
    rules->mpFarmParams = kept;
}

// Checks the static row split on ordering values alone. A row ends after five pieces or when the
// next value is not greater than the last: 1, 2, 1, 2 gives two rows of two, and the equal pair 3,
// 3 gives two rows of one.
TEST(EnterFieldPopupRows, RowsEndAfterFiveOrWhereTheOrderingStopsRising)
{
    const std::vector<std::pair<std::vector<int>, std::vector<int>>> cases{
        {{1, 2, 3, 4, 5, 6}, {5, 1}},
        {{1, 2, 1, 2}, {2, 2}},
        {{3, 3}, {1, 1}},
        {{}, {}},
        {{7}, {1}},
    };
    for (const auto& [ordering, rows] : cases)
        EXPECT_EQ(EnterFieldPopup::RowSizes(ordering), rows) << ordering.size() << " values";
}

TEST_F(EnterFieldPopupTest, TheResourceListKeepsFarmResourcesOfActiveGroupsAndStopsAListAtAnEmptyGroup)
{
    Config* config = Config::GetInstance();
    // The first village's farm: wheat (piece 1, resource 1) and apples (piece 2, resource 9).
    const std::vector<ResourceDefinition*> all = EnterFieldPopup::CollectFarmResources(village(1));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->GetId(), 1);
    EXPECT_EQ(all[1]->GetId(), 9);
    // Piece 6 joins the farm and its resource counts as a farm resource: the second list has it.
    GameRuleset* rules = village(1)->GetGameRuleset();
    // The ruleset owns its puzzle entries, so the new one is made on the heap and moved into the
    // list.
    auto joined = std::make_unique<PuzzleInfo>();
    joined->miPuzzleId = 6;
    joined->miGroupId = config->GetPuzzleDefinition(6)->miGroupId;
    rules->mFarmPuzzleInfos.push_back(std::move(joined));
    config->GetPuzzleGroupOfPuzzle(6)->miActivePuzzleId = 6;
    ResourceDefinition* iron = config->GetResourceDefinition(config->GetPuzzleDefinition(6)->miResourceId);
    // Category 1 is what marks a farm resource here; with 0 the same piece is dropped from the
    // result.
    iron->miCategory = 1;
    ASSERT_EQ(EnterFieldPopup::CollectFarmResources(village(1)).size(), 3u);
    // A resource of another kind is left out.
    iron->miCategory = 0;
    EXPECT_EQ(EnterFieldPopup::CollectFarmResources(village(1)).size(), 2u);
    iron->miCategory = 1;
    // Wheat's group without an active piece ends the first list; the second still runs.
    config->GetPuzzleGroupOfPuzzle(1)->miActivePuzzleId = 0;
    const std::vector<ResourceDefinition*> cut = EnterFieldPopup::CollectFarmResources(village(1));
    // The apples are gone as well, although their own group is still active: they come after wheat
    // in the first list, which stops at wheat. Iron comes from the second list and stays.
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0], iron);
}

// Wheat has two unlocked pieces and so offers a choice; the apple has one piece and a locked
// resource, so its button is disabled and grey.
TEST_F(EnterFieldPopupTest, PieceButtonsShowTheirStateAndOpenTheChoiceAboveTheSecondRowOnly)
{
    KVScene* scene = runScene(2, village(1));
    // Piece 21 makes two choosable wheat pieces; carrots (piece 2) stay alone.
    player()->UnlockedPuzzles.insert({1, 21, 2});
    player()->UnlockedResources.insert(1);
    player()->UnlockedResources.erase(9);
    EnterFieldPopup* popup = openField(scene, village(1));
    ASSERT_NE(popup, nullptr);
    std::vector<engine::MenuItemSprite*> buttons = pieceButtons(popup);
    ASSERT_GE(buttons.size(), 2u);
    engine::MenuItemSprite* wheat = nullptr;
    engine::MenuItemSprite* apple = nullptr;
    for (engine::MenuItemSprite* button : buttons)
    {
        // A button is named after the id of its piece, which is how these tests find one among the
        // rows.
        if (button->getName() == "1")
            wheat = button;
        if (button->getName() == "2")
            apple = button;
    }
    ASSERT_NE(wheat, nullptr);
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(frameOf(wheat), "tile_border_28.png");
    EXPECT_TRUE(wheat->isEnabled());
    EXPECT_EQ(frameOf(apple), "tile_border_31.png");
    EXPECT_FALSE(apple->isEnabled());
    // The apple's resource is locked: its piece is shaded.
    const engine::Sprite* shaded = nullptr;
    // Keeps the last sprite among the children, so the piece is found even if other sprites are
    // drawn beneath it.
    for (engine::Node* child : apple->getNormalImage()->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
            shaded = sprite;
    ASSERT_NE(shaded, nullptr);
    EXPECT_EQ(shaded->getGLProgram(), engine::GLProgramCache::getInstance()->getGLProgram(CustomShaderManager::kShapeShader));
    EXPECT_EQ(shaded->getColor(), engine::Color3B(195, 171, 140));

    // Compared as a difference, so sounds played while opening do not matter.
    const int clicks = played(EnterFieldPopup::kClickSound);
    popup->OnPuzzleButtonClicked(wheat);
    EXPECT_EQ(played(EnterFieldPopup::kClickSound), clicks + 1);
    runFor(0.3f);
    auto* choice = dynamic_cast<ChoosePuzzlePopup*>(scene->GetPopupOfType(15));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(popup->GetSelectedPuzzleButton(), wheat);
    // The tag is the index of the row, 0 for the top one, and decides on which side of the button
    // the choice opens.
    ASSERT_EQ(wheat->getTag(), 0);
    // Below the top-row button: its top edge sits under the button's bottom edge.
    const float buttonBottom = wheat->convertToWorldSpace(engine::Vec2(0, 0)).y;
    // The choice is placed by its centre, so adding half its height gives the top edge.
    EXPECT_NEAR(choice->getPositionY() + choice->getContentSize().height / 2, buttonBottom, 0.5f);
}

TEST_F(EnterFieldPopupTest, ASecondRowButtonOpensTheChoiceAboveAndAResearchedPieceShowsItsAnimation)
{
    KVScene* scene = runScene(2, village(1));
    player()->UnlockedPuzzles.insert({1, 2, 22});
    player()->UnlockedResources.insert({1, 9});
    // Research value 1 is the state in which the button carries an animation node instead of a
    // plain sprite.
    player()->SetPuzzleResearched(2, 1);
    // Apples no later than wheat in the ordering: they start a second row.
    Config::GetInstance()->GetResourceDefinition(9)->miColumn6Value = 0;
    EnterFieldPopup* popup = openField(scene, village(1));
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetRowMenus().size(), 2u);
    engine::MenuItemSprite* apple = nullptr;
    for (engine::MenuItemSprite* button : pieceButtons(popup))
        if (button->getName() == "2")
            apple = button;
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->getTag(), 1);
    bool animated = false;
    for (engine::Node* child : apple->getNormalImage()->getChildren())
        animated = animated || dynamic_cast<SamAnim::SamAnimNode*>(child) != nullptr;
    EXPECT_TRUE(animated) << "research value 1 plays the research animation";
    popup->OnPuzzleButtonClicked(apple);
    runFor(0.3f);
    auto* choice = dynamic_cast<ChoosePuzzlePopup*>(scene->GetPopupOfType(15));
    ASSERT_NE(choice, nullptr);
    const float buttonTop = apple->convertToWorldSpace(engine::Vec2(0, apple->getContentSize().height)).y;
    // The mirror of the top-row case: subtracting half the height gives the bottom edge, which has
    // to meet the top of the button.
    EXPECT_NEAR(choice->getPositionY() - choice->getContentSize().height / 2, buttonTop, 0.5f);
    // The triangle sits at the lower edge here, since it points down at the button.
    EXPECT_FLOAT_EQ(choice->GetTriangle()->getPositionY(), -4);
}

// A grey piece gets a line saying how it comes to show, clear of the pieces and the buttons:
// under one row, over the first of two.
TEST_F(EnterFieldPopupTest, GreyPiecesBringALineSayingTheyShowOnceChained)
{
    struct Case
    {
        const char* name;
        std::set<int> unlocked;
        bool twoRows;
        bool hint;
        bool underTheRows;
    };
    // A piece is grey while its resource, 1 for wheat or 9 for apples, is missing from the
    // unlocked set. The line is expected whenever at least one is, and its place depends only on
    // the number of rows.
    const Case cases[] = {{"all grey", {}, false, true, true},
                          {"one grey", {1}, false, true, true},
                          {"none grey", {1, 9}, false, false, false},
                          {"grey in two rows", {1}, true, true, false}};
    ResourceDefinition* apples = Config::GetInstance()->GetResourceDefinition(9);
    // Kept so that each one-row case, and the configuration after the loop, gets the real ordering
    // value back.
    const int ordering = apples->miColumn6Value;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KVScene* scene = runScene(2, village(1));
        player()->UnlockedPuzzles.insert({1, 2});
        // Assigned, not inserted, so that nothing unlocked by the previous case is left.
        player()->UnlockedResources = c.unlocked;
        apples->miColumn6Value = c.twoRows ? 0 : ordering;
        EnterFieldPopup* popup = openField(scene, village(1));
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->GetRowMenus().size(), c.twoRows ? 2u : 1u);
        const engine::Label* hint = nullptr;
        for (engine::Node* child : popup->GetBackground()->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child); label != nullptr && child->getTag() == EnterFieldPopup::kHintTag)
                hint = label;
        ASSERT_EQ(hint != nullptr, c.hint);
        if (hint != nullptr)
        {
            EXPECT_EQ(hint->getString(), "The grey pieces show once you chain them on the field.");
            // World coordinates, because the label, the buttons and the coin button have different
            // parents and their own positions cannot be compared.
            const auto rectOf = [](const engine::Node* node) {
                const engine::Vec2 corner = node->convertToWorldSpace(engine::Vec2::ZERO);
                return engine::Rect(corner.x, corner.y, node->getContentSize().width, node->getContentSize().height);
            };
            const engine::Rect line = rectOf(hint);
            for (engine::MenuItemSprite* button : pieceButtons(popup))
            {
                EXPECT_FALSE(line.intersectsRect(rectOf(button))) << button->getName();
                // Asked for every button. With two rows it has to be false for the lower row too,
                // which puts the line above that row and, with the check before it, between or
                // over the rows.
                EXPECT_EQ(line.getMaxY() < rectOf(button).getMinY(), c.underTheRows) << button->getName();
            }
            EXPECT_FALSE(line.intersectsRect(rectOf(popup->GetMoneyButton())));
            // Both opposite corners inside mean that the whole line lies inside the background.
            EXPECT_TRUE(rectOf(popup->GetBackground()).containsPoint(engine::Vec2(line.getMinX(), line.getMinY())));
            EXPECT_TRUE(rectOf(popup->GetBackground()).containsPoint(engine::Vec2(line.getMaxX(), line.getMaxY())));
        }
        // Chaining the piece unlocks it: the rows rebuilt without grey lose the line.
        player()->UnlockedResources = {1, 9};
        // Handed straight to the popup, so the rows are rebuilt before the next statement and no
        // time has to pass.
        popup->HandleEvent(MRWEvent("changed", kMRWEventActivePuzzleChanged, nullptr));
        for (engine::Node* child : popup->GetBackground()->getChildren())
            EXPECT_NE(child->getTag(), EnterFieldPopup::kHintTag);
        // Closed before the next case, which starts a scene of its own and needs a popup built
        // from its own values.
        scene->ClosePopupOfType(3);
        runFor(0.5f);
    }
    apples->miColumn6Value = ordering;
}

TEST_F(EnterFieldPopupTest, ChoosingAnotherPieceSwapsTheButtonAndTheActivePieceChangedEventRebuildsTheRows)
{
    KVScene* scene = runScene(2, village(1));
    // Piece 21 belongs to the same group as piece 1, so choosing it changes the active piece of
    // that group.
    player()->UnlockedPuzzles.insert({1, 21});
    player()->UnlockedResources.insert(1);
    EnterFieldPopup* popup = openField(scene, village(1));
    ASSERT_NE(popup, nullptr);
    engine::MenuItemSprite* wheat = nullptr;
    for (engine::MenuItemSprite* button : pieceButtons(popup))
        if (button->getName() == "1")
            wheat = button;
    ASSERT_NE(wheat, nullptr);
    popup->OnPuzzleButtonClicked(wheat);
    runFor(0.3f);
    auto* choice = dynamic_cast<ChoosePuzzlePopup*>(scene->GetPopupOfType(15));
    ASSERT_NE(choice, nullptr);
    EventLog events({kMRWEventActivePuzzleInGroupChanged});
    PuzzleDefinition* other = Config::GetInstance()->GetPuzzleDefinition(21);
    engine::MenuItemSprite* otherButton = nullptr;
    // A button at the origin is passed over; the last one placed elsewhere is handed to
    // ChoosePuzzle together with piece 21.
    for (engine::MenuItemSprite* button : choice->GetButtons())
        if (button != nullptr && button->getPosition() != engine::Vec2())
            otherButton = button;
    choice->ChoosePuzzle(otherButton, other);
    EXPECT_EQ(events.count(kMRWEventActivePuzzleInGroupChanged), 1);
    EXPECT_EQ(Config::GetInstance()->GetPuzzleGroupOfPuzzle(1)->GetActivePuzzleId(), 21);
    runFor(0.1f);
    // Looked at in the middle of the swap, 0.1 s in; the old button must not be used after the
    // next wait, when the new one has taken its place.
    EXPECT_LT(wheat->getScale(), 1.0f) << "the old button shrinks out";
    runFor(0.5f);
    EXPECT_EQ(scene->GetPopupOfType(15), nullptr);
    bool found = false;
    for (engine::MenuItemSprite* button : pieceButtons(popup))
        if (button->getName() == "21")
        {
            found = true;
            EXPECT_TRUE(button->isVisible());
            EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
        }
    EXPECT_TRUE(found);

    // The almanac changed a piece: the rows are made anew.
    const std::size_t rowsBefore = popup->GetRowMenus().size();
    postEvent("Active puzzle changed", kMRWEventActivePuzzleChanged);
    EXPECT_EQ(popup->GetRowMenus().size(), rowsBefore);
    // Counts the row nodes by their tag. Old rows left in the background after the rebuild would
    // make this larger than the number of menus.
    int rowNodes = 0;
    for (engine::Node* child : popup->GetBackground()->getChildren())
        rowNodes += child->getTag() == EnterFieldPopup::kRowTag ? 1 : 0;
    EXPECT_EQ(static_cast<std::size_t>(rowNodes), rowsBefore);
}

// One row of the table: the state before the popup opens, and the single tutorial that opening it
// should try.
struct TutorialCase
{
    const char* name;
    bool barn;
    int gold;
    bool sellable; // the village's goods would pay the price
    bool sellTutorialPlayed;
    bool lastActiveHere;
    // Written to the village as its state. The rows for tutorial 50 differ in it: 2 brings the
    // tutorial, 3 does not.
    int state;
    int expected; // -1: none is tried
};

// Adds the table parameter to the popup fixture, so every row runs with a fresh SetUp.
class EnterFieldTutorialTest : public EnterFieldPopupTest, public ::testing::WithParamInterface<TutorialCase>
{
};

TEST_P(EnterFieldTutorialTest, OpeningTriesTheTutorialOfTheTable)
{
    const TutorialCase& entry = GetParam();
    std::vector<int> tried;
    TutorialManager* tutorials = TutorialManager::GetInstance();
    // Replaces every script the opening could try, so an unexpected one is recorded as well and
    // shows up in the comparison.
    for (int type : {10, 29, 50})
        tutorials->SetTutorialScript(type, [&tried, type](TutorialManager&, const TutorialRun&) {
            tried.push_back(type);
            return TutorialStart::Completed;
        });
    VillageDefinition* on = village(2);
    on->GetFarmParameters()->miEntryRuneCost = 40;
    on->meVillageState = entry.state;
    if (entry.barn)
        on->AddEntityCount(EnterFieldPopup::kBarnEntity, 1);
    player()->Gold = entry.gold;
    // Village 1 stands for the player having been active somewhere else last.
    player()->LastActiveVillageID = entry.lastActiveHere ? on->GetId() : 1;
    std::map<int, int> goods;
    if (entry.sellable)
        goods[1] = 1000;
    on->SetResources(goods);
    KVScene* scene = runScene(2, on);
    tutorials->ResumeTutorials(scene);
    // Plays tutorial 29 once in advance, so that it no longer stands before number 50 when the
    // popup opens.
    if (entry.sellTutorialPlayed)
        tutorials->TryToPlayTutorial(scene, 29);
    // Drops what that advance run noted; only the opening itself is to be judged.
    tried.clear();
    EnterFieldPopup* popup = openField(scene, on);
    ASSERT_NE(popup, nullptr);
    runFor(0.3f);
    // The message calls front() on the list, which is evaluated only when the check fails, and
    // then the list is not empty.
    if (entry.expected == -1)
        EXPECT_TRUE(tried.empty()) << tried.front();
    else
        EXPECT_EQ(tried, std::vector<int>{entry.expected});
}

// With the barn and enough runes number 10 is tried. Without it, coins for the entry mean no
// tutorial even if goods could be sold; without coins, goods that pay bring 29. Number 50 needs
// the village to be the last active one and in state 2.
INSTANTIATE_TEST_SUITE_P(
    Table, EnterFieldTutorialTest,
    ::testing::Values(TutorialCase{"BarnAndRunes", true, 1000, false, false, false, 1, 10},
                      TutorialCase{"Affordable", false, 1000, true, false, false, 1, -1},
                      TutorialCase{"GoodsPayForIt", false, 0, true, false, false, 1, 29},
                      TutorialCase{"GoodsDoNotPay", false, 0, false, false, false, 1, -1},
                      TutorialCase{"BackInALaterVillage", false, 0, false, true, true, 2, 50},
                      TutorialCase{"LaterVillageFinished", false, 0, false, true, true, 3, -1},
                      TutorialCase{"LaterVillageNotTheLastActive", false, 0, false, true, false, 1, -1}),
    [](const ::testing::TestParamInfo<TutorialCase>& info) { return std::string(info.param.name); });

TEST_F(EnterFieldPopupTest, OpenedWithTheFlagAFingerPointsAtTheCoinButton)
{
    KVScene* scene = runScene(2, village(1));
    EnterFieldPopup* popup = openField(scene, village(1), true);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetFingerPointer(), nullptr);
    EXPECT_EQ(popup->GetFingerPointer()->getPosition(), popup->GetMoneyButton()->getPosition());
    // The highest possible order, so nothing else in the popup is drawn over the finger.
    EXPECT_EQ(popup->GetFingerPointer()->getLocalZOrder(), INT_MAX);
}

using EnterFieldPopupDeathTest = EnterFieldPopupTest;

TEST_F(EnterFieldPopupDeathTest, AHookWhileAPointerIsShownStops)
{
    // This style runs the test again in a new process for the death check, instead of only forking
    // one that may hold threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    KVScene* scene = runScene(2, village(1));
    EnterFieldPopup* popup = openField(scene, village(1), true);
    ASSERT_NE(popup, nullptr);
    // The flag already put a finger up, so a second request trips the assertion. The text is
    // matched against the error output, so renaming the member means changing it here as well.
    EXPECT_DEATH(popup->SuggestClosing(), "mpFingerPointer == nullptr");
}

} // namespace
