/*
 * Checks PuzzleDefinition first as a bare object that knows little more than its id, then as the
 * loader fills it from rows of the pieces table. The table tests describe a row as a map from
 * column index to text, call load() and read the definitions, groups and lists back through
 * Config. Several then add the objects whose state changes an answer: the active piece of a group,
 * the Profile, or the event manager. The evolution line tests need the active pieces set after
 * each load, because a walk along a line goes through them.
 */
#include "PuzzleTableFixture.h"

#include "BoardScene/TimeFlowBar.h"
#include "Config/Config.h"
#include "Config/PuzzleConnectionRules.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "Progress/Profile.h"

#include "director/Director.h"
#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <climits>

#include <utility>
#include <vector>

using Ints = std::vector<int>;

namespace {

// SetID is used instead of writing miID, because it also fills the text form of the id. No
// configuration is involved, so the tests built on this see only what follows from the id and the
// fields they set.
std::unique_ptr<PuzzleDefinition> piece(int id)
{
    auto puzzle = std::make_unique<PuzzleDefinition>();
    puzzle->SetID(id);
    return puzzle;
}

// Message boxes shown since the last clear, as (title, message).
std::vector<std::pair<std::string, std::string>> boxes()
{
    // Keeps the order in which the boxes were shown, which the tests rely on when they compare or
    // index the list. It does not clear the record.
    std::vector<std::pair<std::string, std::string>> shown;
    for (const engine::MessageBoxRecord& record : engine::getShownMessageBoxes())
        shown.emplace_back(record.title, record.message);
    return shown;
}

} // namespace

// The ids sit on both sides of each range edge: 84 and 85 open the maps, 102 and 103 separate maps
// from chests, and 120 and 121 end the chests. 266 is a chest outside that range, while 248, the
// map id it is paired with, does not count as a map.
TEST(PuzzleDefinitionIdTest, FixedIdRangesAnswerTheirPredicates)
{
    struct Case
    {
        int id;
        bool chest, map, changer, turnObstacle;
        int chainKey, obstacleLink;
    };
    const Case cases[] = {
        {84, false, false, false, false, 84, 0},     {85, false, true, false, false, 85, 0},
        {102, false, true, false, false, 102, 0},    {103, true, false, false, false, 103, 0},
        {120, true, false, false, false, 120, 0},    {121, false, false, false, false, 121, 0},
        {266, true, false, false, false, 266, 0},    {248, false, false, false, false, 248, 0},
        {79, false, false, false, true, 79, 0},      {80, false, false, true, true, 80, 0},
        {263, false, false, false, true, 263, 106},  {246, false, false, true, true, 246, 93},
        {247, false, false, true, true, 1000, 0},    {251, false, false, true, true, -1000, 0},
        {253, false, false, true, true, -1000, 0},   {264, false, false, true, true, -1001, 0},
        {254, false, false, false, false, 254, 108}, {262, false, false, false, false, 262, 108},
        {34, false, false, true, true, 34, 0},       {37, false, false, false, false, 37, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        const auto p = piece(c.id);
        EXPECT_EQ(p->IsChest(), c.chest);
        EXPECT_EQ(p->IsMap(), c.map);
        EXPECT_EQ(p->IsChanger(), c.changer);
        EXPECT_EQ(p->IsTurnObstacle(), c.turnObstacle);
        // For most ids the key is the id itself. 251 and 253 share -1000, while 247 and 264 have
        // the special keys 1000 and -1001.
        EXPECT_EQ(p->GetChainKey(), c.chainKey);
        // A static lookup by id, where 0 means that nothing is linked.
        EXPECT_EQ(PuzzleDefinition::GetObstacleLinkedId(c.id), c.obstacleLink);
        EXPECT_EQ(p->AllowsActionParameter(14), c.id != 253);
        EXPECT_TRUE(p->AllowsActionParameter(13));
    }
    // The set holds just the range 103 to 120. Code that walks it does not meet 266, although
    // IsChest() is true for that id.
    const std::set<int>& chests = PuzzleDefinition::GetChestIDs();
    EXPECT_EQ(chests.size(), 18u);
    EXPECT_EQ(*chests.begin(), 103);
    EXPECT_EQ(*chests.rbegin(), 120);
    EXPECT_EQ(chests.count(266), 0u);
}

// A map and its chest lie 18 ids apart: 85 + 18 = 103 and 102 + 18 = 120. Chest 266 is the
// exception with map 248, and the pairing runs one way only, since asking 248 for its chest fails
// the IsMap() assertion.
TEST(PuzzleDefinitionIdTest, ChestsAndMapsPairAcrossEighteen)
{
    EXPECT_EQ(piece(85)->GetAssociatedChestID(), 103);
    EXPECT_EQ(piece(102)->GetAssociatedChestID(), 120);
    EXPECT_EQ(piece(103)->GetAssociatedMapID(), 85);
    EXPECT_EQ(piece(266)->GetAssociatedMapID(), 248);
    auto chest = piece(266);
    chest->miChestNumber = 7;
    // The chest number is padded to two digits, so 7 becomes "07".
    EXPECT_EQ(chest->GetOpenedChestPngName(), "chest_07_open.png");
    EXPECT_DEATH(piece(103)->GetAssociatedChestID(), "IsMap\\(\\)");
    EXPECT_DEATH(piece(248)->GetAssociatedChestID(), "IsMap\\(\\)");
    EXPECT_DEATH(piece(85)->GetAssociatedMapID(), "IsChest\\(\\)");
    EXPECT_DEATH(piece(85)->GetOpenedChestPngName(), "IsChest\\(\\)");
}

// Being of one family is not plain equality. 251 and 253 belong together, as do two maps, while
// 264 is related only to itself among these and the ordinary piece 1 not even to itself. A null
// piece gives false.
TEST(PuzzleDefinitionIdTest, FamiliesAndBaseKinds)
{
    const auto p251 = piece(251), p253 = piece(253), p85 = piece(85), p90 = piece(90), p264 = piece(264), p1 = piece(1);
    EXPECT_TRUE(p251->IsSameFamily(p253.get()));
    EXPECT_TRUE(p85->IsSameFamily(p90.get()));
    EXPECT_TRUE(p264->IsSameFamily(p264.get()));
    EXPECT_FALSE(p264->IsSameFamily(p251.get()));
    EXPECT_FALSE(p1->IsSameFamily(p1.get()));
    EXPECT_FALSE(p251->IsSameFamily(nullptr));

    // These are the edges of two group ranges: 100 gives piece 1 and 104 gives 5, then 110 gives 6
    // and 114 gives 10. The groups just outside, 99, 105, 109 and 115, give 0.
    const std::pair<int, int> bases[] = {{100, 1}, {104, 5}, {110, 6}, {114, 10}, {99, 0}, {105, 0}, {109, 0}, {115, 0}};
    for (const auto& base : bases)
        EXPECT_EQ(PuzzleGroup::GetBasePuzzleOfGroup(base.first), base.second) << base.first;
}

TEST(PuzzleDefinitionIdTest, IdTextHasThreeDigits)
{
    EXPECT_EQ(piece(7)->msIdText, "007");
    EXPECT_EQ(piece(42)->msIdText, "042");
    EXPECT_EQ(piece(266)->msIdText, "266");
}

// Both names are cut at the first dot, not the last. The alternative name drops everything after
// it, so "a.b.png" becomes "a_2.png"; the small name inserts "_small" there and keeps the rest.
// Without a dot the alternative still gains ".png" but the small name gets no extension. The
// alternative flag does not affect the small name.
TEST(PuzzleDefinitionIdTest, ImageNames)
{
    auto p = piece(2);
    p->msImageFileName = "a.b.png";
    EXPECT_EQ(p->GetImageName(), "a.b.png");
    EXPECT_EQ(p->GetSmallImageName(), "a_small.b.png");
    p->mbAlternativeImage = true;
    EXPECT_EQ(p->GetImageName(), "a_2.png");
    EXPECT_EQ(p->GetSmallImageName(), "a_small.b.png");
    p->msImageFileName = "ab";
    EXPECT_EQ(p->GetImageName(), "ab_2.png");
    EXPECT_EQ(p->GetSmallImageName(), "ab_small");
}

// Bits 1 and 4 exclude each other, and so do 2 and 8. Whichever comes first stays; the second is
// refused with a message box and the mask is unchanged. 1 and 8 come from different pairs, so they
// may stand together.
TEST(PuzzleDefinitionIdTest, PropertiesRefuseConflictingPairs)
{
    struct Case
    {
        Ints bits;
        int mask;
        const char* message;
    };
    const Case cases[] = {
        {{1, 4}, 1, "Puzzle with ID: 9 has both RatAttractor and RatRepeller properties set!"},
        {{4, 1}, 4, "Puzzle with ID: 9 has both RatAttractor and RatRepeller properties set!"},
        {{2, 8}, 2, "Puzzle with ID: 9 has both WolfAttractor and WolfRepeller properties set!"},
        {{1, 8, 256, 16}, 1 | 8 | 16 | 256, nullptr},
    };
    for (const Case& c : cases)
    {
        engine::clearShownMessageBoxes();
        auto p = piece(9);
        for (int bit : c.bits)
            p->AddProperty(bit);
        EXPECT_EQ(p->miPropertyMask, c.mask);
        if (c.message == nullptr)
            EXPECT_TRUE(boxes().empty());
        else
            EXPECT_EQ(boxes(), (std::vector<std::pair<std::string, std::string>>{{"Not Good", c.message}}));
    }
    auto p = piece(9);
    // Written straight into the field, past the conflict check of AddProperty. The flag list comes
    // back in ascending order, whatever order the bits were combined in.
    p->miPropertyMask = 256 | 16 | 1;
    EXPECT_EQ(p->GetFlagList(), (std::vector<std::int32_t>{1, 16, 256}));
    EXPECT_TRUE(p->HasFlag(16));
    EXPECT_FALSE(p->HasProperty(2));
}

// A chance of 0.3 gives 1 / 0.3 = 3.33 and so a count of 4, while 0.25 gives exactly 4. Zero and
// negative chances give 0 instead of being inverted. The chance itself is stored as passed in.
TEST(PuzzleDefinitionIdTest, DiscoveryCountIsTheCeilingOfTheInverseChance)
{
    // A chance too small for an int count is never reached: the count is the largest int.
    const std::pair<float, int> cases[] = {{0.25f, 4}, {0.3f, 4}, {1.0f, 1}, {0.0f, 0}, {-0.5f, 0}, {1e-20f, INT_MAX}};
    for (const auto& c : cases)
    {
        auto p = piece(1);
        p->SetDiscoveryChance(c.first);
        EXPECT_EQ(p->miDiscoveryCount, c.second) << c.first;
        EXPECT_FLOAT_EQ(p->mfDiscoveryChance, c.first);
    }
}

// The season picks one of the four weights, counted from 1. With no running bar, or a season
// outside 1 to 4 such as 7, the first weight is used. A negative weight counts as 0, so season 4
// gives 0 and not -4. The current weight is a stored value, hence the update after each change.
TEST(PuzzleDefinitionIdTest, SpawnWeightFollowsTheRunningSeason)
{
    auto p = piece(1);
    p->mafSeasonSpawnWeights = {1.0f, 2.0f, 3.0f, -4.0f};
    p->UpdateSpawnWeight();
    EXPECT_FLOAT_EQ(p->mfCurrentSpawnWeight, 1.0f);
    TimeFlowBar bar(3);
    bar.Start();
    p->UpdateSpawnWeight();
    EXPECT_FLOAT_EQ(p->mfCurrentSpawnWeight, 3.0f);
    bar.SetCurrentSeason(4);
    p->UpdateSpawnWeight();
    EXPECT_FLOAT_EQ(p->mfCurrentSpawnWeight, 0.0f);
    bar.SetCurrentSeason(7);
    p->UpdateSpawnWeight();
    EXPECT_FLOAT_EQ(p->mfCurrentSpawnWeight, 1.0f);
    bar.Stop();
    // Season 2 would give 2.0, but a stopped bar no longer has a say, so the first weight holds
    // again.
    bar.SetCurrentSeason(2);
    p->UpdateSpawnWeight();
    EXPECT_FLOAT_EQ(p->mfCurrentSpawnWeight, 1.0f);
}

TEST(PuzzleDefinitionIdTest, CollectSoundsPlayTheMainAndEveryExtraSound)
{
    // A shipped sound is copied into a temporary bundle under the name "tone", and all three sound
    // ids below use that one file.
    testsupport::TempDir bundle;
    const std::string tone = testsupport::readFile(std::string(KV2_SOURCE_DIR) + "/Resources/Sfx/collect_farm.aac");
    ASSERT_FALSE(tone.empty());
    bundle.write("Sfx/tone.aac", tone);
    // The old instance is dropped so that no bundle path set by an earlier test remains. The same
    // is done at the end, because the temporary directory goes away with this test.
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(bundle.path());
    auto p = piece(1);
    p->miMainCollectSound = 5;
    p->AddExtraSound(7);
    p->AddExtraSound(7);
    p->PlayCollectSounds(); // no sound manager: nothing happens

    engine::Director::createInstance();
    AudioManager::Create();
    AudioManager* audio = AudioManager::GetInstance();
    // Sound 8 is known to the audio manager but not to the piece, so it shows that only the
    // piece's own sounds are started.
    for (int sound : {5, 7, 8})
        audio->AddSound(sound, "tone", 100.0f);
    p->PlayCollectSounds();
    EXPECT_TRUE(audio->IsSoundPlaying(5));
    EXPECT_TRUE(audio->IsSoundPlaying(7));
    EXPECT_FALSE(audio->IsSoundPlaying(8));
    // These singletons outlive a test unless they are taken down, and sounds 5 and 7 are still
    // playing at this point.
    AudioManager::Destroy();
    MRWSimpleAudioEngine::end();
    MRWAudioPlayerIOS::PurgeSharedManager();
    engine::FileUtils::destroyInstance();
}

// --- the pieces table ---

TEST_F(PuzzleTableTest, ListColumnsAndTheirEdgeCases)
{
    // One load covers many list columns, with items separated by semicolons. In several of them -1
    // stands for no value and is skipped, but each column has its own reading of bad or incomplete
    // items, which the groups of checks below take in turn.
    Config* config = load({
        puzzleRow(1, 100, {{7, "5;-1;7"}, {8, "-1"}, {30, "1;100;1;200;0;5"}, {33, "-1"}, {43, "-1"}, {22, "0.25"}, {23, "-1"}}),
        puzzleRow(2, 100, {{7, "-1;4"}, {8, "sparks.plist;dust.plist"}, {33, "7;1;0"}, {43, "255;128;0"}, {22, "0.3"}}),
        puzzleRow(3, 100, {{34, "1;3"}, {43, "300;0;256"}, {9, "100;-1;101"}, {32, "-1;4;2"}}),
        puzzleRow(4, 100, {{34, "2;4"}, {35, "line_a;line_b"}}),
        puzzleRow(5, 100, {{34, "0;-1;x;5"}, {33, "7;1;0;8;2"}}),
    });
    const PuzzleDefinition* p1 = config->GetPuzzleDefinition(1);
    const PuzzleDefinition* p2 = config->GetPuzzleDefinition(2);
    const PuzzleDefinition* p3 = config->GetPuzzleDefinition(3);
    const PuzzleDefinition* p4 = config->GetPuzzleDefinition(4);
    const PuzzleDefinition* p5 = config->GetPuzzleDefinition(5);
    ASSERT_TRUE(p1 && p2 && p3 && p4 && p5);

    // The first item is the main sound and the others are extras. The main place is kept even when
    // it holds -1: "-1;4" leaves the main sound at 0 and 4 as an extra.
    EXPECT_EQ(p1->miMainCollectSound, 5);
    EXPECT_EQ(p1->mvExtraCollectSounds, (std::vector<std::int32_t>{7}));
    EXPECT_EQ(p2->miMainCollectSound, 0);
    EXPECT_EQ(p2->mvExtraCollectSounds, (std::vector<std::int32_t>{4}));

    EXPECT_TRUE(p1->mvParticleNames.empty());
    EXPECT_FALSE(p1->mbHasParticles);
    EXPECT_EQ(p2->mvParticleNames, (std::vector<std::string>{"sparks.plist", "dust.plist"}));
    EXPECT_TRUE(p2->mbHasParticles);

    // The column holds pairs of id and price. The first price of an id stays, so the later 200 for
    // id 1 is dropped with a warning box; the pair with id 0 is left out too.
    EXPECT_EQ(p1->mmPrices, (std::map<std::int32_t, std::int32_t>{{1, 100}}));

    EXPECT_TRUE(p1->mvUnlockActions.empty());
    // Items are read in threes: an action id and two parameters. "7;1;0;8;2" has one full triple,
    // and the rest, 8 and 2, makes no action.
    ASSERT_EQ(p2->mvUnlockActions.size(), 1u);
    EXPECT_EQ(p2->mvUnlockActions[0].miActionId, 7);
    EXPECT_FLOAT_EQ(p2->mvUnlockActions[0].mfParameter1, 1.0f);
    EXPECT_FLOAT_EQ(p2->mvUnlockActions[0].mfParameter2, 0.0f);
    ASSERT_EQ(p5->mvUnlockActions.size(), 1u); // the partial triple is dropped

    EXPECT_TRUE(p1->mTintColor == engine::Color3B(255, 255, 255));
    EXPECT_TRUE(p2->mTintColor == engine::Color3B(255, 128, 0));
    // Values outside 0 to 255 wrap around instead of being clamped: 300 - 256 = 44, and 256
    // becomes 0. A lone -1, as in row 1, leaves the tint white.
    EXPECT_TRUE(p3->mTintColor == engine::Color3B(44, 0, 0));

    EXPECT_EQ(p1->miDiscoveryCount, 4);
    EXPECT_EQ(p2->miDiscoveryCount, 4);
    EXPECT_EQ(p1->miDiscoveryTargetId, 0);

    // The column lists property numbers, not bits: number n sets bit 1 << (n - 1). "1;3" therefore
    // asks for bits 1 and 4, which conflict, and only 1 stays. In "0;-1;x;5" just the 5 counts and
    // gives 16.
    EXPECT_EQ(p3->miPropertyMask, 1);
    EXPECT_EQ(p4->miPropertyMask, 2);
    EXPECT_EQ(p5->miPropertyMask, 16);
    EXPECT_EQ(p3->mpConnectionRules->GetConnectableGroups(), (std::set<std::int32_t>{100, 101}));
    EXPECT_EQ(p3->mpConnectionRules->GetConnectablePuzzles(), (std::set<std::int32_t>{2, 4}));
    EXPECT_EQ(p4->mvDescriptionKeys, (std::vector<std::string>{"line_a", "line_b"}));

    const auto shown = boxes();
    // The boxes follow the row order: the double price of row 1, then the conflicts of rows 3 and
    // 4, then one box for row 5. Row 2 shows none.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], (std::pair<std::string, std::string>{"Warning", "Podwojnie podana cena"}));
    EXPECT_EQ(shown[1].first, "Not Good");
    EXPECT_NE(shown[1].second.find("ID: 3 has both RatAttractor"), std::string::npos);
    EXPECT_NE(shown[2].second.find("ID: 4 has both WolfAttractor"), std::string::npos);
    EXPECT_NE(shown[3].second.find("Puzzle with ID: 5"), std::string::npos);
}

TEST_F(PuzzleTableTest, BrokenStrictDataStopsTheLoad)
{
    // The expected texts are regular expressions, which is why the parentheses are escaped. List
    // columns are checked item by item, so "100;x" is reported as 'x', whereas a tint with the
    // wrong number of values is reported with its whole text.
    const std::pair<std::map<int, std::string>, const char*> cases[] = {
        {{{43, "255;128"}}, "Config/puzzle_def.csv row 1 column 43 holds 2 tint values, not 3 \\('255;128'\\)"},
        {{{14, "many"}}, "row 1 column 14 holds a strict integer \\('many'\\)"},
        {{{9, "100;x"}}, "row 1 column 9 holds a strict integer \\('x'\\)"},
        {{{33, "7;one;0"}}, "column 33 holds a strict decimal \\('one'\\)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.second);
        EXPECT_DEATH(load({puzzleRow(1, 100, c.first)}), c.second);
    }
}

// Fields whose columns lie beyond the end of the row keep the values a new definition has, and
// many of those are -1 rather than 0. Row "8,0" even lacks the group column and lands in group 0,
// which then exists as a real group. An id with no row has no group at all.
TEST_F(PuzzleTableTest, ShortRowKeepsTheDefaults)
{
    Config* config = load({"7,0,100", "8,0"});
    const PuzzleDefinition* p = config->GetPuzzleDefinition(7);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->miGroupId, 100);
    EXPECT_EQ(p->miNextGroupId, -1);
    EXPECT_EQ(p->miBonusType, 1);
    EXPECT_EQ(p->miMinChainLength, -1);
    EXPECT_EQ(p->miMinChainLengthPreResearch, 0);
    EXPECT_EQ(p->miPiecesPerResource, -1);
    EXPECT_EQ(p->miTier, -1);
    EXPECT_EQ(p->miChestNumber, -1);
    EXPECT_EQ(p->miUnlockKind, -1);
    EXPECT_FLOAT_EQ(p->mfUnreadFloat, 1.0f);
    EXPECT_TRUE(p->mTintColor == engine::Color3B(255, 255, 255));
    EXPECT_EQ(config->GetPuzzleGroupOfPuzzle(7), config->GetPuzzleGroup(100));
    EXPECT_EQ(config->GetPuzzleGroupOfPuzzle(8), config->GetPuzzleGroup(0));
    EXPECT_EQ(config->GetPuzzleGroupOfPuzzle(9), nullptr);
}

TEST_F(PuzzleTableTest, CooldownColumnNeverHoldsAKindBackForGood)
{
    // The negative key in row 3 gives a row that lacks column 46. This column is read leniently,
    // so "x" counts as 0 and does not stop the load as it would in a strict column.
    Config* config = load({puzzleRow(1, 100, {{46, "3"}}), puzzleRow(2, 100, {{46, "-2"}}), puzzleRow(3, 100, {{-46, ""}}),
                           puzzleRow(4, 100, {{46, "x"}})});
    EXPECT_EQ(config->GetPuzzleDefinition(1)->miCooldown, 3);
    EXPECT_EQ(config->GetPuzzleDefinition(2)->miCooldown, 0); // negative: 0, and the load goes on
    EXPECT_EQ(config->GetPuzzleDefinition(3)->miCooldown, 0); // a row without the column
    EXPECT_EQ(config->GetPuzzleDefinition(4)->miCooldown, 0);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(PuzzleTableTest, RepeatedIdLeavesNothingBehind)
{
    // The second row is built to leave traces in several places if it were taken: a new group 200,
    // a hidden kind through column 25 and an XML description. The repeated id has to be noticed
    // before any of these are registered.
    Config* config = load({puzzleRow(5, 100, {{4, "first"}}),
                           puzzleRow(5, 200, {{4, "second"}, {25, "1"}, {42, "1"}, {5, "wild.png"}})},
                          {{"Puzzles_xml/wild.xml", R"(<object name="w"><items><item image="a.png"/></items></object>)"}});
    EXPECT_EQ(config->GetPuzzleDefinition(5)->msNameKey, "first");
    EXPECT_EQ(config->GetPuzzleGroup(200), nullptr);
    EXPECT_TRUE(config->GetHiddenPuzzlesOfGroup(200).empty());
    EXPECT_EQ(config->GetPuzzleXmlDescription(5), nullptr);
    EXPECT_EQ(config->GetPuzzleGroup(100)->msPuzzlesInThisGroup, (std::set<int>{5}));
}

// Column 23 names the piece that a row helps to discover, and the link is stored on that target,
// with its sources in row order. A target missing from the table, like 99, shows a box but does
// not stop the load. Adding a known source again changes nothing.
TEST_F(PuzzleTableTest, DiscoveryTargetsCollectTheirSources)
{
    Config* config = load({puzzleRow(1, 100, {{23, "3"}}), puzzleRow(2, 100, {{23, "3"}}), puzzleRow(3, 100),
                           puzzleRow(4, 100, {{23, "99"}})});
    EXPECT_EQ(config->GetPuzzleDefinition(3)->mvDiscoverySources, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(boxes(), (std::vector<std::pair<std::string, std::string>>{{"Oops", "Error in puzzle relationship?"}}));
    PuzzleDefinition* target = config->GetPuzzleDefinition(3);
    target->AddDiscoverySource(1);
    EXPECT_EQ(target->mvDiscoverySources.size(), 2u);
}

// Column 25 marks a hidden kind and column 31 holds its display order. Pieces 2 and 4 share order
// 2, so the sort has to be stable to keep 2 before 4; piece 1 follows with 5. Piece 3 has the
// lowest order but is not hidden, so it is left out.
TEST_F(PuzzleTableTest, HiddenKindsAreSortedByDisplayOrderKeepingRowOrder)
{
    Config* config = load({puzzleRow(1, 100, {{25, "1"}, {31, "5"}}), puzzleRow(2, 100, {{25, "1"}, {31, "2"}}),
                           puzzleRow(3, 100, {{25, "0"}, {31, "1"}}), puzzleRow(4, 100, {{25, "1"}, {31, "2"}}),
                           puzzleRow(5, 101, {{25, "1"}})});
    Ints order;
    for (const PuzzleDefinition* p : config->GetHiddenPuzzlesOfGroup(100))
        order.push_back(p->miID);
    EXPECT_EQ(order, (Ints{2, 4, 1}));
    EXPECT_EQ(config->GetHiddenPuzzlesOfGroup(101).size(), 1u);
}

TEST_F(PuzzleTableTest, GroupAndClassListsAreInIdOrder)
{
    // The rows stand in the order 9, 2, 5, so a list that merely kept row order would give 9
    // before 5 in group 100.
    Config* config = load({puzzleRow(9, 100, {{3, "4"}}), puzzleRow(2, 101, {{3, "4"}}), puzzleRow(5, 100, {{3, "3"}})});
    Ints group, cls;
    for (const PuzzleDefinition* p : config->GetPuzzleDefinitionsOfGroup(100))
        group.push_back(p->miID);
    for (const PuzzleDefinition* p : config->GetPuzzleDefinitionsOfClass(4))
        cls.push_back(p->miID);
    EXPECT_EQ(group, (Ints{5, 9}));
    EXPECT_EQ(cls, (Ints{2, 9}));
    EXPECT_TRUE(PuzzleDefinition::ContainsPuzzleOfGroup(101, config->GetPuzzleDefinitions()));
    EXPECT_FALSE(PuzzleDefinition::ContainsPuzzleOfGroup(102, config->GetPuzzleDefinitions()));
}

TEST_F(PuzzleTableTest, SetActivePuzzleTellsTheBusOnce)
{
    Config* config = load({puzzleRow(1, 100), puzzleRow(21, 100), puzzleRow(3, 102)});
    std::vector<std::pair<int, int>> sent;
    // The listener writes into sent by reference, so sent is declared first and lives longer. The
    // event carries the group id, then the id of the newly active piece.
    MRWEventListenerFunctional listener([&sent](MRWEventListenerFunctional*, const MRWEvent& event) {
        const auto* data = static_cast<const ActionIntIntData*>(event.GetData());
        sent.emplace_back(data->miFirst, data->miSecond);
        return false;
    });
    registerForEvent(&listener, kMRWEventActivePuzzleInGroupChanged);

    PuzzleGroup* group = config->GetPuzzleGroup(100);
    EXPECT_EQ(config->GetActivePuzzleOfGroup(100), nullptr);
    group->SetActivePuzzle(21);
    // Setting the piece that is already active sends no second event.
    group->SetActivePuzzle(21);
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{100, 21}}));
    EXPECT_EQ(config->GetActivePuzzleOfGroup(100), config->GetPuzzleDefinition(21));
    // Piece 3 belongs to group 102. A group accepts only its own members as the active piece and
    // asserts otherwise.
    EXPECT_DEATH(group->SetActivePuzzle(3), "msPuzzlesInThisGroup.find\\(puzzleID\\) != msPuzzlesInThisGroup.end\\(\\)");
}

// The definition keeps the loaded numbers beside the ones that workers change. For a piece that
// needs research, the loaded 4, 3 and 5 hold until its research status is 2; after that, or with
// no profile at all, the changed values 4 + 2, 3 + 1 and 5 + 3 are returned. A piece without
// column 29 uses the changed values throughout.
TEST_F(PuzzleTableTest, ResearchDecidesWhichCopyOfTheValuesHolds)
{
    Config* config = load({puzzleRow(1, 100, {{10, "3"}, {12, "4"}, {14, "5"}, {29, "1"}}),
                           puzzleRow(2, 100, {{10, "3"}, {12, "4"}, {14, "5"}})});
    PuzzleDefinition* researchable = config->GetPuzzleDefinition(1);
    PuzzleDefinition* plain = config->GetPuzzleDefinition(2);
    for (PuzzleDefinition* p : {researchable, plain})
    {
        // What the workers change.
        p->miNextPieceCount += 2;
        p->AddMinChainModifier(1);
        p->miPiecesPerResource += 3;
    }
    using Values = std::vector<int>;
    auto values = [](const PuzzleDefinition* p) {
        return Values{p->GetResearchDependentValue1(), p->GetResearchDependentValue2(), p->GetResearchDependentValue3()};
    };
    EXPECT_EQ(values(researchable), (Values{6, 4, 8})); // no profile: the regular values
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    EXPECT_EQ(values(researchable), (Values{4, 3, 5}));
    EXPECT_TRUE(researchable->IsResearchPending());
    // Status 1 is an in-between state: the research no longer counts as pending, but the loaded
    // values still hold.
    profile->ResearchedPuzzles[1] = 1;
    EXPECT_EQ(values(researchable), (Values{4, 3, 5}));
    EXPECT_FALSE(researchable->IsResearchPending());
    profile->ResearchedPuzzles[1] = 2;
    EXPECT_EQ(values(researchable), (Values{6, 4, 8}));
    EXPECT_EQ(values(plain), (Values{6, 4, 8}));
    EXPECT_FALSE(plain->IsResearchPending());
}

TEST_F(PuzzleTableTest, ExperienceBonusRoundsUpAndVillagesComeFromTheProfile)
{
    Config* config = load({puzzleRow(1, 100, {{17, "10"}, {20, "5"}, {41, "3"}})});
    const PuzzleDefinition* p = config->GetPuzzleDefinition(1);
    // Without a profile there is no bonus and no village, and both questions can still be asked.
    EXPECT_EQ(p->GetExperienceWithBonus(), 5);
    EXPECT_FALSE(p->IsVillageAvailable());
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    profile->mfBonusExperience = 0.5f;
    EXPECT_EQ(p->GetExperienceWithBonus(), 8);       // 5 + ceil(2.5)
    EXPECT_EQ(p->GetChainExperienceWithBonus(), 15); // 10 + 5
    profile->mfBonusExperience = 0.1f;
    // 10 * 0.1 must come out as exactly 1 before it is rounded up. As a float, 0.1 is slightly
    // more than a tenth; the float product rounds to 1, but a product kept in double would be just
    // above 1, round up to 2 and give 12.
    EXPECT_EQ(p->GetChainExperienceWithBonus(), 11);
    EXPECT_FALSE(p->IsVillageAvailable());
    // 3 is the village that column 41 of the row names.
    profile->SetVillageStatus(3, 1);
    EXPECT_TRUE(p->IsVillageAvailable());
}

// A map takes the number of its chest, 18 ids further on: map 85 reads the 2 of chest 103. What a
// map's own row holds in column 21 is not used, so map 86 answers -1 and not 5.
TEST_F(PuzzleTableTest, MapsReadTheirChestsNumber)
{
    Config* config = load({puzzleRow(85, 85), puzzleRow(103, 103, {{21, "2"}}), puzzleRow(86, 86, {{21, "5"}})});
    EXPECT_EQ(config->GetPuzzleDefinition(85)->GetChestNumber(), 2);
    EXPECT_EQ(config->GetPuzzleDefinition(86)->GetChestNumber(), -1); // its chest 104 is missing
    EXPECT_EQ(config->GetPuzzleDefinition(103)->GetOpenedChestPngName(), "chest_02_open.png");
}

namespace {

// Line 28 -> 29 -> 30 through groups 129 and 130; 31 waits in group 130 without being active;
// 40 and 41 send each other round in a loop of next groups.
std::vector<std::string> lineRows()
{
    // Column 11 names the next group of a line. Piece 32 points to group 777, which no row
    // creates, and 45 stands alone as a target that the loop cannot reach.
    return {puzzleRow(28, 128, {{15, "1"}, {11, "129"}}), puzzleRow(29, 129, {{15, "2"}, {11, "130"}}),
            puzzleRow(30, 130, {{15, "3"}}),               puzzleRow(31, 130, {{15, "3"}}),
            puzzleRow(33, 130, {{15, "3"}}),               puzzleRow(32, 132, {{15, "1"}, {11, "777"}}),
            puzzleRow(40, 140, {{15, "1"}, {11, "141"}}), puzzleRow(41, 141, {{15, "1"}, {11, "140"}}),
            puzzleRow(45, 145, {{15, "9"}})};
}

// The active piece is kept in the group object, so this is needed after a load and before any walk
// of more than one piece. Group 128 is left out, because a walk starts at the piece itself and
// asks only the groups after it.
void activateLine(Config* config)
{
    config->GetPuzzleGroup(129)->SetActivePuzzle(29);
    config->GetPuzzleGroup(130)->SetActivePuzzle(30);
    config->GetPuzzleGroup(140)->SetActivePuzzle(40);
    config->GetPuzzleGroup(141)->SetActivePuzzle(41);
}

} // namespace

// From a piece the walk goes to the active piece of its next group, and so on, until it meets the
// wanted id or the line ends. 28 leads to 29 and then to 30, and a piece is in its own line. The
// walk goes forward only, so 29 does not find 28.
TEST_F(PuzzleTableTest, EvolutionLinesFollowTheActiveKinds)
{
    Config* config = load(lineRows());
    activateLine(config);
    const PuzzleDefinition* p28 = config->GetPuzzleDefinition(28);
    EXPECT_TRUE(p28->IsInLineOf(30));
    EXPECT_TRUE(p28->IsInLineOf(29));
    EXPECT_TRUE(p28->IsInLineOf(28));
    EXPECT_FALSE(p28->IsInLineOf(31));  // off the line
    EXPECT_FALSE(config->GetPuzzleDefinition(29)->IsInLineOf(28));
    EXPECT_FALSE(p28->IsInLineOf(999)); // not in the table
    EXPECT_FALSE(config->GetPuzzleDefinition(32)->IsInLineOf(30)); // next group missing
    EXPECT_FALSE(config->GetPuzzleDefinition(40)->IsInLineOf(45)); // a loop ends the walk

    // The same walk asked from the other end: it starts at piece 28 and looks for the piece that
    // is asked.
    EXPECT_TRUE(config->GetPuzzleDefinition(30)->IsInLineOfPuzzle28());
    EXPECT_FALSE(config->GetPuzzleDefinition(31)->IsInLineOfPuzzle28());
    // Making 33 active reroutes the line, so 28 now reaches 33 where it reached 30 before.
    config->GetPuzzleGroup(130)->SetActivePuzzle(33);
    EXPECT_TRUE(p28->IsInLineOf(33));
    EXPECT_FALSE(config->GetPuzzleDefinition(33)->IsInLineOfPuzzle28()); // 33 never counts
    EXPECT_FALSE(config->GetPuzzleDefinition(30)->IsInLineOfPuzzle23()); // no piece 23
}

TEST_F(PuzzleTableTest, LineStartsAreDroppedWithTheDynamicTables)
{
    Config* config = load(lineRows());
    activateLine(config);
    // Asking before the reload matters: if the start of the line is remembered from here, the
    // checks after the reload show whether it was dropped.
    EXPECT_TRUE(config->GetPuzzleDefinition(30)->IsInLineOfPuzzle28());
    // The reload frees the old piece 28; the new one starts a line that does not reach 30.
    mBundle.write("Config/puzzle_def.csv", table({puzzleRow(28, 128, {{15, "1"}}), puzzleRow(30, 130, {{15, "3"}})}));
    config->ClearDynamicConfigs();
    config->LoadDynamicConfigs();
    // The groups are new after the reload, so the active piece has to be set again. activateLine
    // does not fit here, because the new table has no groups 129, 140 and 141.
    config->GetPuzzleGroup(130)->SetActivePuzzle(30);
    EXPECT_FALSE(config->GetPuzzleDefinition(30)->IsInLineOfPuzzle28());
    EXPECT_TRUE(config->GetPuzzleDefinition(28)->IsInLineOfPuzzle28());
}
