/*
 * Tests what a board scene does when the board reports back to it: crediting collected pieces,
 * sending out experience drops, answering questions about the time bar, choosing the end popup,
 * warning of the last moves and placing the bubble over the finger. Tests change piece, resource
 * and ruleset values first, then call the scene and read profile, village, logged events or child
 * nodes. Village boards use the village's own rules, while other kinds run on rulesets the fixture
 * keeps. Several settings live in shared objects or static hooks, so some tests put them back at
 * their end.
 */
#include "BoardSceneStage.h"


#include "App/KingdomWiring.h"
#include "Board/Board.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/NextCollectibleBubble.h"
#include "BoardScene/TimeFlowBar.h"
#include "Config/CaravanDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventType.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/BoardFinishedData.h"
#include "UI/ChallengeSummaryPopupData.h"
#include "UI/ExperienceDrop.h"
#include "UI/KVRewardButton.h"

#include "director/Director.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "support/RoyalQuestHelpers.h"
#include "support/board/ExperienceDropRecorder.h"
#include "support/menu/MenuFakes.h"
#include "text/Label.h"

#include <climits>
#include <memory>
#include <vector>

namespace {

using Content = testsupport::BoardContent;

class BoardSceneCallbacksTest : public BoardSceneStage
{
protected:
    // The order matters: scenes receive the test rulesets as plain pointers, so those are freed
    // after the base class has finished its teardown. Royal quests are closed before it, while the
    // stage is still up.
    void TearDown() override
    {
        testsupport::closeRoyalQuests();
        BoardSceneStage::TearDown();
        mRulesets.clear();
    }

    Config* config() const { return Config::GetInstance(); }
    PuzzleDefinition* piece(int id) const { return config()->GetPuzzleDefinition(id); }
    ResourceDefinition* wheatResource() const { return config()->GetResourceDefinition(Content::kWheatResource); }
    GameRuleset* villageRules() const { return village()->GetGameRuleset(); }

    // The village's rules under another kind, owned by the test.
    GameRuleset* rulesetOfKind(int kind)
    {
        const GameRuleset* rules = villageRules();
        // The new ruleset has no village behind it (null). Its piece sets are loaded and its farm,
        // mine and sea parameters taken from the village's rules, so a board of another kind can
        // start with the stage's content.
        auto made = std::make_unique<GameRuleset>(nullptr, kind);
        made->LoadPuzzleSets(Content::kFarmSet, Content::kMineSet, Content::kSeaSet);
        made->mpFarmParams = rules->mpFarmParams;
        made->mpMineParams = rules->mpMineParams;
        made->mpSeaParams = rules->mpSeaParams;
        mRulesets.push_back(std::move(made));
        // The fixture owns the ruleset and the caller borrows it. Further calls may grow the
        // vector, but that moves the owning pointers and not the rulesets, so earlier results stay
        // valid.
        return mRulesets.back().get();
    }

    // Wheat makes resource 1; its active piece asks `need` pieces a unit.
    PuzzleDefinition* wheatNeeding(int need, bool doubling)
    {
        PuzzleDefinition* active = piece(wheatResource()->GetActivePuzzleId());
        EXPECT_NE(active, nullptr);
        active->miPiecesPerResource = need;
        // Both numbers are set alike, so the asked-for amount holds whether or not the resource
        // counts as researched.
        active->miPiecesPerResourcePreResearch = need;
        // The whole mask is replaced: 64 turns doubling on and every other property of the piece
        // is cleared.
        active->miPropertyMask = doubling ? 64 : 0;
        return active;
    }

    std::vector<std::unique_ptr<GameRuleset>> mRulesets;
    // A member and not a local, because the caravan event carries its address and the challenges
    // may still refer to it after the test body.
    CaravanDefinition mCaravan;
};

TEST_F(BoardSceneCallbacksTest, CollectedPiecesFillTheVillagesResourcesUnitByUnit)
{
    BoardScene* scene = entered(villageBoard(1));
    // One row is a starting progress and what a single collected wheat makes of it. Units are the
    // total divided by need, and progressAfter is the remainder.
    struct Case
    {
        const char* name;
        int need;
        bool doubling;
        bool developerMultiplier;
        int progress;
        int units;
        int progressAfter;
    };
    // With doubling, 2 + 2 = 4 gives one unit of 3 and leaves 1. Times ten, 10 gives three units
    // and leaves 1. Near the limit, INT_MAX - 1 plus 1 is INT_MAX, which is 3 x 715827882 + 1, so
    // the sum still fits an int. A progress of -7 is taken as 0 and the new piece makes it 1.
    const Case cases[] = {
        {"doubling: 2 + 2 reaches 3 once", 3, true, false, 2, 1, 1},
        {"plain piece short of a unit", 3, false, false, 0, 0, 1},
        {"times ten from nothing", 3, false, true, 0, 3, 1},
        // A broken table never stops the game: fewer than one piece a unit counts as one.
        {"zero pieces a unit", 0, false, false, 0, 1, 0},
        {"negative pieces a unit", -5, false, false, 0, 1, 0},
        // Hand-edited saves.
        {"a saved progress near the int limit", 3, false, false, INT_MAX - 1, 715827882, 1},
        {"a negative saved progress counts from nothing", 3, false, false, -7, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        wheatNeeding(c.need, c.doubling);
        Profile::GetInstance()->SetResourceMultiplierEnabled(c.developerMultiplier);
        // Progress and stock are set anew in each round, so no case builds on what the one before
        // left behind.
        village()->SetCollectibleQuantity(Content::kWheat, c.progress);
        village()->SetResourceQuantity(Content::kWheatResource, 5, false, false);
        // Created after the quantities are set, so that the log holds just what the collecting
        // sends.
        EventLog events({kMRWEventPuzzleSelected147, kMRWEventResourceGathered});
        const int collected = scene->miPuzzlesCollected;

        scene->OnPuzzleCollected(Content::kWheat, 1, engine::Vec2(10.0f, 10.0f), 0.4f);

        EXPECT_EQ(village()->GetResourceQuantity(Content::kWheatResource), 5 + c.units);
        EXPECT_EQ(village()->GetCollectibleQuantity(Content::kWheat), c.progressAfter);
        // The piece counter goes up by one even where doubling or the multiplier makes the piece
        // count for more.
        EXPECT_EQ(scene->miPuzzlesCollected, collected + 1);
        if (c.units >= 1)
        {
            // A filled unit is announced by both logged events, each carrying the resource and the
            // number of units. Several units come in one announcement, not one apiece.
            ASSERT_EQ(events.seen.size(), 2u);
            for (const auto& seen : events.seen)
                EXPECT_EQ(seen.ints, (std::vector<int>{Content::kWheatResource, c.units}));
        }
        else
            EXPECT_TRUE(events.seen.empty()) << "no unit, no announcement";
    }
    // The multiplier belongs to the shared profile, so it is switched off again here.
    Profile::GetInstance()->SetResourceMultiplierEnabled(false);
}

TEST_F(BoardSceneCallbacksTest, GoldRunesAndExperienceComeWithoutAVillageButResourcesDoNot)
{
    PuzzleDefinition* wheat = piece(Content::kWheat);
    wheat->miGoldPerPiece = 2;
    wheat->miRunesPerPiece = 1;
    wheat->miExperiencePerPiece = 4;
    // One piece is enough for a unit, so the missing resource below cannot be put down to too few
    // pieces.
    wheatNeeding(1, false);
    GameRuleset* caravan = rulesetOfKind(3);
    caravan->mbExperienceEnabled = true;
    BoardScene* scene = BoardScene::createWithRuleset(1, 1, caravan);
    ASSERT_NE(scene, nullptr);
    Profile* profile = Profile::GetInstance();
    const int gold = profile->GetCurrencyAmount(1);
    const int runes = profile->GetCurrencyAmount(2);
    const int resources = village()->GetResourceQuantity(Content::kWheatResource);
    EventLog events({kMRWEventGainedExperienceOnBoard, kMRWEventResourceGathered});

    scene->OnPuzzleCollected(Content::kWheat, 1, engine::Vec2(5.0f, 6.0f), 0.5f);

    EXPECT_EQ(profile->GetCurrencyAmount(1), gold + 2);
    EXPECT_EQ(profile->GetCurrencyAmount(2), runes + 1);
    EXPECT_EQ(scene->miExperienceGained, 4);
    EXPECT_EQ(events.count(kMRWEventResourceGathered), 0);
    EXPECT_EQ(village()->GetResourceQuantity(Content::kWheatResource), resources);
    // Without a village the scene answers with this number in place of an id, and with a null
    // progress. Callers have to expect both.
    EXPECT_EQ(scene->GetVillageID(), 999999999);
    EXPECT_EQ(scene->GetVillagePuzzleProgress(), nullptr);
    entered(scene);

    // A village board whose rules keep the resources out of the village.
    villageRules()->mbResourcesToVillage = false;
    BoardScene* keeping = entered(villageBoard(1));
    keeping->OnPuzzleCollected(Content::kWheat, 1, engine::Vec2::ZERO, 0.5f);
    EXPECT_EQ(village()->GetResourceQuantity(Content::kWheatResource), resources);
    EXPECT_EQ(keeping->GetVillageID(), Content::kVillage);
    // The flag sits on the village's own ruleset, which other boards read too, so it is set back.
    villageRules()->mbResourcesToVillage = true;
}

TEST_F(BoardSceneCallbacksTest, ExperienceDropsFlyFromThePieceAndLaterFromTheResourceCounter)
{
    // Has to be in place before the first piece is collected, since the checks below rely on the
    // drops it catches.
    testsupport::ExperienceDropRecorder drops;
    piece(Content::kWheat)->miExperiencePerPiece = 3;
    // One piece a unit: two pieces make two units, so the expected amounts are 2 x 3 = 6 for the
    // pieces and 2 x 5 = 10 for the resource.
    wheatNeeding(1, false);
    wheatResource()->miExperience = 5;
    villageRules()->mbExperienceEnabled = false;
    BoardScene* scene = entered(villageBoard(1));
    scene->miExperienceGained = 0;

    // Rules that grant no experience give neither credit nor drops.
    scene->OnPuzzleCollected(Content::kWheat, 2, engine::Vec2(40.0f, 50.0f), 1.0f);
    // Longer than half of the 1.0 s flight, so a late drop from the resource would have appeared
    // by now as well.
    runFor(0.6f);
    EXPECT_EQ(scene->miExperienceGained, 0);
    EXPECT_TRUE(drops.drops.empty());

    villageRules()->mbExperienceEnabled = true;
    EventLog gained({kMRWEventGainedExperienceOnBoard});
    scene->OnPuzzleCollected(Content::kWheat, 2, engine::Vec2(40.0f, 50.0f), 1.0f);
    ASSERT_EQ(drops.drops.size(), 1u) << "the resource's drop waits for half the piece's flight";
    EXPECT_EQ(drops.drops[0]->amount, 6);
    EXPECT_EQ(drops.drops[0]->getPosition(), engine::Vec2(40.0f, 50.0f));
    EXPECT_EQ(drops.drops[0]->getParent(), scene);
    EXPECT_EQ(drops.drops[0]->getLocalZOrder(), 1000);
    // Both amounts are credited at once, although the second drop is still waiting. The total does
    // not depend on the drop being shown.
    EXPECT_EQ(scene->miExperienceGained, 6 + 10);
    ASSERT_EQ(gained.seen.size(), 2u);
    EXPECT_EQ(gained.seen[0].ints, (std::vector<int>{6, 1}));
    EXPECT_EQ(gained.seen[1].ints, (std::vector<int>{10, 1}));

    // 0.45 s falls just short of the 0.5 s wait, and the 0.1 s after it goes past, which pins the
    // delay from both sides.
    runFor(0.45f);
    EXPECT_EQ(drops.drops.size(), 1u);
    runFor(0.1f);
    ASSERT_EQ(drops.drops.size(), 2u);
    EXPECT_EQ(drops.drops[1]->amount, 10);
    const engine::Vec2 counter = scene->GetInventoryNode()->GetResourceCounterWorldPosition(Content::kWheatResource);
    // The second drop starts 50 points under the resource's counter in the panel, not at the
    // piece.
    EXPECT_EQ(drops.drops[1]->getPosition(), counter + engine::Vec2(0.0f, -50.0f));

    // A resource worth nothing drops nothing.
    wheatResource()->miExperience = 0;
    scene->OnPuzzleCollected(Content::kWheat, 1, engine::Vec2::ZERO, 0.2f);
    runFor(0.3f);
    EXPECT_EQ(drops.drops.size(), 3u) << "only the piece's own drop";
}

TEST_F(BoardSceneCallbacksTest, TheGamesWiringFloatsTheExperienceOverTheBoardAndTheRewardButtonsAmounts)
{
    // Connect replaces the static reward button hooks, so the present ones are saved to be put
    // back at the end.
    const KVRewardButtonHooks rewards = KVRewardButton::GetHooks();
    KingdomWiring::Connect();
    piece(Content::kWheat)->miExperiencePerPiece = 4;
    villageRules()->mbExperienceEnabled = true;
    BoardScene* scene = entered(villageBoard(1));
    scene->OnPuzzleCollected(Content::kWheat, 2, engine::Vec2(60.0f, 70.0f), 0.0f);
    ExperienceDrop* drop = nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* found = dynamic_cast<ExperienceDrop*>(child))
            drop = found;
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->GetAmount(), 8);
    EXPECT_EQ(drop->getPosition(), engine::Vec2(60.0f, 70.0f));
    // The drop takes itself off the scene, which may free it. The extra reference keeps it
    // readable for the parent check, and the release below balances it.
    drop->retain();
    runFor(2.6f);
    EXPECT_EQ(drop->getParent(), nullptr) << "a floating amount goes by itself";
    drop->release();

    ASSERT_TRUE(KVRewardButton::GetHooks().createFloatingAmount);
    engine::Node* amount = KVRewardButton::GetHooks().createFloatingAmount(9, ExperienceDrop::kInfluenceIcon);
    ASSERT_NE(dynamic_cast<ExperienceDrop*>(amount), nullptr);
    EXPECT_EQ(static_cast<ExperienceDrop*>(amount)->GetAmount(), 9);
    // The maker is static and would outlast this test, so later boards would go on making real
    // drops.
    BoardScene::SetExperienceDropMaker(nullptr);
    KVRewardButton::SetHooks(rewards);
}

TEST_F(BoardSceneCallbacksTest, IslandMovesAndMovesGivenBack)
{
    BoardScene* sea = entered(villageBoard(3));
    TimeFlowBar* bar = sea->GetTimeFlowBar();
    ASSERT_NE(bar, nullptr);
    // The fourth and fifth numbers are island moves used and allowed: 2 of 5 leaves three. The
    // later reset with 5 of 5 leaves none.
    bar->Reset(0, 10, 0, 2, 5, 1, {}, {}, 0);
    sea->miMineMovesExtensions = 0;
    EXPECT_FALSE(sea->CanContinueOnIslandMoves()) << "before the end popup";
    // One extension stands for the end popup having been shown. It takes both this and an island
    // move left to go on.
    sea->miMineMovesExtensions = 1;
    EXPECT_TRUE(sea->CanContinueOnIslandMoves());
    bar->Reset(0, 10, 0, 5, 5, 1, {}, {}, 0);
    EXPECT_FALSE(sea->CanContinueOnIslandMoves()) << "no island moves left";

    BoardScene* mine = entered(villageBoard(2));
    // The extension is set here too, so that a refusal does not come from the missing popup.
    mine->miMineMovesExtensions = 1;
    EXPECT_FALSE(mine->CanContinueOnIslandMoves()) << "the sea only";
    TimeFlowBar* moves = mine->GetTimeFlowBar();
    // Four moves are used. Giving back 3 leaves 1, and giving back 7 more stops at 0 instead of
    // going to -6.
    moves->Reset(4, 10, 10, 0, 0, 1, {}, {}, 0);
    mine->GiveBackMoves(3);
    EXPECT_EQ(moves->GetMoves(), 1);
    mine->GiveBackMoves(7);
    EXPECT_EQ(moves->GetMoves(), 0) << "never more than were used";
}

// The board reads its time bar through its scene; the farm's and the mine's bars keep no island
// moves whatever their counters hold.
TEST_F(BoardSceneCallbacksTest, TheBoardsInterfaceReadsTheBarOfEachBoard)
{
    for (int mode : {1, 2, 3})
    {
        SCOPED_TRACE(mode);
        BoardScene* board = entered(villageBoard(mode));
        // The calls go through the interface type, the way the board reaches its scene, rather
        // than through the concrete class.
        BoardSceneInterface& scene = *board;
        TimeFlowBar* bar = board->GetTimeFlowBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(scene.HasTimeFlowBar());
        bar->miMovesUsed = 4;
        bar->miMovesLimit = 10;
        bar->miSecondMovesUsed = 2;
        bar->miSecondMovesLimit = 5;
        bar->mvTierIds = {4, 5};
        bar->mvTierLengths = {3, 7};
        // The current tier comes back as the id 5, not as its place in the list, which would be 1.
        bar->SetCurrentSeason(5);

        EXPECT_EQ(scene.GetTimeBarMovesUsed(), 4);
        EXPECT_EQ(scene.GetTimeBarMovesLimit(), 10);
        EXPECT_EQ(scene.GetTimeBarMovesLeft(), 6);
        EXPECT_EQ(scene.GetTimeBarIslandMovesUsed(), 2);
        EXPECT_EQ(scene.GetTimeBarIslandMovesLimit(), 5);
        // 5 - 2 = 3 on the sea board. On the other two the answer is 0, although used and limit
        // are still reported as stored.
        EXPECT_EQ(scene.GetTimeBarIslandMovesLeft(), mode == 3 ? 3 : 0);
        EXPECT_EQ(scene.GetTimeBarCurrentTier(), 5);
        EXPECT_EQ(scene.GetTimeBarTierIds(), (std::vector<int>{4, 5}));
        EXPECT_EQ(scene.GetTimeBarTierLengths(), (std::vector<int>{3, 7}));

        // A trade moves both counters: used moves drop from 4 to 3, giving one back, while used
        // island moves rise from 2 to 3.
        scene.TradeTimeBarMoveForIslandMove();
        EXPECT_EQ(bar->miMovesUsed, 3);
        EXPECT_EQ(bar->miSecondMovesUsed, 3);

        // The bar is taken away just long enough to see the scene report none, then put back for
        // the rest of the scene's life.
        board->SetTimeFlowBar(nullptr);
        EXPECT_FALSE(scene.HasTimeFlowBar());
        board->SetTimeFlowBar(bar);
    }
}

TEST_F(BoardSceneCallbacksTest, TheDebugMenuTogglesTheBoardsAutoplay)
{
    BoardScene* scene = entered(villageBoard(1));
    Board* board = scene->GetBoard();
    // Checked first because the menu flips the flag and does not set a value; the two toggles show
    // both directions.
    ASSERT_FALSE(board->mbAutoplay);
    scene->ToggleAutoplay();
    EXPECT_TRUE(board->mbAutoplay);
    scene->ToggleAutoplay();
    EXPECT_FALSE(board->mbAutoplay);
}

TEST_F(BoardSceneCallbacksTest, TheEndPopupFollowsTheRulesetKind)
{
    recordPopups(7);
    recordPopups(36);
    Profile* profile = Profile::GetInstance();

    // A village board: the record is new on a first or strictly greater best. Each popup is
    // closed with moves bought, so that the board goes on and the next one opens at once.
    BoardScene::SetFinishedPopupReader([](const KVPopup*) {
        BoardFinishedChoice choice;
        // This makes each closing count as moves bought. Without it the farm board would end after
        // the first popup and the next round could not open one.
        choice.continued = true;
        return choice;
    });
    BoardScene* farm = entered(villageBoard(1));
    struct Record
    {
        int gained;
        bool record;
    };
    // The best starts empty, so 10 is a record. A second 10 only equals it, 12 beats it, and 3 is
    // below it.
    for (const Record& r : {Record{10, true}, Record{10, false}, Record{12, true}, Record{3, false}})
    {
        SCOPED_TRACE(r.gained);
        mOpened.clear();
        const int extensions = farm->miMineMovesExtensions;
        farm->miExperienceGained = r.gained;
        farm->ShowBoardFinishedPopup();
        ASSERT_EQ(mOpened.size(), 1u);
        EXPECT_EQ(mOpened[0].type, 7);
        const auto* data = dynamic_cast<const BoardFinishedData*>(mOpened[0].payload.get());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->mpOwnerScene, farm);
        EXPECT_EQ(data->mpBoardRecord, villageRules());
        // The popup gets the number of extensions before this one; the scene's own counter goes up
        // after the value is taken.
        EXPECT_EQ(data->miValue, extensions);
        EXPECT_EQ(data->mbFlag, r.record);
        EXPECT_EQ(farm->miMineMovesExtensions, extensions + 1);
        // The popup has to be closed before the next round, or the board would still be held by
        // it.
        farm->ClosePopupOfType(7);
        runFor(0.5f);
    }
    EXPECT_EQ(profile->BoardHighscore[1], 12);

    // A caravan: the first caravan challenge, and only the counter once its summary is up.
    // The caravan's scene wakes the caravan challenges, which then take the tier's records.
    BoardScene* caravan = BoardScene::createWithRuleset(1, 1, rulesetOfKind(3));
    ASSERT_NE(caravan, nullptr);
    ChallengeDefinition* running = new ChallengeDefinition(9001);
    running->miManagerType = 3;
    running->miTier = 77;
    ASSERT_TRUE(ChallengeManager::GetInstance()->AddChallenge(running));
    // The tier is the same as the challenge's, 77, and the challenge was added before the event
    // goes out. That is how activating the tier finds it.
    mCaravan.miChallengeTier = 77;
    sendEvent(new MRWEvent("caravan", kMRWEventActivateCaravanTier, new MRWEventData<CaravanDefinition*>(&mCaravan)));
    const auto* caravanList = ChallengeManager::GetInstance()->GetChallengeList(3, -1);
    ASSERT_TRUE(caravanList != nullptr && !caravanList->empty());
    mOpened.clear();
    entered(caravan);
    caravan->ShowBoardFinishedPopup();
    ASSERT_EQ(mOpened.size(), 1u);
    EXPECT_EQ(mOpened[0].type, 36);
    const auto* summary = dynamic_cast<const ChallengeSummaryPopupData*>(mOpened[0].payload.get());
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->mpChallenge, caravanList->front());
    EXPECT_FALSE(summary->mbFlag);
    ASSERT_NE(caravan->GetTopPopup(), nullptr);
    // Samples taken with the summary still open: the second call must add to the extensions
    // without opening another popup.
    const std::size_t opened = mOpened.size();
    const int extensions = caravan->miMineMovesExtensions;
    caravan->ShowBoardFinishedPopup();
    EXPECT_EQ(mOpened.size(), opened);
    EXPECT_EQ(caravan->miMineMovesExtensions, extensions + 1);
}

TEST_F(BoardSceneCallbacksTest, ARoyalQuestSumsUpItsChallengeAndAnEndWithoutARecordFinishes)
{
    recordPopups(7);
    recordPopups(36);
    EventLog exits({kMRWEventPuzzleBoardExited});

    // No active quest: the summary would have nothing to show, so the board ends.
    BoardScene* orphan = entered(BoardScene::createWithRuleset(1, 1, rulesetOfKind(4)));
    ASSERT_NE(orphan, nullptr);
    orphan->ShowBoardFinishedPopup();
    EXPECT_TRUE(mOpened.empty());
    EXPECT_EQ(exits.count(kMRWEventPuzzleBoardExited), 1);

    RoyalQuestDefinition* quest = testsupport::openRoyalQuest(kRoyalQuest);
    ASSERT_NE(quest, nullptr);
    // The stage's quest has no goal of its own: one is attached as the quests' manager does.
    ChallengeDefinition goal(9100);
    // The quest gets the address of a local object, so the link must not outlast this test body.
    quest->mpChallenge = &goal;
    BoardScene* royal = entered(BoardScene::createWithRuleset(1, 1, rulesetOfKind(4)));
    ASSERT_NE(royal, nullptr);
    royal->ShowBoardFinishedPopup();
    ASSERT_EQ(mOpened.size(), 1u);
    EXPECT_EQ(mOpened[0].type, 36);
    const auto* summary = dynamic_cast<const ChallengeSummaryPopupData*>(mOpened[0].payload.get());
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->mpChallenge, quest->mpChallenge);
    // The flag tells the two summaries apart: set for a royal quest, clear for a caravan.
    EXPECT_TRUE(summary->mbFlag);
    EXPECT_EQ(royal->miMineMovesExtensions, 1);
    // The goal is destroyed at the end of this body, while the quest is closed later in TearDown,
    // so the pointer is cleared before that.
    quest->mpChallenge = nullptr;
}

TEST_F(BoardSceneCallbacksTest, TheLastThreeMovesAreWarnedAndABlockedBoardIsNoticed)
{
    menusupport::SoundRecorder* sounds = menusupport::SoundRecorder::install();
    // The atlas has to be loaded first, or the picture could not be looked up by its frame name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/puzzles.plist");
    BoardScene* scene = entered(villageBoard(2));
    // Warnings are found by their z order of 31 among the scene's children. The blocked notice
    // uses the same order, so this finds both kinds.
    const auto warnings = [scene] {
        std::vector<engine::Node*> found;
        for (engine::Node* child : scene->getChildren())
            if (child->getLocalZOrder() == 31)
                found.push_back(child);
        return found;
    };
    // The values on either side of the range 1 to 3: neither may show a picture or play sound 19.
    for (int left : {0, 4})
    {
        scene->ShowMovesLeftWarning(left);
        EXPECT_TRUE(warnings().empty()) << left;
    }
    EXPECT_EQ(sounds->plays(19), 0);

    scene->ShowMovesLeftWarning(2);
    ASSERT_EQ(warnings().size(), 1u);
    auto* warning = dynamic_cast<engine::Sprite*>(warnings()[0]);
    ASSERT_NE(warning, nullptr);
    const engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("end_farm2.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(warning->getTexture(), frame->getTexture());
    // Pictures from one atlas share a texture, so the rectangle is what shows that the right one
    // was chosen.
    EXPECT_TRUE(warning->getSpriteFrame()->getRect().equals(frame->getRect())) << "the picture of two moves";
    EXPECT_FLOAT_EQ(warning->getRotation(), -15.0f);
    EXPECT_FLOAT_EQ(warning->getScale(), 0.0f);
    Board* board = scene->GetBoard();
    // Position plus half the size is the middle of the board, which takes for granted that the
    // board's position is its lower left corner.
    EXPECT_EQ(warning->getPosition(), board->getPosition() + engine::Vec2(board->getContentSize().width / 2.0f,
                                                                          board->getContentSize().height / 2.0f));
    EXPECT_EQ(sounds->plays(19), 1);
    runFor(0.2f);
    EXPECT_FLOAT_EQ(warning->getRotation(), 0.0f) << "upright after 0.12 s";
    // 0.2 and 0.6 make 0.8 s in all, past the 0.7 s the warning lives.
    runFor(0.6f);
    EXPECT_TRUE(warnings().empty()) << "gone after 0.7 s";

    // The time bar's spend reaches the warning through the scene's events.
    TimeFlowBar* bar = scene->GetTimeFlowBar();
    // Used is the limit less 4, so four moves are left and nothing is shown yet. Spending one
    // brings it to three, the first count that warns.
    bar->Reset(bar->GetMaxMoves() - 4, bar->GetMaxMoves(), bar->GetMaxMoves(), 0, 0, 1, {}, {}, 0);
    bar->SpendMoves(1, false);
    EXPECT_EQ(warnings().size(), 1u) << "three moves left";
    // The warning must be gone before the next event, or the single node counted below might be
    // the old one.
    runFor(0.8f);

    sendEvent(new MRWEvent("blocked", kMRWEventBoardBlocked));
    ASSERT_EQ(warnings().size(), 1u);
    engine::Node* notice = warnings()[0];
    ASSERT_EQ(notice->getChildren().size(), 1u);
    auto* label = dynamic_cast<engine::Label*>(notice->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "The board is blocked");
    runFor(0.8f);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(BoardSceneCallbacksTest, TheBubbleFloatsAboveTheFingerAndStaysOnScreen)
{
    BoardScene* scene = entered(villageBoard(3));
    NextCollectibleBubble* bubble = NextCollectibleBubble::createForIsland(scene, 7);
    ASSERT_NE(bubble, nullptr);
    // Expected places are worked out from the bubble's own size, so other artwork does not break
    // the test.
    const engine::Size size = bubble->getContentSize();
    const float pointerMiddle = size.width / 2.0f;
    scene->ShowNextCollectibleBubble(bubble, engine::Vec2(500.0f, 200.0f));
    EXPECT_EQ(bubble->getParent(), scene);
    EXPECT_EQ(bubble->getLocalZOrder(), 2147483647);
    EXPECT_EQ(bubble->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    // The anchor is the middle, so half the height is added to the 38 points that keep the
    // bubble's lower edge clear of the finger.
    EXPECT_EQ(bubble->getPosition(), engine::Vec2(500.0f, 200.0f + 38.0f + size.height / 2.0f));
    EXPECT_FLOAT_EQ(bubble->GetPointer()->getPositionX(), pointerMiddle);

    // At the left edge: one point of margin, the pointer shifted back over the finger.
    scene->MoveNextCollectibleBubble(engine::Vec2(20.0f, 100.0f));
    // Half the width plus one puts the left edge at x 1. The finger at 20 is not followed any
    // further.
    const float clamped = size.width / 2.0f + 1.0f;
    EXPECT_FLOAT_EQ(bubble->getPositionX(), clamped);
    const float pointerWidth = bubble->GetPointer()->getContentSize().width;
    // The pointer aims at the finger but stays 10 points inside the bubble's edge. For a bubble
    // 200 wide and a pointer 20 wide, the finger asks for 100 + 20 - 101 = 19, and the limit of 10
    // + 10 = 20 wins.
    EXPECT_FLOAT_EQ(bubble->GetPointer()->getPositionX(),
                    std::max(pointerWidth / 2.0f + 10.0f, pointerMiddle + 20.0f - clamped));
    // At the right edge.
    const float width = engine::Director::getInstance()->getWinSize().width;
    // Two points from the right edge, where the same margin of one applies mirrored: the bubble's
    // right side ends at the width less 1.
    scene->MoveNextCollectibleBubble(engine::Vec2(width - 2.0f, 100.0f));
    EXPECT_FLOAT_EQ(bubble->getPositionX(), width - size.width / 2.0f - 1.0f);

    scene->RemoveNextCollectibleBubble();
    EXPECT_EQ(scene->GetNextCollectibleBubble(), nullptr);
    EXPECT_EQ(bubble->getParent(), nullptr);
    scene->MoveNextCollectibleBubble(engine::Vec2(1.0f, 1.0f)) /* nothing without a bubble */;
}

} // namespace
