/*
 * Checks a real mine board: its tier arithmetic, the placing of morphers, the glitter of ores, the
 * loading of normal maps, the lights of lava and the blocked state. The fixture writes the needed
 * files, sets the device class and only then creates the board, since the board takes its class
 * and loads its maps as it is built. Tier state comes from a time flow bar owned by the fixture,
 * which tests set through `tiers`. Random decisions are fed from scripted draws, and the number
 * left over shows whether a decision drew at all. Timed effects are checked by stepping frames
 * just short of and just past the expected moment.
 */
#include "BoardStage.h"
#include "CollectStage.h"

#include "Board/MineBoard.h"
#include "Board/MineNormalMaps.h"
#include "Board/PuzzleFactory.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "Config/ChestDefinition.h"
#include "Config/Config.h"
#include "Config/MineParameters.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/Settings.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Rules/PuzzlesCollectedData.h"
#include "Rules/PuzzlesMoveDoneData.h"
#include "UI/ParticleTemplateCache.h"

#include "actions/ActionManager.h"
#include "director/Director.h"
#include "events/Touch.h"
#include "support/PngFile.h"
#include "support/RunningScene.h"
#include "support/SamWriter.h"
#include "support/ScriptedRand.h"
#include "textures/TextureCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using support::ScriptedRand;
using testsupport::BoardContent;
constexpr int kIron = BoardContent::kIron;
constexpr int kSilver = BoardContent::kSilver;
constexpr int kMorpher = BoardContent::kMorpher;
constexpr int kLava = BoardContent::kLava;

// The mine with lava giving light, three morpher records of tier 1 (the second the tutorial's,
// the third of a kind the mine's set lacks) and the shine of iron.
class MineBoardTest : public BoardContentStage
{
protected:
    std::map<std::string, std::string> extraFiles() const override
    {
        testsupport::SamWriter shine;
        shine.bounds(0, 0, 20, 20).image("part.png", 8, 8);
        // One picture is placed in the first labelled frame and 29 empty frames follow, so the
        // animation has 30 frames.
        shine.frame().add(1, 0).label("01");
        for (int frame = 1; frame < 30; ++frame)
            shine.frame();
        std::map<std::string, std::string> files;
        // The lava effects are read from the game's own resources, so the particle cache is tested
        // with real templates.
        for (const char* lava : {"Particles/lava_01_particle.plist", "Particles/lava_02_particle.plist",
                                 "Particles/lava_03_particle.plist"})
            files[lava] = readFile(std::string(KV2_SOURCE_DIR "/Resources/") + lava);
        // Records 1, 2 and 3 are of tier 1, and record 3 is for piece 255, which the ruleset
        // lacks. Record 4 is of tier 2 and so is no choice in a first tier.
        files.insert({{"Config/lights.csv", "piece,red,green,blue,high_end_only\r\n264,255,102,51,0\r\n"},
                {"Config/minerals.csv", "id,tier,piece,v3,v4,v5\r\n1,1,254,16,0,17\r\n2,1,254,17,11,16\r\n"
                                        "3,1,255,16,0,17\r\n4,2,254,16,0,17\r\n"},
                {"Animations/iron_shine.sam", shine.bytes()}});
        return files;
    }
    static std::string readFile(const std::string& path)
    {
        // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty
        // string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static bool lavaCached()
    {
        const ParticleTemplateCache* cache = GetParticleTemplateCache();
        for (const char* lava : {"Particles/lava_01_particle.plist", "Particles/lava_02_particle.plist",
                                 "Particles/lava_03_particle.plist"})
        {
            // The cache is keyed by the path's hash as a signed 32-bit number. An entry that holds
            // no template counts as missing, and one missing file makes the answer false.
            const auto found = cache->find(static_cast<std::int32_t>(GetParticleNameHash(lava)));
            if (found == cache->end() || found->second.empty())
                return false;
        }
        return true;
    }
    // Virtual so that a derived fixture can run the same setup for another device; SetUp is called
    // after construction, so the override is in effect by then.
    virtual int deviceClass() const { return 3; }

    void SetUp() override
    {
        // The cache is global. It is emptied first so that `lavaCached` tells what this test's
        // board has loaded.
        DestroyParticleTemplateCache();
        BoardContentStage::SetUp();
        Settings::Create();
        // Has to be set before `Board::Create`, because the board takes its device class from here
        // and decides about lights and lava effects by it.
        Settings::GetInstance()->miModelClass = deviceClass();
        prepareRuleset();
        for (int id : {kIron, kSilver, kLava, kMorpher})
            def(id)->miColumn37Value = 2;
        // A flat normal map, pointing straight out of the picture. The file must be there before
        // the board is built, which is when the maps are loaded.
        ASSERT_TRUE(testsupport::writePngFile(mContent->bundle().file("mine_iron_n.png"), 8, 8,
                                              testsupport::solidPixels(8, 8, 128, 128, 255)));
        mScene = BareBoardScene::create();
        // The scene is given the address of the fixture's own bar, so later changes through
        // `tiers` are what the board reads.
        mScene->SetTimeFlowBar(&mBar);
        support::runScene(mScene);
        mBoard = dynamic_cast<MineBoard*>(Board::Create(mScene, 2, ruleset()));
        ASSERT_NE(mBoard, nullptr);
        mScene->addChild(mBoard);
        fill(kIron);
    }
    void TearDown() override
    {
        if (mBoard != nullptr)
            mBoard->stopAllActions();
        mScene = nullptr;
        BoardContentStage::TearDown();
        // The settings and the particle cache go after the base teardown, in the reverse order of
        // SetUp.
        Settings::Destroy();
        DestroyParticleTemplateCache();
    }

    void fill(int puzzleId)
    {
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 6; ++row)
                place(column, row, puzzleId);
    }
    Puzzle* place(int column, int row, int puzzleId) { return placeInCell(*mBoard, column, row, puzzleId); }
    // `movesUsed` counts from the start of the first tier, not of the current one. With lengths
    // 10, 12 and 15, tier 3 and 25 moves, the third tier is at 25 - 22 = 3.
    void tiers(std::vector<int> ids, std::vector<int> lengths, int current, int movesUsed)
    {
        mBar.mvTierIds = std::move(ids);
        mBar.mvTierLengths = std::move(lengths);
        mBar.SetCurrentSeason(current);
        mBar.miMovesUsed = movesUsed;
    }
    void runFor(float seconds)
    {
        // Rounds up to whole frames: 0.28 s runs 17 frames, about 0.283 s. The tolerance keeps
        // rounding errors from adding one more.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f)
            support::stepFrame(1.0f / 60.0f);
    }
    bool handle(int type, IMRWEventData* data = nullptr)
    {
        // Goes straight to the board without the event manager, so the board's own answer is seen
        // and it need not be registered for the type.
        MRWEvent event("test", type, data);
        return mBoard->HandleEvent(event);
    }
    int glittering() const
    {
        int count = 0;
        // Walks the raw grid, where empty cells are null.
        for (const auto& column : mBoard->mGrid)
            for (const Puzzle* piece : column)
                count += piece != nullptr && piece->getChildByTag(Puzzle::kTagGlitter) != nullptr ? 1 : 0;
        return count;
    }

    TimeFlowBar mBar;
    BareBoardScene* mScene = nullptr;
    MineBoard* mBoard = nullptr;
};

TEST_F(MineBoardTest, TierArithmetic)
{
    tiers({1, 2, 3}, {10, 12, 15}, 3, 25);
    // The earlier tiers' lengths are taken off: 25 - 10 - 12 = 3. In the first tier nothing is
    // taken off, so 4 stays 4.
    EXPECT_EQ(mBoard->ConvertTimeToTierTime(25, 3), 3);
    EXPECT_EQ(mBoard->ConvertTimeToTierTime(4, 1), 4);
    EXPECT_EQ(mBoard->GetTierIndex(3), 2);
    // An unknown tier id answers index 0, the same as the first tier.
    EXPECT_EQ(mBoard->GetTierIndex(7), 0);
    // The tier's moves come from elsewhere than the bar, whose length for tier 2 is 12.
    EXPECT_EQ(mBoard->GetTierMoves(2, 3), 6);
    EXPECT_EQ(mBoard->GetRowsCount(), 6);
    EXPECT_EQ(mBoard->GetColumnsCount(), 6);
    // Times start at 0 and tiers at 1; values below that stop the program by an assertion.
    EXPECT_DEATH(mBoard->ConvertTimeToTierTime(-1, 1), "currentTime >= 0 && currentTier >= 1");
    EXPECT_DEATH(mBoard->ConvertTimeToTierTime(0, 0), "currentTime >= 0 && currentTier >= 1");

    // A single tier lasts the record's first-tier moves.
    ruleset()->GetMineParams()->miFirstTierMoves = 9;
    tiers({1}, {9}, 1, 0);
    EXPECT_EQ(mBoard->GetTierMoves(1, 1), 9);
}

TEST_F(MineBoardTest, MorpherDecision)
{
    // Tier 1 has 5 moves, tier 2 has 6 and tier 3 none, which gives the divisor T in the cases
    // below.
    ruleset()->GetMineParams()->maiTierMoves = {{5, 6, 0, 0}};
    struct Case
    {
        const char* name;
        std::vector<int> ids;
        int tier;
        int movesUsed;
        bool chosen;
        bool hasMorpher;
        std::vector<float> draws;
        bool answer;
        bool chosenAfter;
    };
    // Two steps are at work. At a tier's first move the tier is chosen or not; in a chosen tier,
    // move t gets a morpher if r <= (t + 1) / T. In the first case 5 used moves are t = 0 of tier
    // 2, and 0.1 is below 1/6. At t = 1 of 5 the limit is 0.4, so 0.39 passes and 0.41 does not.
    const Case cases[] = {
        {"last tier is chosen at its first move", {1, 2}, 2, 5, false, false, {0.1f}, true, true},
        {"another tier at its first move, r <= 0.3", {1, 2}, 1, 0, false, false, {0.3f, 0.1f}, true, true},
        {"another tier at its first move, r > 0.3", {1, 2}, 1, 0, false, false, {0.31f}, false, false},
        {"not at a first move: no choice", {1, 2}, 1, 2, false, false, {}, false, false},
        {"the tier's last move", {1, 2}, 1, 4, true, false, {}, true, true},
        {"earlier moves: r <= (t + 1) / T", {1, 2}, 1, 1, true, false, {0.39f}, true, true},
        {"earlier moves: r above", {1, 2}, 1, 1, true, false, {0.41f}, false, true},
        {"a morpher was placed", {1, 2}, 1, 4, true, true, {}, false, true},
        {"a tier without moves", {1, 2, 3}, 3, 11, true, false, {}, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tiers(c.ids, {5, 6, 0}, c.tier, c.movesUsed);
        // The flags are set again for each case, because `ShouldAddMorpher` itself writes
        // `mbMorpherTierChosen`.
        mBoard->mbMorpherRolled = true;
        mBoard->mbMorpherTierChosen = c.chosen;
        mBoard->mbHasMorphers = c.hasMorpher;
        ScriptedRand rand(ScriptedRand::valuesFor(c.draws));
        EXPECT_EQ(mBoard->ShouldAddMorpher(), c.answer);
        EXPECT_EQ(mBoard->mbMorpherTierChosen, c.chosenAfter);
        // The listed draws must be used up. The cases with an empty list are decided without
        // chance: the last move, a morpher already placed, or a tier without moves.
        EXPECT_EQ(rand.left(), 0u);
    }
    // The tier's last move would give a morpher for certain, but without the roll at the first
    // fill the answer stays no.
    mBoard->mbMorpherRolled = false;
    mBoard->mbMorpherTierChosen = true;
    mBoard->mbHasMorphers = false;
    tiers({1, 2}, {5, 6}, 1, 4);
    EXPECT_FALSE(mBoard->ShouldAddMorpher());
    mBoard->mbMorpherRolled = true;
    // A bar without tiers also answers no, whatever the flags say.
    tiers({}, {}, 1, 4);
    EXPECT_FALSE(mBoard->ShouldAddMorpher());
}

TEST_F(MineBoardTest, FirstFillHidesTheTutorialMorpherInARandomPiece)
{
    tiers({1}, {5}, 1, 0);
    ruleset()->GetMineParams()->miFirstTierMoves = 5;
    // The map and the chest must not be turned into a morpher, which leaves 34 of the 36 pieces.
    place(0, 0, BoardContent::kMap);
    place(0, 1, BoardContent::kChest);
    // An entry of another kind is already there; the new morpher's record still has to be stored
    // under its own kind.
    mBoard->mmMorphers[kMorpher + 1] = {99, 0, 0};
    // A roll equal to the chance counts as a success, as the scripted 0.5 shows.
    Config::GetInstance()->mfMineStartChance = 0.5f;
    ASSERT_TRUE(Profile::GetInstance()->ShouldSpawnTutorialMorpher);
    {
        // Roll, the tier's move draw (1 / 5), the target: 34 pieces, index 17 is (3, 1).
        ScriptedRand rand(ScriptedRand::valuesFor({0.5f, 0.2f, 0.5f}));
        // Candidates are counted column by column from the bottom. Column 0 has 4 left and columns
        // 1 and 2 have 12, so (3, 0) is index 16 and (3, 1) is 0.5 x 34 = 17.
        mBoard->FinishFirstFill();
        EXPECT_EQ(rand.left(), 0u);
    }
    EXPECT_TRUE(mBoard->mbMorpherRolled);
    // The tutorial's morpher is given once: the profile's flag is cleared with it.
    EXPECT_FALSE(Profile::GetInstance()->ShouldSpawnTutorialMorpher);
    Puzzle* morpher = mBoard->GetPuzzle(3, 1);
    EXPECT_EQ(morpher->GetPuzzleId(), kMorpher);
    EXPECT_EQ(mBoard->mvMorphers, (std::vector<Puzzle*>{morpher}));
    EXPECT_TRUE(mBoard->mbHasMorphers);
    ASSERT_EQ(mBoard->mmMorphers.count(kMorpher), 1u);
    // The tutorial's record is 2, although record 1 comes first in the same tier.
    EXPECT_EQ(mBoard->mmMorphers[kMorpher].miId, 2);
    EXPECT_EQ(mBoard->mmMorphers[kMorpher].miTimeOutPuzzleId, kSilver);

    // Without the tutorial, the record drawn among those the ruleset has; the first one stays.
    mBoard->mbHasMorphers = false;
    mBoard->mmMorphers.clear();
    mBoard->mmMorphers[kMorpher] = {77, 0, 0};
    {
        ScriptedRand rand(ScriptedRand::valuesFor({0.2f, 0.1f, 0.0f}));
        const MineralDefinition* record = mBoard->ChooseMorpherRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->miId, 1);
    }
    // Of the three records of tier 1, the one for piece 255 is dropped because the ruleset has no
    // such piece.
    EXPECT_EQ(mBoard->FilterMorphersByRuleset(Config::GetInstance()->GetMineralDefinitionsOf(1)).size(), 2u);

    // No chance: no roll at all.
    Config::GetInstance()->mfMineStartChance = 0.0f;
    ScriptedRand rand(ScriptedRand::valuesFor({0.0f}));
    mBoard->FinishFirstFill();
    EXPECT_FALSE(mBoard->mbMorpherRolled);
    // The value is still there, so a chance of 0 is decided before drawing. The mark left by the
    // earlier roll is cleared too.
    EXPECT_EQ(rand.left(), 1u);
}

TEST_F(MineBoardTest, ACollectedMorpherStaysAndANewOneComesInACollectedColumn)
{
    CollectionLog log;
    // Four of five moves are used, so this is the tier's last one and a morpher is due without a
    // chance draw.
    tiers({1}, {5}, 1, 4);
    ruleset()->GetMineParams()->miFirstTierMoves = 5;
    // Only the forced draw makes a morpher.
    def(kMorpher)->mafSeasonSpawnWeights = {0.0f, 0.0f, 0.0f, 0.0f};
    mBoard->GetPuzzleFactory()->NormalizeProbabilities();
    // Placed in column 4 while the other two pieces of the chain are in column 2, so the old
    // morpher and the new one cannot be mixed up in the count.
    Puzzle* morpher = place(4, 0, kMorpher);
    mBoard->mmMorphers[kMorpher] = {1, kIron, kSilver};
    mBoard->mbMorpherRolled = true;
    mBoard->mbMorpherTierChosen = true;
    Puzzle* a = mBoard->GetPuzzle(2, 0);
    Puzzle* b = mBoard->GetPuzzle(2, 1);
    std::vector<Puzzle*> chain{a, b, morpher};
    {
        ScriptedRand rand(ScriptedRand::valuesFor({0.0f}));
        mBoard->ActualCollection(chain, 1, true);
    }
    // The morpher is credited with the chain and yet keeps its cell; it is marked as triggered
    // instead of being removed.
    EXPECT_EQ(log.collected, chain);
    ASSERT_EQ(log.moves.size(), 1u);
    EXPECT_EQ(log.moves[0].mode, 2);
    EXPECT_EQ(mBoard->GetPuzzle(4, 0), morpher);
    EXPECT_TRUE(morpher->mbMorpherTriggered);
    // Two pieces fell into column 2 and one of them is the new morpher.
    EXPECT_EQ(mBoard->meState, 7);
    // Exactly one of the two new pieces may be a morpher, and no cell of the column may be left
    // empty.
    int morphers = 0;
    for (int row = 0; row < 6; ++row)
    {
        ASSERT_NE(mBoard->GetPuzzle(2, row), nullptr);
        morphers += mBoard->GetPuzzle(2, row)->GetPuzzleId() == kMorpher ? 1 : 0;
    }
    EXPECT_EQ(morphers, 1);
    EXPECT_TRUE(mBoard->GetPuzzleFactory()->mdSpawnedPuzzles.empty());
}

TEST_F(MineBoardTest, OresGlitterInADiagonalWave)
{
    Profile* profile = Profile::GetInstance();
    // With no ore unlocked there is nothing to choose from, and the method returns before it
    // draws.
    profile->UnlockedPuzzles.clear();
    {
        ScriptedRand rand(ScriptedRand::valuesFor({0.0f}));
        mBoard->GlitterRandomOre();
        EXPECT_EQ(rand.left(), 1u);
    }
    EXPECT_EQ(glittering(), 0);

    profile->UnlockPuzzle(kIron, true);
    {
        // The first draw decides whether there is a glitter at all: 0.51 is too high, while 0.5
        // further down still passes.
        ScriptedRand rand(ScriptedRand::valuesFor({0.51f}));
        mBoard->GlitterRandomOre();
    }
    EXPECT_EQ(glittering(), 0);
    // Silver is not unlocked, so this piece stays out and 35 of the 36 cells glitter.
    place(1, 1, kSilver);
    {
        ScriptedRand rand(ScriptedRand::valuesFor({0.5f, 0}));
        mBoard->GlitterRandomOre();
    }
    EXPECT_EQ(glittering(), 35);
    // Column x 0.3 + (rows - row) x 0.3: the top-left piece first, the bottom-right last.
    engine::Node* first = mBoard->GetPuzzle(0, 5)->getChildByTag(Puzzle::kTagGlitter);
    // The first piece waits 0 x 0.3 + (6 - 5) x 0.3 = 0.3 s and the last 5 x 0.3 + 6 x 0.3 = 3.3
    // s. The glitter nodes are attached at once and stay hidden until their delay is over.
    engine::Node* last = mBoard->GetPuzzle(5, 0)->getChildByTag(Puzzle::kTagGlitter);
    support::stepFrame(0.0f);
    runFor(0.28f);
    EXPECT_FALSE(first->isVisible());
    runFor(0.05f);
    EXPECT_TRUE(first->isVisible());
    // Brings the time to about 3.22 s, still short of the last piece's 3.3 s.
    runFor(3.2f - 0.33f);
    EXPECT_FALSE(last->isVisible());
}

TEST_F(MineBoardTest, TheGlitterComesEveryFourSeconds)
{
    Profile* profile = Profile::GetInstance();
    profile->UnlockedPuzzles.clear();
    profile->UnlockPuzzle(kIron, true);
    support::stepFrame(0.0f);
    runFor(3.9f);
    EXPECT_EQ(glittering(), 0);
    // Made after the quiet 3.9 s, so its two values are there for the glitter due at 4 s.
    ScriptedRand rand(ScriptedRand::valuesFor({0.1f, 0.0f}));
    runFor(0.2f);
    EXPECT_EQ(glittering(), 36);
}

TEST_F(MineBoardTest, NormalMapsAreLoadedForMineKindsAndDroppedWithTheBoard)
{
    // Other mine kinds name maps as well, but the list keeps just the one that could be loaded.
    EXPECT_EQ(mBoard->mvNormalMapTextures, (std::vector<std::string>{"mine_iron_n.png"}));
    EXPECT_TRUE(lavaCached());
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    EXPECT_NE(cache->getTextureForKey("mine_iron_n.png"), nullptr);
    mBoard->removeFromParent();
    mBoard = nullptr;
    // The textures are dropped when the board is destroyed, and that takes the drained pool as
    // well as the removal from the scene.
    support::drainAutoreleasePool();
    EXPECT_EQ(cache->getTextureForKey("mine_iron_n.png"), nullptr);
}

TEST_F(MineBoardTest, MapsAskedForAheadAreTheBoardsOwnAndAFileThatCannotBeReadHoldsNothingUp)
{
    // The fixture's board already holds the map. It has to be gone first, or the request would
    // find the texture in the cache.
    mBoard->removeFromParent();
    mBoard = nullptr;
    support::drainAutoreleasePool();
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    ASSERT_EQ(cache->getTextureForKey("mine_iron_n.png"), nullptr);
    // Every mine kind's map is named; only iron's is a picture, and one more is no picture at all.
    const std::vector<std::string> names = MineNormalMaps::NamesFor(*ruleset());
    ASSERT_NE(std::find(names.begin(), names.end(), "mine_iron_n.png"), names.end());
    const auto broken = std::find_if(names.begin(), names.end(), [](const std::string& name) { return name != "mine_iron_n.png"; });
    ASSERT_NE(broken, names.end());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // request reads it.
    std::ofstream(mContent->bundle().file(*broken)) << "not a picture";

    // The request answers a function to be polled. It says no until the loads have finished, and
    // `finishAsyncLoads` makes that happen here without waiting for frames.
    const std::function<bool()> ready = MineNormalMaps::Request(*ruleset());
    EXPECT_FALSE(ready());
    cache->finishAsyncLoads();
    // The unreadable file counts as finished too; otherwise whoever waits on the function would
    // wait for ever.
    EXPECT_TRUE(ready());
    engine::Texture2D* ahead = cache->getTextureForKey("mine_iron_n.png");
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(cache->getTextureForKey(*broken), nullptr);

    mBoard = dynamic_cast<MineBoard*>(Board::Create(mScene, 2, ruleset()));
    ASSERT_NE(mBoard, nullptr);
    mScene->addChild(mBoard);
    // The same texture object, so the board took over what was loaded ahead.
    EXPECT_EQ(cache->getTextureForKey("mine_iron_n.png"), ahead) << "the build decoded the map again";
    EXPECT_EQ(mBoard->mvNormalMapTextures, (std::vector<std::string>{"mine_iron_n.png"}));
    // Nothing left to decode: asked again, it is ready at once.
    EXPECT_TRUE(MineNormalMaps::Request(std::vector<std::string>{"mine_iron_n.png"})());
    mBoard->removeFromParent();
    mBoard = nullptr;
    support::drainAutoreleasePool();
    EXPECT_EQ(cache->getTextureForKey("mine_iron_n.png"), nullptr) << "the board lets the maps go with it";
}

TEST_F(MineBoardTest, PiecesFallWithoutBounceAndTheRefillAnswersItsTime)
{
    EXPECT_EQ(mBoard->FillBoard(), 0.0f);
    Puzzle* piece = mBoard->GetPuzzle(3, 3);
    // Two gaps under row 3, emptied by hand: the parent's hold goes first, then the cell's
    // reference, then the pointer in the grid.
    for (int row : {1, 2})
    {
        Puzzle*& cell = mBoard->mGrid[3][static_cast<std::size_t>(row)];
        cell->removeFromParent();
        cell->release();
        cell = nullptr;
    }
    mBoard->SpawnNewPuzzle(piece, 0.45f);
    EXPECT_EQ(mBoard->GetPuzzle(3, 1), piece);
    // The piece is in its new cell but is not marked as falling, unlike on the farm, where that
    // mark goes with the bounce.
    EXPECT_FALSE(piece->mbFalling);
    support::stepFrame(0.0f);
    runFor(0.45f);
    EXPECT_NEAR(piece->getPosition().y, mBoard->GetCellPosition(3, 1).y, 0.5f);
    EXPECT_FLOAT_EQ(piece->getScaleY(), 1.0f);

    for (int i = 0; i < 2; ++i)
    {
        Puzzle* made = Puzzle::create(def(kSilver));
        made->retain();
        mBoard->GetPuzzleFactory()->mdSpawnedPuzzles.push_back(made);
    }
    // Rows 2 and 3 are empty after the fall, so the pieces of rows 4 and 5 move down into them and
    // the two silver pieces take the top rows.
    EXPECT_FLOAT_EQ(mBoard->FillBoard(), 0.45f);
    EXPECT_EQ(mBoard->GetPuzzle(3, 4)->GetPuzzleId(), kSilver);
    EXPECT_EQ(mBoard->GetPuzzle(3, 5)->GetPuzzleId(), kSilver);
}

TEST_F(MineBoardTest, LightEventsKeepTheListsUpToDate)
{
    Puzzle* lava = place(2, 2, kLava);
    ASSERT_NE(lava->mpLight, nullptr);
    // (3, 3) is a diagonal neighbour of the lava and within its light; (5, 3) is three columns
    // away and outside it.
    Puzzle* lit = mBoard->GetPuzzle(3, 3);
    Puzzle* far = mBoard->GetPuzzle(5, 3);

    EXPECT_TRUE(handle(kMRWEventRecalculateLights));
    EXPECT_EQ(lit->mvLights, (std::vector<MineLight*>{lava->mpLight.get()}));
    EXPECT_TRUE(far->mvLights.empty());

    // 299: every frame for d + 0.1 s, then once more.
    EXPECT_TRUE(handle(kMRWEventUpdateLights, new MRWEventData<float>(0.2f)));
    support::stepFrame(0.0f);
    // Emptying the list is the probe: if the light is back after a frame, the board is still
    // updating; if it stays empty, the updating has ended.
    lit->ClearLights();
    runFor(1.0f / 60.0f);
    EXPECT_EQ(lit->mvLights.size(), 1u);
    runFor(0.35f);
    lit->ClearLights();
    runFor(0.1f);
    EXPECT_TRUE(lit->mvLights.empty());

    // A spawn keeps them up for 0.6 s.
    mBoard->AfterSpawnAtTopOfColumn();
    support::stepFrame(0.0f);
    // Just before the end of the 0.6 s: one more frame still brings the light back. After the 0.2
    // s below about 0.72 s have passed and it does not.
    runFor(0.5f);
    lit->ClearLights();
    runFor(1.0f / 60.0f);
    EXPECT_EQ(lit->mvLights.size(), 1u);
    runFor(0.2f);
    lit->ClearLights();
    runFor(0.1f);
    EXPECT_TRUE(lit->mvLights.empty());

    mBoard->UpdateGasColorizing(false);
    EXPECT_EQ(lit->mvLights.size(), 1u);
    // The lists hold plain pointers to lights, so a light that goes must be taken out of them. The
    // event is answered with false although the board has acted on it.
    EXPECT_FALSE(handle(kMRWEventLightDestroyed, new MRWEventData<MineLight*>(lava->mpLight.get())));
    EXPECT_TRUE(lit->mvLights.empty());

    // Registered, so a second registration is refused.
    for (int type : {kMRWEventRecalculateLights, kMRWEventUpdateLights, kMRWEventLightDestroyed})
        EXPECT_FALSE(registerForEvent(mBoard, type)) << type;
}

TEST_F(MineBoardTest, TheFirstFillLightsTheBoard)
{
    // No morpher roll and no morpher weight, so the fill is left to lava and ordinary pieces.
    Config::GetInstance()->mfMineStartChance = 0.0f;
    def(kMorpher)->mafSeasonSpawnWeights = {0.0f, 0.0f, 0.0f, 0.0f};
    def(kLava)->mafSeasonSpawnWeights = {1.0f, 1.0f, 1.0f, 1.0f};
    Config::GetInstance()->miVarData18 = 36; // the lava limit
    mBoard->GetPuzzleFactory()->NormalizeProbabilities();
    // A fixed seed makes the fill repeatable on one platform; the sequence differs between C
    // libraries, so the counts below are just required to be above zero.
    std::srand(7);
    mBoard->StartFillBoard();
    int lights = 0;
    int lit = 0;
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
        {
            const Puzzle* piece = mBoard->GetPuzzle(column, row);
            ASSERT_NE(piece, nullptr);
            lights += piece->mpLight != nullptr ? 1 : 0;
            // Pieces that give light themselves are left out: what counts is that the light
            // reaches others.
            lit += piece->mpLight == nullptr && !piece->mvLights.empty() ? 1 : 0;
        }
    // Without a lava piece the next check would say nothing about lighting, so the test stops here
    // in that case.
    ASSERT_GT(lights, 0);
    EXPECT_GT(lit, 0);
    EXPECT_FALSE(mBoard->mbMorpherRolled);
}

// The mine's chest lies next to its map, and the map's chain cannot reach the chest: the only
// chain a finger can start there is on the chest, which collects nothing.
TEST_F(MineBoardTest, AChainOnlyTheChestStartsIsNoMoveAndTheBoardIsBlocked)
{
    // Longer than the 36 cells allow, so iron cannot form a chain.
    def(kIron)->SetMinChainLength(1000);
    // As the game's content has them: a chest or a map asks for no length of its own.
    def(BoardContent::kChest)->SetMinChainLength(-1);
    def(BoardContent::kMap)->SetMinChainLength(-1);
    ChestDefinition treasure;
    treasure.miPieceGroupId = BoardContent::kWheatGroup;
    treasure.miChainThreshold = 2;
    // The board keeps a plain pointer to this local record, so it is taken back at the end of the
    // test, before the teardown.
    mBoard->mpMapTreasure = &treasure;
    Puzzle* chest = place(0, 0, BoardContent::kChest);
    Puzzle* map = place(0, 1, BoardContent::kMap);

    EXPECT_FALSE(mBoard->HasLegalMove());
    EXPECT_TRUE(mBoard->FindCandidateChains().empty());

    // Drawn anyway, from the chest over the map: cancelled, nothing taken.
    CollectionLog log;
    EventRecorder events({kMRWEventCollectCancelled, kMRWEventBoardBlocked, kMRWEventBoardBlockResolved});
    // The board's flag, the scene's flag and the touch switch are all turned on, so that the
    // touches below are not turned away before the chain is judged.
    mBoard->mbInputEnabled = true;
    mScene->SetBoardInputEnabled(true);
    mBoard->SetTouchEnabled(true);
    auto touchOn = [this](const Puzzle* piece) {
        const engine::Vec2 at = mBoard->convertToWorldSpace(mBoard->GetCellPosition(piece->miColumn, piece->miRow) +
                                                            engine::Vec2(0.0f, 50.0f));
        auto* touch = new engine::Touch();
        touch->autorelease();
        // Touch positions count from the top of the window while world positions count from the
        // bottom, hence the flip. The 50 units added above move the point up from the cell's
        // position into the piece.
        touch->setTouchInfo(0, at.x, engine::Director::getInstance()->getWinSize().height - at.y);
        return touch;
    };
    ASSERT_TRUE(mBoard->onTouchBegan(touchOn(chest), nullptr));
    mBoard->onTouchMoved(touchOn(map), nullptr);
    mBoard->onTouchEnded(touchOn(map), nullptr);
    // The drag is accepted as input and ends as a cancelled chain; both pieces are still in their
    // cells and none is credited.
    EXPECT_EQ(events.count(kMRWEventCollectCancelled), 1);
    EXPECT_TRUE(log.collected.empty());
    EXPECT_EQ(mBoard->GetPuzzle(0, 0), chest);
    EXPECT_EQ(mBoard->GetPuzzle(0, 1), map);

    // Out of moves, the board is blocked and takes its ordinary pieces, the chest and map kept.
    mBoard->ChangeState(17);
    runFor(1.1f);
    EXPECT_EQ(events.count(kMRWEventBoardBlocked), 1);
    // 36 cells less the chest and the map.
    EXPECT_EQ(log.collected.size(), 34u);
    EXPECT_EQ(std::count(log.collected.begin(), log.collected.end(), chest), 0);
    EXPECT_EQ(std::count(log.collected.begin(), log.collected.end(), map), 0);
    mBoard->mpMapTreasure = nullptr;
}

// Same setup with a lower device class: SetUp reads the override before the board is created, so
// the board is built without its light handling.
class WeakestMineBoardTest : public MineBoardTest
{
protected:
    int deviceClass() const override { return 2; }
};

TEST_F(WeakestMineBoardTest, NoLightEventIsRegisteredAndTheBoardHandlesThem)
{
    EXPECT_EQ(mBoard->miDeviceClass, 2);
    EXPECT_FALSE(lavaCached());
    for (int type : {kMRWEventRecalculateLights, kMRWEventUpdateLights, kMRWEventLightDestroyed})
    {
        // A registration that succeeds proves the board had not registered itself. It is undone at
        // once to leave the board as it was.
        EXPECT_TRUE(registerForEvent(mBoard, type)) << type;
        unregisterFromEvent(mBoard, type);
    }
    // Given the events directly, the board turns them down, and the request for 0.2 s of updating
    // starts no action on it.
    EXPECT_FALSE(handle(kMRWEventRecalculateLights));
    EXPECT_FALSE(handle(kMRWEventUpdateLights, new MRWEventData<float>(0.2f)));
    EXPECT_EQ(mBoard->getActionManager()->getNumberOfRunningActionsInTarget(mBoard), 0);
}

} // namespace
