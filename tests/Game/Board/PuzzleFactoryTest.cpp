/*
 * Checks how the piece factory picks kinds by weight, refuses kinds that are at a limit, and keeps
 * its queue of made pieces in order. A test fills the factory's table with chosen weights, scripts
 * the random draws, asks for pieces, then compares the returned ids with the ids left in
 * mdSpawnedPuzzles. The weights live on definitions shared with the test, so a change made by the
 * factory can be read back through def(). Board, Profile, Config and season bar state is arranged
 * before the draw that depends on it. Cases where the factory stops the program run as death
 * tests.
 */
#include "BoardStage.h"

#include "Board/PuzzleFactory.h"
#include "Board/PuzzleTutorialDefinition.h"
#include "BoardScene/TimeFlowBar.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"

#include "support/ScriptedRand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <vector>

namespace {

using Ids = std::vector<int>;
using support::ScriptedRand;

// The order of these ids matters, because the table is walked from the lowest id up and the
// scripted draws are chosen for that order. A chest's id is its map's id plus 18: map 85 goes with
// chest 103.
constexpr int kWheat = 1;
constexpr int kCarrot = 2;
constexpr int kMap = 85;
constexpr int kChest = 103;
constexpr int kPirate = 251;
constexpr int kBoss = 253;
constexpr int kMorpher = 254;
constexpr int kImmovable = 263;
constexpr int kLava = 264;

Ids idsOf(const std::vector<Puzzle*>& pieces)
{
    Ids ids;
    for (const Puzzle* piece : pieces)
        ids.push_back(piece->GetPuzzleId());
    return ids;
}

// Copies the queue's pointers into a vector, so that mdSpawnedPuzzles can be compared with an Ids
// list just like a returned batch.
Ids idsOf(const std::deque<Puzzle*>& pieces)
{
    return idsOf(std::vector<Puzzle*>(pieces.begin(), pieces.end()));
}

class PuzzleFactoryTest : public BoardContentStage
{
protected:
    // A factory whose table is exactly `weights` (piece id -> current weight).
    void useTable(PuzzleFactory& factory, const std::map<int, float>& weights)
    {
        // Clearing first makes the table exactly the given kinds, whatever Init or an earlier call
        // put there.
        factory.mmPuzzleDefinitions.clear();
        for (const auto& entry : weights)
        {
            PuzzleDefinition* definition = def(entry.first);
            // A fatal assertion in a helper leaves the helper and not the test, so after a failure
            // here the test goes on with a table that is partly filled.
            ASSERT_NE(definition, nullptr) << entry.first;
            // The weight is written to the shared definition and not to a copy. A second table
            // naming the same kind therefore overwrites the first weight, and tests can read later
            // changes through def().
            definition->mfCurrentSpawnWeight = entry.second;
            factory.mmPuzzleDefinitions[entry.first] = definition;
        }
    }
    // Makes a batch of weighted pieces from scripted draws. The list must hold exactly as many
    // draws as the factory takes, including those spent on refused kinds, since a value left over
    // fails the expectation.
    std::vector<Puzzle*> draw(PuzzleFactory& factory, int count, const std::vector<float>& draws)
    {
        ScriptedRand script(ScriptedRand::valuesFor(draws));
        std::vector<Puzzle*> made = factory.CreatePuzzles(count, 0, false);
        EXPECT_EQ(script.left(), 0u) << "draws taken";
        return made;
    }
};

TEST_F(PuzzleFactoryTest, WeightedDrawWalksTheTableInIdOrder)
{
    PuzzleFactory factory;
    useTable(factory, {{kWheat, 0.2f}, {kCarrot, 0.8f}});
    // The walk adds up weights until the sum reaches r. Wheat brings it to 0.2, which is enough
    // for r = 0.2 but not for 0.2001, so the second draw goes on to carrot.
    EXPECT_EQ(idsOf(draw(factory, 1, {0.2f})), Ids{kWheat}); // reaching r counts
    EXPECT_EQ(idsOf(draw(factory, 1, {0.2001f})), Ids{kCarrot});

    // An id without definition is walked past; the next one with a weight takes the draw.
    PuzzleDefinition ghost;
    ghost.miID = 50;
    ghost.mfCurrentSpawnWeight = 0.3f;
    useTable(factory, {{kWheat, 0.2f}, {kCarrot, 0.5f}});
    factory.mmPuzzleDefinitions[50] = &ghost;
    EXPECT_EQ(idsOf(draw(factory, 1, {0.3f})), Ids{kCarrot});

    // Sums that stay below r choose the last kind with a weight.
    useTable(factory, {{kWheat, 0.2f}, {kCarrot, 0.3f}, {kMap, 0.0f}});
    // The weights add up to 0.5, below r = 0.9, so the walk runs off the end. The map comes last
    // in id order but weighs 0, so the choice falls back to carrot.
    EXPECT_EQ(idsOf(draw(factory, 1, {0.9f})), Ids{kCarrot});
}

TEST_F(PuzzleFactoryTest, NoKindToDrawStops)
{
    PuzzleFactory factory;
    useTable(factory, {{kWheat, 0.0f}});
    ScriptedRand script({0});
    // The one kind in the table weighs 0, so there is no fallback kind either and the factory ends
    // the program with this message. The death test runs the call in a child process, which leaves
    // this process's factory as it was.
    EXPECT_DEATH(factory.CreatePuzzles(1, 0, false), "Didn't acquire PuzzleDefinition");
}

// Each case's kind and kind 2 weigh 0.5 each.
struct LimitCase
{
    // Shown by SCOPED_TRACE, so that a failure names the row it came from.
    const char* name;
    int boardMode;
    int kind;
    // Runs once the board is attached to the factory and before the table is set, so a row can
    // change the board, the queue or the Profile but not the weights.
    std::function<void(TestBoard&, PuzzleFactory&)> arrange;
    bool accepted;
};

TEST_F(PuzzleFactoryTest, LimitsRejectAKindAndRenormaliseTheRest)
{
    Config::GetInstance()->miVarData18 = 2;
    // The modes are 1 for the farm, 2 for the mine and 3 for the sea. The rows come in pairs
    // around a limit: one 264 on the board is accepted and two are refused, a cooldown of 2
    // refuses and 0 accepts. A queued boss blocks the ordinary pirate, because both count as
    // pirates.
    const std::vector<LimitCase> cases = {
        {"pirate on the board", 3, kPirate, [](TestBoard& b, PuzzleFactory&) { b.mvTurnObstacles.push_back(b.put(0, 0, kPirate)); }, false},
        {"no pirate", 3, kPirate, [](TestBoard&, PuzzleFactory&) {}, true},
        {"pirate queued", 3, kPirate, [](TestBoard&, PuzzleFactory& f) { f.AddPuzzleToPool(kBoss, false); }, false},
        {"boss beaten", 3, kBoss, [](TestBoard&, PuzzleFactory&) { Profile::GetInstance()->DefeatedPirateBoss = true; }, false},
        {"boss not beaten", 3, kBoss, [](TestBoard&, PuzzleFactory&) { Profile::GetInstance()->DefeatedPirateBoss = false; }, true},
        {"map on the board", 1, kMap, [](TestBoard& b, PuzzleFactory&) { b.mbMapPresent = true; }, false},
        {"map queued", 1, kMap, [](TestBoard&, PuzzleFactory& f) { f.AddPuzzleToPool(kMap, false); }, false},
        {"264 below its maximum", 2, kLava, [](TestBoard& b, PuzzleFactory&) { b.put(0, 0, kLava); }, true},
        {"264 at its maximum", 2, kLava, [](TestBoard& b, PuzzleFactory&) { b.put(0, 0, kLava), b.put(1, 0, kLava); }, false},
        {"264 board and queue", 2, kLava, [](TestBoard& b, PuzzleFactory& f) { b.put(0, 0, kLava), f.AddPuzzleToPool(kLava, false), f.AddPuzzleToPool(kLava, false); }, false},
        {"263 farm below rows x columns", 1, kImmovable, [](TestBoard& b, PuzzleFactory&) { b.put(0, 0, kImmovable), b.put(1, 0, kImmovable), b.put(0, 1, kImmovable); }, true},
        {"263 farm full with a background piece", 1, kImmovable,
         [](TestBoard& b, PuzzleFactory&) { b.put(0, 0, kImmovable), b.put(1, 0, kImmovable), b.put(0, 1, kImmovable);
             // The board is 2 x 2, so the farm's limit for 263 is 4. Three pieces in cells leave
             // room for one more; listing a background piece as well brings the count to 4 and
             // closes the kind.
             b.mvBackgroundPuzzles.push_back(b.GetPuzzle(0, 0)); }, false},
        {"263 elsewhere unlimited", 2, kImmovable,
         [](TestBoard& b, PuzzleFactory&) { b.put(0, 0, kImmovable), b.put(1, 0, kImmovable), b.put(0, 1, kImmovable), b.put(1, 1, kImmovable); }, true},
        {"cooling down", 1, kWheat, [](TestBoard& b, PuzzleFactory&) { b.mmPuzzleCooldownMap[kWheat] = 2; }, false},
        {"cooldown over", 1, kWheat, [](TestBoard& b, PuzzleFactory&) { b.mmPuzzleCooldownMap[kWheat] = 0; }, true},
    };
    for (const LimitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Board and factory are new for each row, so pieces and queues don't carry over. The
        // Profile flag does outlive a row, which is why "boss not beaten" sets it to false itself.
        TestBoard board(2, 2);
        board.meBoardMode = c.boardMode;
        PuzzleFactory factory;
        factory.miBoardMode = c.boardMode;
        factory.SetBoard(&board);
        c.arrange(board, factory);
        useTable(factory, {{c.kind, 0.5f}, {kCarrot, 0.5f}});
        // The kind takes the half of the draws on its side of kind 2 in id order.
        const float pickKind = c.kind < kCarrot ? 0.25f : 0.75f;
        if (c.accepted)
        {
            // Wheat, id 1, comes before carrot and owns the sums up to 0.5, so 0.25 picks it. The
            // other kinds come after carrot and own the upper half, so 0.75 picks them.
            EXPECT_EQ(idsOf(draw(factory, 1, {pickKind})), Ids{c.kind});
        }
        else
        {
            // Rejected, then its weight stays out for the rest of the call: every later draw,
            // whatever r, gives kind 2.
            EXPECT_EQ(idsOf(draw(factory, 3, {pickKind, pickKind, pickKind, pickKind})), (Ids{kCarrot, kCarrot, kCarrot}));
            EXPECT_FLOAT_EQ(def(c.kind)->mfCurrentSpawnWeight, 0.5f) << "the table's own weight is kept";
        }
    }
}

// Covers what a drawn map does besides joining the queue: it switches further maps off and brings
// a chest in a way that depends on the board mode.
TEST_F(PuzzleFactoryTest, MapDisablesMapsAndTakesItsChestIntoTheQueue)
{
    prepareRuleset();
    {
        // Farm: the oldest ordinary queued piece becomes the chest; a second map is refused.
        PuzzleFactory factory;
        factory.Init(1, ruleset());
        factory.AddPuzzleToPool(kMorpher, false);
        factory.AddPuzzleToPool(kWheat, true);
        factory.AddPuzzleToPool(kCarrot, false);
        useTable(factory, {{kWheat, 0.5f}, {kMap, 0.5f}});
        // Four draws for three pieces. The first 0.75 gives the map, the second lands on the map
        // again and is refused, and the last two give wheat, the one kind still open.
        EXPECT_EQ(idsOf(draw(factory, 3, {0.75f, 0.75f, 0.75f, 0.75f})), (Ids{kMap, kWheat, kWheat}));
        // The morpher and the long-chain wheat are passed over, so the queued carrot turns into
        // the chest and keeps its place in third position. The new pieces follow behind it.
        EXPECT_EQ(idsOf(factory.mdSpawnedPuzzles), (Ids{kMorpher, kWheat, kChest, kMap, kWheat, kWheat}));
        EXPECT_FALSE(factory.mbMapEnabled);
        // Switching maps off changes the live table too: the map drops to 0 and wheat takes over
        // the whole sum of 1.
        EXPECT_EQ(def(kMap)->mfCurrentSpawnWeight, 0.0f);
        float sum = 0.0f;
        for (const auto& entry : factory.mmPuzzleDefinitions)
            sum += entry.second->mfCurrentSpawnWeight;
        EXPECT_NEAR(sum, 1.0f, 1e-5f) << "renormalised without the map";
        EXPECT_TRUE(factory.mdSpawnedPuzzles.back()->mbLastPuzzle);
    }
    {
        // Mine, nothing to turn: a chest is appended and the call makes one piece fewer.
        PuzzleFactory factory;
        factory.Init(2, ruleset());
        useTable(factory, {{kWheat, 0.5f}, {kMap, 0.5f}});
        // One draw is enough for a count of two, because the appended chest takes the place of the
        // second piece. The returned list holds the map alone, while the queue holds both.
        EXPECT_EQ(idsOf(draw(factory, 2, {0.75f})), Ids{kMap});
        EXPECT_EQ(idsOf(factory.mdSpawnedPuzzles), (Ids{kMap, kChest}));
        // The end-of-batch mark goes to the chest, since it is last in the queue, although it
        // isn't in the returned list.
        EXPECT_TRUE(factory.mdSpawnedPuzzles.back()->mbLastPuzzle);
        EXPECT_FALSE(factory.mdSpawnedPuzzles.front()->mbLastPuzzle);
    }
    {
        // Sea: no chest at all.
        PuzzleFactory factory;
        factory.Init(3, ruleset());
        factory.AddPuzzleToPool(kCarrot, false);
        useTable(factory, {{kWheat, 0.5f}, {kMap, 0.5f}});
        // Without a chest the call makes both pieces it was asked for: 0.75 gives the map and 0.25
        // gives wheat. The carrot already queued isn't converted.
        EXPECT_EQ(idsOf(draw(factory, 2, {0.75f, 0.25f})), (Ids{kMap, kWheat}));
        EXPECT_EQ(idsOf(factory.mdSpawnedPuzzles), (Ids{kCarrot, kMap, kWheat}));
        EXPECT_FALSE(factory.mbMapEnabled);
    }
}

// A map whose chest the pack lacks: the mine's map row, on the farm, without the mine's chest.
class PuzzleFactoryWithoutChestTest : public PuzzleFactoryTest
{
protected:
    // Id 86 is a copy of the farm's map row. Its chest would be 86 + 18 = 104, an id the test
    // first asserts to be undefined.
    static constexpr int kMapWithoutChest = kMap + 1;
    std::vector<std::pair<int, int>> extraPieceCopies() const override { return {{kMap, kMapWithoutChest}}; }
};

TEST_F(PuzzleFactoryWithoutChestTest, AMapWhoseChestIsMissingComesAloneAndSaysSo)
{
    prepareRuleset();
    ASSERT_EQ(def(kMapWithoutChest + 18), nullptr);
    PuzzleFactory factory;
    factory.Init(1, ruleset());
    factory.AddPuzzleToPool(kCarrot, false);
    useTable(factory, {{kWheat, 0.5f}, {kMapWithoutChest, 0.5f}});
    // The missing chest costs no piece: the second draw still makes wheat and the queued carrot
    // stays a carrot. Maps are switched off all the same, and the log line appears exactly once.
    EXPECT_EQ(idsOf(draw(factory, 2, {0.75f, 0.25f})), (Ids{kMapWithoutChest, kWheat}));
    EXPECT_EQ(idsOf(factory.mdSpawnedPuzzles), (Ids{kCarrot, kMapWithoutChest, kWheat}));
    EXPECT_FALSE(factory.mbMapEnabled);
    EXPECT_EQ(std::count_if(logged().begin(), logged().end(),
                            [](const std::string& line) { return line.find("map 86 has no chest 104") != std::string::npos; }),
              1);
}

TEST_F(PuzzleFactoryTest, SpawningModes)
{
    prepareRuleset();
    PuzzleFactory factory;
    factory.Init(1, ruleset());

    // Mode 1 lasts for one batch. It fills the batch with the target kind without taking a draw,
    // then puts both mode and target back to 0.
    factory.SetSpawningMode(1, kCarrot);
    EXPECT_EQ(idsOf(draw(factory, 3, {})), (Ids{kCarrot, kCarrot, kCarrot}));
    EXPECT_EQ(factory.miSpawningMode, 0);
    EXPECT_EQ(factory.miTargetSpawning, 0);
    EXPECT_TRUE(factory.mdSpawnedPuzzles.back()->mbLastPuzzle);

    // Mode 2 also skips the draws but stays on after the batch, so it has to be switched off by
    // hand, as is done further down.
    factory.SetSpawningMode(2, kWheat);
    EXPECT_EQ(idsOf(draw(factory, 2, {})), (Ids{kWheat, kWheat}));
    EXPECT_EQ(factory.miSpawningMode, 2);

    // The forced path keeps the mode and marks no end of batch.
    const std::vector<Puzzle*> forced = factory.CreatePuzzles(2, kCarrot, true);
    // The kind passed in wins over mode 2, whose target is still wheat, so both pieces are
    // carrots.
    EXPECT_EQ(idsOf(forced), (Ids{kCarrot, kCarrot}));
    EXPECT_TRUE(forced[0]->mbResultOfLongChain && forced[1]->mbResultOfLongChain);
    EXPECT_FALSE(forced[1]->mbLastPuzzle);
    EXPECT_EQ(factory.miSpawningMode, 2);
    EXPECT_TRUE(factory.CreatePuzzles(0, kCarrot, false).empty());

    // A kind outside the table is drawn by weight.
    factory.SetSpawningMode(0, 0);
    useTable(factory, {{kWheat, 1.0f}});
    ScriptedRand script({0});
    const Puzzle* random = factory.CreatePuzzle(0, kChest, false);
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(random->GetPuzzleId(), kWheat);
    // A pair is a column and the number of pieces wanted for it. Counts of 0 and -1 both make
    // nothing; the next line asks for one piece in each of two columns and gets two.
    EXPECT_TRUE(factory.CreatePuzzlesForColumns({{0, 0}, {1, -1}}, 0, false).empty());
    EXPECT_EQ(factory.CreatePuzzlesForColumns({{0, 1}, {3, 1}}, kWheat, false).size(), 2u);
}

TEST_F(PuzzleFactoryTest, BadSpawningModesStop)
{
    prepareRuleset();
    PuzzleFactory factory;
    factory.Init(1, ruleset());
    // Three ways to stop: a mode that doesn't exist, a single-batch mode whose target is 0, and a
    // lasting mode whose target 16 isn't accepted. The deaths happen in child processes, so one
    // factory can serve all three.
    factory.SetSpawningMode(3, kWheat);
    EXPECT_DEATH(factory.CreatePuzzles(1, 0, false), "Spawning mode not supported");
    factory.SetSpawningMode(1, 0);
    EXPECT_DEATH(factory.CreatePuzzles(1, 0, false), "miTargetSpawning type not set");
    factory.SetSpawningMode(2, 16);
    EXPECT_DEATH(factory.CreatePuzzles(1, 0, false), "Puzzle type not supported");
}

TEST_F(PuzzleFactoryTest, QueuePopsByColumnThenTheFirstWithout)
{
    PuzzleFactory factory;
    Puzzle* first = factory.AddPuzzleToPool(kWheat, false);
    Puzzle* second = factory.AddPuzzleToPool(kCarrot, false);
    factory.AddPuzzleToPool(kWheat, false);
    second->miColumn = 3;
    // A piece tagged with the asked column goes out first, even from behind older ones. Column 5
    // has no tagged piece, so the oldest untagged piece is handed out instead.
    EXPECT_EQ(factory.PopSpawnedPuzzle(3), second);
    EXPECT_EQ(factory.PopSpawnedPuzzle(5), first);
    EXPECT_EQ(factory.mdSpawnedPuzzles.size(), 1u);
    // A popped piece comes with a reference that now belongs to the caller, so the test has to
    // release both.
    first->release();
    second->release();

    factory.mdSpawnedPuzzles.front()->miColumn = 2;
    // The last piece is reserved for column 2. It neither matches column 4 nor is free of a
    // column, so the pool counts as having nothing to pop even though it isn't empty.
    EXPECT_DEATH(factory.PopSpawnedPuzzle(4), "PuzzleFactory: no spawned puzzle left in pool to pop");
    PuzzleFactory empty;
    EXPECT_DEATH(empty.PopSpawnedPuzzle(0), "PuzzleFactory: no spawned puzzle left in pool to pop");
}

TEST_F(PuzzleFactoryTest, ATutorialDefinitionScriptsItsColumnsBeforeTheWeightedDraw)
{
    PuzzleFactory factory;
    // Carrot is in the table but weighs 0, so a weighted draw can't produce it. A carrot in the
    // result must come from the tutorial's columns.
    useTable(factory, {{kWheat, 1.0f}, {kCarrot, 0.0f}});
    auto* definition = new PuzzleTutorialDefinition();
    definition->mvColumns[2] = {kCarrot};
    definition->mvColumns[4] = {50}; // not in the board's table: drawn as usual
    factory.SetTutorialDefinition(definition);

    ScriptedRand script(ScriptedRand::valuesFor({0.5f, 0.5f, 0.5f}));
    const std::vector<Puzzle*> made = factory.CreatePuzzlesForColumns({{1, 1}, {2, 2}, {4, 1}}, 0, true);
    EXPECT_EQ(script.left(), 0u) << "three draws: column 1, column 2's second piece, column 4";
    // The scripted piece leads the batch although column 1 was asked for first. It is tagged with
    // its column, while the drawn pieces keep -1 and can go to whichever column asks.
    ASSERT_EQ(idsOf(made), (Ids{kCarrot, kWheat, kWheat, kWheat}));
    EXPECT_EQ(made[0]->miColumn, 2);
    EXPECT_TRUE(made[0]->mbResultOfLongChain);
    EXPECT_EQ(made[1]->miColumn, -1);

    Puzzle* scripted = factory.PopSpawnedPuzzle(2);
    EXPECT_EQ(scripted->GetPuzzleId(), kCarrot);
    scripted->release();
    // The one entry for column 2 has been used, and an empty column answers -1.
    EXPECT_EQ(definition->popPuzzle(2), -1);
    // Destroying the factory deletes the definition (the leak checker watches).
}

TEST_F(PuzzleFactoryTest, ShuffleIsAFisherYatesWalkThenTheMapGoesFirst)
{
    PuzzleFactory factory;
    Ids ids;
    for (int i = 0; i < 12; ++i)
        ids.push_back(i % 2 == 0 ? kWheat : kCarrot);
    ids.push_back(kImmovable);
    for (int id : ids)
        factory.AddPuzzleToPool(id, false);
    std::vector<Puzzle*> pieces(factory.mdSpawnedPuzzles.begin(), factory.mdSpawnedPuzzles.end());

    // The generator is copied before the shuffle, so running the copy predicts the factory's walk
    // without moving the factory's own generator.
    std::mt19937 reference = PuzzleFactory::GetShuffleGenerator();
    for (std::size_t i = 0; i < pieces.size(); ++i)
        std::swap(pieces[i], pieces[std::uniform_int_distribution<std::size_t>(i, pieces.size() - 1)(reference)]);
    factory.ShufflePool();
    // Pointers are compared and not ids, because with six wheats and six carrots a wrong swap of
    // two equal kinds would go unnoticed.
    EXPECT_EQ(std::vector<Puzzle*>(factory.mdSpawnedPuzzles.begin(), factory.mdSpawnedPuzzles.end()), pieces);

    // Whatever the walk does, a map ends in front of the first chest.
    PuzzleFactory treasure;
    for (int id : {kChest, kWheat, kMap, kCarrot})
        treasure.AddPuzzleToPool(id, false);
    // The chest starts in front of the map. A plain shuffle would put the map first about half the
    // time, so one round proves little, while twenty in a row by chance is about one in a million.
    for (int round = 0; round < 20; ++round)
    {
        treasure.ShufflePool();
        const Ids order = idsOf(treasure.mdSpawnedPuzzles);
        EXPECT_LT(std::find(order.begin(), order.end(), kMap), std::find(order.begin(), order.end(), kChest));
    }
}

TEST_F(PuzzleFactoryTest, ConvertSkipsMorphersMapsChestsAndLongChainPieces)
{
    PuzzleFactory factory;
    for (int id : {kMorpher, kMap, kChest})
        factory.AddPuzzleToPool(id, false);
    factory.AddPuzzleToPool(kWheat, true);
    // The queue holds a morpher, a map, a chest and a long-chain wheat. None of them may be
    // converted, so the call reports false.
    EXPECT_FALSE(factory.ConvertPooledPuzzle(kCarrot));
    factory.AddPuzzleToPool(kWheat, false);
    factory.AddPuzzleToPool(kWheat, false);
    EXPECT_TRUE(factory.ConvertPooledPuzzle(kCarrot));
    // One call converts one piece, the oldest that qualifies. That is the wheat at index 4; the
    // one behind it stays wheat.
    EXPECT_EQ(idsOf(factory.mdSpawnedPuzzles), (Ids{kMorpher, kMap, kChest, kWheat, kCarrot, kWheat}));
    EXPECT_EQ(factory.mdSpawnedPuzzles[4]->GetDefinition(), def(kCarrot));

    EXPECT_EQ(factory.CountPooledOfKind(def(kMap)), 1);
    // Two wheats are in the queue at this point, yet the count is 0 because wheat has no limit to
    // check.
    EXPECT_EQ(factory.CountPooledOfKind(def(kWheat)), 0) << "only limited kinds are counted";
    factory.AddPuzzleToPool(kBoss, false);
    EXPECT_EQ(factory.CountPooledOfKind(def(kPirate)), 1) << "all pirates count together";
}

TEST_F(PuzzleFactoryTest, NormalisationFollowsTheTier)
{
    prepareRuleset();
    PuzzleFactory factory;
    factory.Init(1, ruleset());
    EXPECT_EQ(factory.mmPuzzleDefinitions.count(245), 1u) << "the present of a long chain is always there";
    // Negative season weights must end up as 0 in the table and not reduce the sum.
    def(kImmovable)->mafSeasonSpawnWeights = {-2.0f, -2.0f, -2.0f, -2.0f};

    // Wheat weighs 1, 2, 3, 4 by tier and carrot 0.5: tiers outside 2..4 take the first weight.
    TimeFlowBar bar;
    // NormalizeProbabilities takes no argument, so the tier reaches it through the started bar.
    bar.Start();
    for (const auto& c : std::vector<std::pair<int, float>>{{1, 1.0f}, {2, 2.0f}, {3, 3.0f}, {4, 4.0f}, {5, 1.0f}, {0, 1.0f}})
    {
        SCOPED_TRACE(c.first);
        bar.SetCurrentSeason(c.first);
        factory.NormalizeProbabilities();
        float sum = 0.0f;
        for (const auto& entry : factory.mmPuzzleDefinitions)
            sum += entry.second->mfCurrentSpawnWeight;
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
        // Normalising divides both weights by the same sum, so their ratio survives: in tier 3 it
        // is 3 / 0.5 = 6, whatever the other kinds weigh.
        EXPECT_NEAR(def(kWheat)->mfCurrentSpawnWeight / def(kCarrot)->mfCurrentSpawnWeight, c.second / 0.5f, 1e-4f);
        EXPECT_EQ(def(kImmovable)->mfCurrentSpawnWeight, 0.0f);
    }
    bar.Stop();

    factory.SetMapEnabled(false, true);
    EXPECT_EQ(def(kMap)->mfCurrentSpawnWeight, 0.0f);
    float sum = 0.0f;
    for (const auto& entry : factory.mmPuzzleDefinitions)
        sum += entry.second->mfCurrentSpawnWeight;
    EXPECT_NEAR(sum, 1.0f, 1e-5f);

    for (const auto& entry : factory.mmPuzzleDefinitions)
        entry.second->mafSeasonSpawnWeights = {0.0f, 0.0f, 0.0f, 0.0f};
    // With all weights at 0 there is nothing to divide by. The factory logs this and returns,
    // unlike a draw from such a table, which stops the program.
    factory.NormalizeProbabilities();
    EXPECT_TRUE(hasLogged("PuzzleFactory::NormalizeProbabilities() sum == 0"));
}

TEST_F(PuzzleFactoryTest, SeasonChangeReweightsAndMapLossClearsTheChests)
{
    prepareRuleset();
    PuzzleFactory factory;
    factory.Init(1, ruleset());
    TimeFlowBar bar(1);
    bar.Start();
    factory.NormalizeProbabilities();
    // Taken in tier 1, before the season event, so that the rise in tier 4 can be measured against
    // it.
    const float first = def(kWheat)->mfCurrentSpawnWeight;
    bar.SetCurrentSeason(4);
    EXPECT_TRUE(sendEvent(new MRWEvent("season", kMRWEventSeasonChanged)));
    EXPECT_GT(def(kWheat)->mfCurrentSpawnWeight, first);
    bar.Stop();

    // Maps are switched off first, so the map-destroyed event below has something to switch back
    // on.
    factory.SetMapEnabled(false, true);
    const float weight = def(kWheat)->mfCurrentSpawnWeight;
    Puzzle* chest = factory.AddPuzzleToPool(kChest, false);
    // The test holds its own reference, so the chest survives leaving the queue and its count can
    // still be read.
    chest->retain();
    for (int id : {kWheat, kChest, kCarrot})
        factory.AddPuzzleToPool(id, false);
    const auto references = chest->getReferenceCount();
    sendEvent(new MRWEvent("map gone", kMRWEventMapDestroyed));
    // The event restores the flag and removes both chests, leaving the others in order. It doesn't
    // touch the weights, so the map still weighs 0 at this point.
    EXPECT_TRUE(factory.mbMapEnabled);
    EXPECT_EQ(idsOf(factory.mdSpawnedPuzzles), (Ids{kWheat, kCarrot}));
    EXPECT_EQ(chest->getReferenceCount(), references - 1) << "the queue's reference is released";
    chest->release();
    EXPECT_EQ(def(kWheat)->mfCurrentSpawnWeight, weight) << "no renormalisation";
    EXPECT_EQ(def(kMap)->mfCurrentSpawnWeight, 0.0f);
}

TEST_F(PuzzleFactoryTest, ASetOfKindsDrawsOnlyAmongThoseTheTableHolds)
{
    PuzzleFactory factory;
    useTable(factory, {{kWheat, 0.2f}, {kCarrot, 0.3f}, {kMorpher, 0.5f}});
    factory.SetSpawningMode(1, kMorpher);
    // Wheat and carrot weigh 0.4 and 0.6 among themselves; the unknown id is left out.
    {
        // The set holds 0.2 + 0.3 = 0.5 of the table, so wheat owns the draws up to 0.4. The
        // values 0.39 and 0.41 fall on either side of that edge.
        ScriptedRand script(ScriptedRand::valuesFor({0.39f, 0.41f}));
        const std::vector<Puzzle*> made = factory.CreatePuzzlesFromSet({kWheat, kCarrot, 9999}, 2, true);
        EXPECT_EQ(idsOf(made), (Ids{kWheat, kCarrot}));
        EXPECT_EQ(script.left(), 0u);
        ASSERT_EQ(made.size(), 2u);
        EXPECT_TRUE(made[0]->mbResultOfLongChain && made[1]->mbResultOfLongChain);
        EXPECT_TRUE(made[1]->mbLastPuzzle);
    }
    EXPECT_EQ(factory.miSpawningMode, 1) << "the tool's batch is still to come";
    EXPECT_EQ(idsOf(factory.mdSpawnedPuzzles), (Ids{kWheat, kCarrot}));

    // Kinds that weigh nothing this season are drawn alike.
    useTable(factory, {{kWheat, 0.0f}, {kCarrot, 0.0f}, {kMorpher, 1.0f}});
    {
        // With no weight to go by, the two kinds share the range equally, and 0.49 and 0.51 fall
        // on either side of the middle.
        ScriptedRand script(ScriptedRand::valuesFor({0.49f, 0.51f}));
        EXPECT_EQ(idsOf(factory.CreatePuzzlesFromSet({kWheat, kCarrot}, 2, false)), (Ids{kWheat, kCarrot}));
    }
    // Nothing of the set in the table: no draw, no piece.
    {
        ScriptedRand script({0});
        EXPECT_TRUE(factory.CreatePuzzlesFromSet({kChest, 9999}, 3, false).empty());
        EXPECT_EQ(script.left(), 1u);
    }
}

TEST_F(PuzzleFactoryTest, ASetOfKindsKeepsTheLimitsAndStopsWhenAllAreRuledOut)
{
    TestBoard board(2, 2);
    board.meBoardMode = 3;
    PuzzleFactory factory;
    factory.miBoardMode = 3;
    factory.SetBoard(&board);
    board.mvTurnObstacles.push_back(board.put(0, 0, kPirate));
    useTable(factory, {{kPirate, 0.5f}, {kCarrot, 0.5f}});
    {
        ScriptedRand script(ScriptedRand::valuesFor({0.25f, 0.25f}));
        EXPECT_EQ(idsOf(factory.CreatePuzzlesFromSet({kPirate, kCarrot}, 2, false)), (Ids{kCarrot, kCarrot}));
    }
    // Only the pirate: it may not come, so the call makes nothing rather than stopping the game.
    ScriptedRand script(ScriptedRand::valuesFor({0.25f}));
    // A draw from the whole table with no kind left stops the program; a draw from a set gives
    // back an empty list instead.
    EXPECT_TRUE(factory.CreatePuzzlesFromSet({kPirate}, 2, false).empty());
}

} // namespace
