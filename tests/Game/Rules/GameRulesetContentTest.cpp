/*
 * Checks GameRuleset against a small set of test content: how a ruleset gets its tables, writes
 * them into Config, answers queries about tools, prices and pirates, and changes under RunAction.
 * Most tests take content from the fixture, build a ruleset on the village's records, act on it
 * and read back the records, the definitions in Config or the posted events. Message boxes are
 * collected rather than awaited, so a refused action is judged by its texts. Config, Profile and
 * the box list are shared by the rulesets within a test, so tests clear boxes or set start values
 * where earlier steps would show through.
 */
#include "support/board/BoardContentFixture.h"

#include "App/ProfileWiring.h"
#include "Config/CaravanDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleConnectionRules.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/RoyalQuestDefinition.h"
#include "Config/TreasureDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::BoardContent;
using Ids = std::vector<int>;

// Finds a record by a linear walk and returns it for writing even from a const table, because the
// table holds pointers and constness stops at the pointer. A missing id marks the test as failed
// but lets it run on with the first record, so the table must hold at least one.
PuzzleInfo& record(const PuzzleInfoTable& table, int puzzleId)
{
    for (const auto& info : table)
        if (info->miPuzzleId == puzzleId)
            return *info;
    ADD_FAILURE() << "no record of " << puzzleId;
    return *table.front();
}

// Keeps the order of GetAvailableTools, so comparing the result with a literal list checks the
// sorting as well as the membership.
std::vector<int> toolIds(const GameRuleset& rules)
{
    std::vector<int> ids;
    for (const EntityDefinition* tool : rules.GetAvailableTools())
        ids.push_back(tool->miId);
    return ids;
}

class GameRulesetContentTest : public testsupport::BoardContentTest
{
protected:
    void SetUp() override
    {
        BoardContentTest::SetUp();
        ProfileWiring::Connect();
    }

    Config* config() const { return mContent->config(); }
    VillageDefinition* village() const { return mContent->village(); }

    // A village ruleset of its own on the village's records, filled the way owners fill it.
    std::unique_ptr<GameRuleset> villageRules() const
    {
        // LoadPuzzleSets gives this ruleset its own copies of the puzzle records, so a test may
        // change them without touching Config or another ruleset. ResetGroupEntriesFromConfig
        // comes with it to supply the treasure values that action 79 raises.
        auto rules = std::make_unique<GameRuleset>(village(), 1);
        rules->mpFarmParams = village()->GetFarmParameters();
        rules->mpMineParams = village()->GetMineParameters();
        rules->mpSeaParams = village()->GetSeaParameters();
        rules->LoadPuzzleSets(BoardContent::kFarmSet, BoardContent::kMineSet, BoardContent::kSeaSet);
        rules->ResetGroupEntriesFromConfig();
        return rules;
    }

    // Returns only the texts, in the order the boxes were shown. Boxes pile up until
    // clearShownMessageBoxes, so a test that cares about one call has to clear them before it.
    static std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const auto& box : engine::getShownMessageBoxes())
            texts.push_back(box.message);
        return texts;
    }
};

// Owners.

TEST(GameRulesetOwners, EachOwnerSetsTheSwitchesOfItsKind)
{
    // Entries in files supply table text by path. These two define the quest with id 10 and the
    // caravan with id 1 that the rows below look up, so the ids must stay in step.
    BoardContent::Options options;
    options.files["Config/social_quests.csv"] = "id,set\r\n10,100,7,0,0,3,3,5;6,0,0,0,0,0,0,0,0,0,2,3,8,1,0,0\r\n";
    options.files["Config/caravan.csv"] = "id,mode\r\n1,2,2,x,0,0,0,0,0,6,5,5,0,0\r\n";
    const BoardContent content(options);
    // With no owner to set anything, this ruleset shows the constructor's defaults: every listed
    // switch is off except resources to village, and the kind is whatever was passed in.
    const GameRuleset constructed(nullptr, 3);

    struct Row
    {
        const char* owner;
        const GameRuleset* rules;
        // all next unlocked, experience, gas, all entities, resources to village, research, ship moves
        std::array<bool, 7> switches;
        int kind;
    };
    // The bare ruleset and the caravan's are both kind 3 and still differ in four switches, so the
    // switches come from the owner and cannot be derived from the kind.
    const Row rows[] = {
        {"constructor", &constructed, {{false, false, false, false, true, false, false}}, 3},
        {"village", content.village()->GetGameRuleset(), {{false, true, false, false, true, true, true}}, 1},
        {"royal quest", content.config()->GetRoyalQuestDefinition(10)->mpRuleset.get(),
         {{true, false, false, true, false, false, false}}, 4},
        {"caravan", content.config()->GetCaravanDefinition(1)->mpRuleset.get(),
         {{true, false, false, true, false, true, false}}, 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.owner);
        const GameRuleset& r = *row.rules;
        // The getters must stand in the order given at Row::switches. Comparing the whole array
        // makes a failure print all seven flags together.
        const std::array<bool, 7> actual = {{r.mbAllNextPuzzlesUnlocked, r.IsExperienceEnabled(), r.IsActiveGasAllowed(),
                                             r.AreAllEntitiesAvailable(), r.AreResourcesToVillage(), r.IsResearchEnabled(),
                                             r.HasSeaShipMovesRule()}};
        EXPECT_EQ(actual, row.switches);
        EXPECT_EQ(r.GetKind(), row.kind);
        EXPECT_EQ(r.miForcedNextPirateId, 0);
    }
    // Quests and caravans own the one record of their board.
    const GameRuleset& quest = *content.config()->GetRoyalQuestDefinition(10)->mpRuleset;
    EXPECT_TRUE(quest.GetFarmParams() == nullptr && quest.GetMineParams() == nullptr);
    EXPECT_EQ(quest.GetSeaPuzzleInfos().size(), 3u);
    EXPECT_EQ(content.config()->GetCaravanDefinition(1)->mpRuleset->GetMinePuzzleInfos().size(), 4u);
}

// Tables.

TEST_F(GameRulesetContentTest, LoadPuzzleSetsTakesFreshCopiesAndTreasuresTheirBaseValues)
{
    GameRuleset rules(nullptr, 4);
    rules.LoadPuzzleSets(BoardContent::kFarmSet, BoardContent::kMineSet, BoardContent::kSeaSet);
    EXPECT_EQ(rules.GetFarmPuzzleInfos().size(), 7u);
    const PuzzleInfo& wheat = record(rules.GetFarmPuzzleInfos(), BoardContent::kWheat);
    // The four weights differ from one another, so a column read into the wrong place would show.
    EXPECT_EQ(wheat.mfWeights, (std::array<float, 4>{{1, 2, 3, 4}}));
    EXPECT_EQ(wheat.miMinGroup, 3);
    EXPECT_EQ(wheat.miCoinsValue, 2);
    EXPECT_EQ(wheat.mConnectionPuzzles, (std::set<std::int32_t>{BoardContent::kWild}));
    EXPECT_TRUE(wheat.mbActiveInGroup);
    EXPECT_FALSE(record(rules.GetFarmPuzzleInfos(), BoardContent::kWheat2).mbActiveInGroup);
    EXPECT_FLOAT_EQ(record(rules.GetMinePuzzleInfos(), BoardContent::kIron).mfJumpProbability, 0.25f);
    EXPECT_EQ(record(rules.GetFarmPuzzleInfos(), BoardContent::kCarrot).miCollectForFree, 1);

    // A change to the copies reaches neither the configuration nor the next load.
    record(rules.mFarmPuzzleInfos, BoardContent::kWheat).mfWeights[0] = 50.0f;
    // Neither 99 nor 0 yields a set, and the mine and sea tables filled by the first load come
    // back empty. Loading therefore replaces a table even when there is nothing to put in it,
    // instead of keeping the old records.
    rules.LoadPuzzleSets(BoardContent::kFarmSet, 99, 0);
    EXPECT_FLOAT_EQ(record(rules.GetFarmPuzzleInfos(), BoardContent::kWheat).mfWeights[0], 1.0f);
    EXPECT_TRUE(rules.GetMinePuzzleInfos().empty());
    EXPECT_TRUE(rules.GetSeaPuzzleInfos().empty());

    // The second reset must leave the base values as they are: if it added to them, coins would
    // read 2.0 and experience 1.0. Collecting into a map keyed by treasure id keeps the check
    // independent of the list's order.
    rules.ResetGroupEntriesFromConfig();
    rules.ResetGroupEntriesFromConfig();
    std::map<int, float> values;
    for (const auto& value : rules.GetTreasureValues())
        values[value->miTreasureId] = value->mfValue;
    EXPECT_EQ(values, (std::map<int, float>{{BoardContent::kCoinsTreasure, 1.0f}, {BoardContent::kExperienceTreasure, 0.5f}}));
}

TEST_F(GameRulesetContentTest, ApplyToConfigResetsEveryKindThenWritesTheTables)
{
    GameRuleset rules(nullptr, 1);
    rules.LoadPuzzleSets(BoardContent::kFarmSet, BoardContent::kMineSet, 0);
    // This ruleset loads no sea set, so no record of its own writes to this piece. Whatever is put
    // into the definition here can only disappear through the reset that ApplyToConfig performs on
    // every kind of piece before writing.
    PuzzleDefinition* seaPiece = config()->GetPuzzleDefinition(BoardContent::kSeaLine23);
    seaPiece->mafSeasonSpawnWeights = {{3, 3, 3, 3}};
    seaPiece->mfCurrentSpawnWeight = 3.0f;
    seaPiece->CopyConnectablePuzzles({BoardContent::kWheat});
    seaPiece->CopyConnectableGroups({BoardContent::kMineGroup});

    PuzzleInfo& iron = record(rules.mMinePuzzleInfos, BoardContent::kIron);
    iron.mfWeights = {{0.5f, 0.6f, 0.7f, 0.8f}};
    iron.miMinGroup = 4;
    iron.miCollectForFree = 2;
    iron.miCoinsValue = 5;
    iron.mConnectionGroups = {BoardContent::kSeaGroup23};
    // A second record of the wheat, applied last: its values win, its connections add up.
    auto second = std::make_unique<PuzzleInfo>(record(rules.GetFarmPuzzleInfos(), BoardContent::kWheat));
    second->mfWeights = {{9, 9, 9, 9}};
    // Replacing the copied connections leaves the wild piece in the first wheat record alone.
    // Finding both carrot and wild in the definition later proves that the connections are merged,
    // while the weights of 9 prove that plain values are overwritten.
    second->mConnectionPuzzles = {BoardContent::kCarrot};
    rules.mFarmPuzzleInfos.push_back(std::move(second));

    TreasureDefinition* coins = config()->GetTreasureDefinition(BoardContent::kCoinsTreasure);
    TreasureDefinition* experience = config()->GetTreasureDefinition(BoardContent::kExperienceTreasure);
    // Seven matches neither base value, so reading 1.0 and 0.5 afterwards proves that
    // ApplyToConfig wrote both counts, even though ResetGroupEntriesFromConfig has not yet been
    // called on this ruleset.
    coins->mfCount = experience->mfCount = 7.0f;
    rules.ApplyToConfig();
    EXPECT_FLOAT_EQ(coins->mfCount, 1.0f);
    EXPECT_FLOAT_EQ(experience->mfCount, 0.5f);

    EXPECT_EQ(seaPiece->mafSeasonSpawnWeights, (std::array<float, 4>{}));
    EXPECT_FLOAT_EQ(seaPiece->mfCurrentSpawnWeight, 0.0f);
    EXPECT_TRUE(seaPiece->mpConnectionRules->GetConnectablePuzzles().empty());
    EXPECT_TRUE(seaPiece->mpConnectionRules->GetConnectableGroups().empty());

    const PuzzleDefinition* ironDef = config()->GetPuzzleDefinition(BoardContent::kIron);
    EXPECT_EQ(ironDef->mafSeasonSpawnWeights, (std::array<float, 4>{{0.5f, 0.6f, 0.7f, 0.8f}}));
    // Record and definition use different names for the same value: miMinGroup arrives as
    // miMinChainLength, mfJumpProbability as mfChancePerMove, miCollectForFree as miBoardValue and
    // miCoinsValue as miGoldPerPiece. The 0.25 was not changed above and comes straight from the
    // loaded record.
    EXPECT_EQ(ironDef->miMinChainLength, 4);
    EXPECT_FLOAT_EQ(ironDef->mfChancePerMove, 0.25f);
    EXPECT_EQ(ironDef->miBoardValue, 2);
    EXPECT_EQ(ironDef->miGoldPerPiece, 5);
    EXPECT_EQ(ironDef->mpConnectionRules->GetConnectableGroups(), (std::set<std::int32_t>{BoardContent::kSeaGroup23}));

    const PuzzleDefinition* wheatDef = config()->GetPuzzleDefinition(BoardContent::kWheat);
    EXPECT_EQ(wheatDef->mafSeasonSpawnWeights, (std::array<float, 4>{{9, 9, 9, 9}}));
    EXPECT_EQ(wheatDef->mpConnectionRules->GetConnectablePuzzles(),
              (std::set<std::int32_t>{BoardContent::kCarrot, BoardContent::kWild}));

    // The records' treasure values win over the base values.
    rules.ResetGroupEntriesFromConfig();
    // Action 79 adds to the ruleset's value, not to Config: coins go from 1.0 to 1.5 in the
    // ruleset, and the definition shows it only after the next ApplyToConfig. Experience stays at
    // its base.
    EXPECT_TRUE(rules.RunAction(79, BoardContent::kCoinsTreasure, 0.5f));
    rules.ApplyToConfig();
    EXPECT_FLOAT_EQ(coins->mfCount, 1.5f);
    EXPECT_FLOAT_EQ(experience->mfCount, 0.5f);
}

TEST_F(GameRulesetContentTest, ActivatedGroupsKeyThePiecesOfAMode)
{
    std::vector<std::pair<int, int>> sent;
    // The static_cast relies on the event type registered below always carrying ActionIntIntData;
    // listening for another type with this lambda would misread the data. The pair is the group
    // id, then the id of its new active piece.
    MRWEventListenerFunctional listener([&sent](MRWEventListenerFunctional*, const MRWEvent& event) {
        const auto* data = static_cast<const ActionIntIntData*>(event.GetData());
        sent.emplace_back(data->miFirst, data->miSecond);
        return false;
    });
    registerForEvent(&listener, kMRWEventActivePuzzleInGroupChanged);
    auto rules = villageRules();
    EXPECT_TRUE(rules->GetPuzzleDefinitionsForMode(1).empty()); // no group has an active piece yet

    rules->ActivatePuzzleGroups();
    // Twelve matches the pieces the three modes list below, 6 + 3 + 3. The repeated call must add
    // nothing, because an event is sent only when a group's active piece really changes.
    EXPECT_EQ(sent.size(), 12u);
    EXPECT_EQ(config()->GetActivePuzzleOfGroup(BoardContent::kWheatGroup)->miID, BoardContent::kWheat);
    rules->ActivatePuzzleGroups();
    EXPECT_EQ(sent.size(), 12u);

    // Both flags are switched so that the wheat group still has exactly one active piece. Just
    // this group changes, hence a single event after the clear.
    record(rules->mFarmPuzzleInfos, BoardContent::kWheat).mbActiveInGroup = false;
    record(rules->mFarmPuzzleInfos, BoardContent::kWheat2).mbActiveInGroup = true;
    sent.clear();
    rules->ActivatePuzzleGroups();
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{BoardContent::kWheatGroup, BoardContent::kWheat2}}));

    std::map<int, PuzzleDefinition*> farm = rules->GetPuzzleDefinitionsForMode(1);
    Ids keys;
    for (const auto& entry : farm)
    {
        keys.push_back(entry.first);
        EXPECT_EQ(entry.second->miID, entry.first);
    }
    // The farm table has seven records but gives six keys: the two wheat pieces share a group, and
    // only the active one represents it. After the switch above that is the second wheat.
    EXPECT_EQ(keys, (Ids{2, 21, 85, 103, 263, 269}));
    EXPECT_EQ(rules->GetPuzzleDefinitionsForMode(2).size(), 3u);
    EXPECT_EQ(rules->GetPuzzleDefinitionsForMode(3).size(), 3u);
    // Modes run from 1 to 3; a number on either side gives an empty map, not a failure.
    EXPECT_TRUE(rules->GetPuzzleDefinitionsForMode(0).empty());
    EXPECT_TRUE(rules->GetPuzzleDefinitionsForMode(4).empty());
    // The map belongs to the caller, so emptying it must not affect what the ruleset answers next.
    farm.clear();
    EXPECT_EQ(rules->GetPuzzleDefinitionsForMode(1).size(), 6u);
    // The manager was given the address of a local listener whose lambda refers to the local
    // vector, so it has to be taken off before both go out of scope. The checks above are EXPECTs,
    // which let a failing test still reach this line.
    unregisterFromEvent(&listener, kMRWEventActivePuzzleInGroupChanged);
}

// Availability.

TEST_F(GameRulesetContentTest, AvailabilityCountsByEntityType)
{
    Profile* profile = Profile::GetInstance();
    GameRuleset rules(village(), 1);
    EXPECT_EQ(rules.GetEntityAvailabilityCountById(BoardContent::kBuilding), 0);
    rules.SetEntityAvailabilityCount(BoardContent::kBuilding, 3);
    profile->mmEntityBaseAvailability[BoardContent::kBuilding] = 9;
    EXPECT_EQ(rules.GetEntityAvailabilityCountById(BoardContent::kBuilding), 3); // the profile's is not asked

    // For a worker the larger of the ruleset's count and the profile's wins: 2 against 5 gives 5,
    // then 7 against 5 gives 7. A sum would give 7 and 12.
    rules.SetEntityAvailabilityCount(BoardContent::kWorker, 2);
    profile->mmEntityBaseAvailability[BoardContent::kWorker] = 5;
    EXPECT_EQ(rules.GetEntityAvailabilityCountById(BoardContent::kWorker), 5);
    rules.SetEntityAvailabilityCount(BoardContent::kWorker, 7);
    EXPECT_EQ(rules.GetEntityAvailabilityCountById(BoardContent::kWorker), 7);

    // For a tool the multiplier applies as well: the ruleset's 2 times 3 is 6. The profile's 1 is
    // not added, which would make 9.
    rules.SetEntityAvailabilityCount(BoardContent::kToolA, 2);
    profile->mmEntityBaseAvailability[BoardContent::kToolA] = 1;
    profile->miToolAvailabilityMultiplier = 3;
    EXPECT_EQ(rules.GetEntityAvailabilityCountById(BoardContent::kToolA), 6);
    EXPECT_EQ(rules.GetEntityAvailabilityCountById(4242), 0);

    // A board mode of -1 reads back as no board, which the lookup treats as a broken definition
    // and asserts on. EXPECT_DEATH runs the call in a child process and matches the assertion text
    // as a regular expression, hence the escaped parentheses.
    config()->GetEntityDefinition(BoardContent::kWorker)->miToolBoardMode = -1;
    EXPECT_DEATH(rules.GetEntityAvailabilityCountById(BoardContent::kWorker),
                 "entityDef->GetBoardType\\(\\) != BoardMode::kBOARD_MODE_NONE");
}

TEST_F(GameRulesetContentTest, AvailableToolsAreUnlockedCountedAndSortedByPriority)
{
    Profile* profile = Profile::GetInstance();
    profile->UnlockTool(BoardContent::kToolA);
    profile->UnlockTool(BoardContent::kToolB);
    // This local name hides the fixture's villageRules() and refers to the village's own ruleset,
    // not to a new one.
    GameRuleset& villageRules = *village()->GetGameRuleset();
    GameRuleset questRules(nullptr, 4);
    // With this switch on, being unlocked is enough: the quest ruleset lists both tools although
    // no count was ever set on it, while the village ruleset lists none.
    questRules.mbAllEntitiesAvailable = true;

    villageRules.RebuildAvailableEntities();
    EXPECT_TRUE(villageRules.GetAvailableTools().empty()); // every count is 0
    questRules.RebuildAvailableEntities();
    EXPECT_EQ(toolIds(questRules), (Ids{BoardContent::kToolB, BoardContent::kToolA}));

    // Equal priorities keep the walk's order, which goes by id.
    profile->UnlockTool(BoardContent::kUndoTool);
    questRules.RebuildAvailableEntities();
    EXPECT_EQ(toolIds(questRules), (Ids{BoardContent::kToolB, BoardContent::kToolA, BoardContent::kUndoTool}));

    villageRules.SetEntityAvailabilityCount(BoardContent::kToolA, 1);
    villageRules.RebuildAvailableEntities();
    EXPECT_EQ(toolIds(villageRules), (Ids{BoardContent::kToolA}));

    // A village in state 4 lists only counted tools even when all entities are available.
    villageRules.mbAllEntitiesAvailable = true;
    villageRules.RebuildAvailableEntities();
    EXPECT_EQ(toolIds(villageRules).size(), 3u);
    village()->meVillageState = 4;
    villageRules.RebuildAvailableEntities();
    EXPECT_EQ(toolIds(villageRules), (Ids{BoardContent::kToolA}));
}

// Records read by the popups.

TEST_F(GameRulesetContentTest, PricesEntryCostAndSeaCargo)
{
    // A ruleset without parameter records answers 0 to each of these questions, so callers need
    // not check for the records first.
    const GameRuleset bare(nullptr, 4);
    EXPECT_EQ(bare.GetSeaCargoCapacity(), 0);
    EXPECT_EQ(bare.GetMineEntryRuneCost(), 0);
    EXPECT_EQ(bare.GetFarmContinuePrice() + bare.GetMineContinuePrice() + bare.GetSeaContinuePrice(), 0);

    auto rules = villageRules();
    // The carrot's 6 per slot beats the wheat's 4; the iron's 9 is a mine resource.
    EXPECT_EQ(rules->GetSeaCargoCapacity(), 12);
    EXPECT_EQ(rules->GetMineEntryRuneCost(), 4);
    // The ids run backwards against farm, mine and sea: 55, 54, 53. Three different amounts make a
    // swapped pair visible.
    EXPECT_TRUE(rules->RunAction(55, 3.0f, 0.0f));
    EXPECT_TRUE(rules->RunAction(54, 4.0f, 0.0f));
    EXPECT_TRUE(rules->RunAction(53, 5.0f, 0.0f));
    EXPECT_EQ(rules->GetFarmContinuePrice(), 3);
    EXPECT_EQ(rules->GetMineContinuePrice(), 4);
    EXPECT_EQ(rules->GetSeaContinuePrice(), 5);

    // A negative slot count is held at 0 instead of giving a capacity of -6.
    rules->mpSeaParams->miFarmCargoSlots = -1;
    EXPECT_EQ(rules->GetSeaCargoCapacity(), 0);
}

TEST_F(GameRulesetContentTest, ForcedPirateWinsOverTheDraw)
{
    auto rules = villageRules();
    // A fixed seed makes std::rand repeat from run to run. The loop accepts either id on each
    // draw, so it does not depend on the sequence this seed gives.
    std::srand(3);
    for (int i = 0; i < 10; ++i)
    {
        const int id = rules->GetNextPirateId();
        EXPECT_TRUE(id == 23 || id == 28) << id;
    }
    EXPECT_TRUE(rules->RunAction(80, BoardContent::kPirate, 0.0f));
    // Asking several times shows that the forced id is not used up by the first answer; it stays
    // in force.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rules->GetNextPirateId(), BoardContent::kPirate);
}

TEST_F(GameRulesetContentTest, PlainSeaPiecesAreTheOnesTheRulesMayFix)
{
    for (const int id : {BoardContent::kSeaLine23, BoardContent::kSeaLine28})
        EXPECT_TRUE(GameRuleset::IsPlainSeaPiece(config()->GetPuzzleDefinition(id))) << id;
    // The 999 stands for an id without a definition, so the check also has to cope with whatever
    // Config returns for an unknown piece.
    for (const int id : {BoardContent::kShip, BoardContent::kPirate, BoardContent::kWheat, BoardContent::kMap,
                         BoardContent::kChest, BoardContent::kPresent, 999})
        EXPECT_FALSE(GameRuleset::IsPlainSeaPiece(config()->GetPuzzleDefinition(id))) << id;
}

// Actions.

// A value the action changes, read and written as a double.
struct Field
{
    // Both functions receive the ruleset instead of holding one, because the case table is built
    // before the loop creates a new ruleset for each row.
    std::function<void(GameRuleset&, double)> set;
    std::function<double(GameRuleset&)> get;
};

// Whether a set holds `id`; setting 0 or 1 removes or adds it.
#define MEMBER(set, id)                                                                                                \
    Field{[](GameRuleset& r, double v) { v != 0.0 ? (void)(set).insert(id) : (void)(set).erase(id); },                \
          [](GameRuleset& r) { return static_cast<double>((set).count(id)); }}

// The expression is pasted into two lambdas without captures, so it must reach its target through
// the parameter named r and may otherwise use only constants. MEMBER has the same limit.
#define FIELD(expr, type)                                                                                              \
    Field{[](GameRuleset& r, double v) { (expr) = static_cast<type>(v); },                                             \
          [](GameRuleset& r) { return static_cast<double>(expr); }}

TEST_F(GameRulesetContentTest, ActionsChangeTheirValueOrTellWhyNot)
{
    const std::string warning = "(VillageDefinition) Warning kMRWEventChangeMinGroupCount";
    const Field mineWeight1 = FIELD(record(r.mMinePuzzleInfos, 16).mfWeights[0], float);
    const Field farmWeight1 = FIELD(record(r.mFarmPuzzleInfos, 1).mfWeights[0], float);
    // Stands in for rows where the messages are the whole result. It reads as 0, so such rows
    // carry 0 for both start and expected.
    const Field noField = {[](GameRuleset&, double) {}, [](GameRuleset&) { return 0.0; }};
    struct Case
    {
        // The id and the two floats go to RunAction as they are. What the floats mean depends on
        // the action: a piece, group, tier or season with an amount, or just an amount or a
        // switch.
        int id;
        float a, b;
        Field field;
        double start, expected;
        std::vector<std::string> messages;
        std::string title;
    };
    // Whole numbers are added as floats, cut to an integer and then held at a lower limit. Action
    // 6 on 5 moves: +0.9 gives 5.9 and so 5; -0.5 gives 4.5 and so 4, where cutting the parameter
    // first would leave 5; -9 stops at 0. Chain and group minimums stop at 1 instead, so 3 - 10
    // becomes 1. Actions that set a flag replace it and add nothing.
    const Case cases[] = {
        {1, 16, 0.5f, mineWeight1, 1, 1.5, {}, ""},
        {1, 1, 0.5f, farmWeight1, 1, 1, {"Incorrect puzzle id: 1 for kMRWEventChangeProbMine"}, "Oops!"},
        {23, 1, 0.5f, noField, 0, 0, {"Incorrect puzzle id: 1 for kMRWEventChangeProbMine_2"}, "Oops!"},
        {24, 1, 0.5f, noField, 0, 0, {"Incorrect puzzle id: 1 for kMRWEventChangeProbMine_3"}, "Oops!"},
        {25, 1, 0.5f, noField, 0, 0, {"Incorrect puzzle id: 1 for kMRWEventChangeProbMine_4"}, "Oops!"},
        {40, 16, 0.5f, noField, 0, 0, {"Incorrect puzzle id: 16 for kMRWEventChangeProbSea"}, "Oops!"},
        {11, 999, 0.5f, noField, 0, 0, {"Incorrect puzzle id: 999 for kMRWEventChangeJumpProbability"}, "Oops!"},
        {47, 999, 2, noField, 0, 0, {"Incorrect puzzle id: 999 for kMRWEventAddConnectionPuzzle"}, "Oops!"},
        {71, 999, 2, noField, 0, 0, {"Incorrect puzzle id: 999 for kMRWEventChangePuzzleCoinsValue"}, "Oops!"},
        {23, 16, 0.5f, FIELD(record(r.mMinePuzzleInfos, 16).mfWeights[1], float), 1, 1.5, {}, ""},
        {40, 23, -0.5f, FIELD(record(r.mSeaPuzzleInfos, 23).mfWeights[0], float), 1, 0.5, {}, ""},
        {4, 100, 0.25f, FIELD(record(r.mFarmPuzzleInfos, 21).mfWeights[2], float), 3, 3.25, {}, ""},
        {11, 16, 0.5f, FIELD(record(r.mMinePuzzleInfos, 16).mfJumpProbability, float), 0.25, 0.75, {}, ""},
        {12, 2, 3.7f, FIELD(record(r.mFarmPuzzleInfos, 2).miCollectForFree, int), 1, 3, {}, ""},
        {47, 1, 2, MEMBER(record(r.mFarmPuzzleInfos, 1).mConnectionPuzzles, 2), 0, 1, {}, ""},
        // Truncation of the sum, not of the parameter.
        {6, 0.9f, 0, FIELD(r.mpMineParams->miFirstTierMoves, int), 5, 5, {}, ""},
        {6, -0.5f, 0, FIELD(r.mpMineParams->miFirstTierMoves, int), 5, 4, {}, ""},
        {6, -9, 0, FIELD(r.mpMineParams->miFirstTierMoves, int), 5, 0, {}, ""},
        // The mine moves bar grows with it.
        {6, 2.5f, 0, FIELD(r.mpMineParams->miMaxMineMoves, int), 60, 62, {}, ""},
        {63, -10, 0, FIELD(r.mpFarmParams->miMinChainLength, int), 3, 1, {}, ""},
        {63, 2.9f, 0, FIELD(r.mpFarmParams->miMinChainLength, int), 3, 5, {}, ""},
        {71, 1, -5, FIELD(record(r.mFarmPuzzleInfos, 1).miCoinsValue, int), 2, 0, {}, ""},
        {72, 1, -9, FIELD(r.mpMineParams->maiTierMoves[0], int), 5, 0, {}, ""},
        {72, 2, 2.5f, FIELD(r.mpMineParams->maiTierMoves[1], int), 6, 8, {}, ""},
        {7, 120, -5, FIELD(record(r.mMinePuzzleInfos, 17).miMinGroup, int), 3, 1,
         {"You are trying to decrease the MinGroup below 1! Setting it to 1...",
          "You are trying to decrease the MinGroup below 1! Setting it to 1..."}, warning},
        {7, 999, -5, noField, 0, 0, {"Couldn't find group =999"}, warning},
        {8, 2, 3, FIELD(r.mpFarmParams->maiSeasonLengths[1], int), 12, 15, {}, ""},
        {10, 120, 130, MEMBER(record(r.mMinePuzzleInfos, 17).mConnectionGroups, 130), 0, 1, {}, ""},
        {10, 999, 130, noField, 0, 0, {"Couldn't find group id: 999 for kMRWEventAddConnectionGroup"}, "Oops!"},
        {48, 120, 4, FIELD(record(r.mMinePuzzleInfos, 17).miCollectForFree, int), 0, 4, {}, ""},
        {48, 999, 4, noField, 0, 0, {"Incorrect group id: 999 for kMRWEventCollectGroupForFree"}, "Oops!"},
        {22, 3, 1, FIELD(r.mpMineParams->maiTierFlags[2], int), 0, 0, {}, ""}, // tier 3 has no moves
        {22, 2, 1, FIELD(r.mpMineParams->maiTierFlags[1], int), 0, 1, {}, ""},
        {22, 1, 0, FIELD(r.mpMineParams->maiTierFlags[0], int), 1, 0, {}, ""},
        {26, 1, 0, FIELD(r.mpFarmParams->mbContinueAllowed, bool), 0, 1, {}, ""},
        {27, 1, 0, FIELD(r.mpMineParams->mbContinueAllowed, bool), 0, 1, {}, ""},
        {28, 0, 0, FIELD(r.mpSeaParams->mbContinueAllowed, bool), 1, 0, {}, ""},
        {50, 1, 0, FIELD(r.mpMineParams->mbAvailable, bool), 0, 1, {}, ""},
        {57, 1, 0, FIELD(r.mpSeaParams->mbAvailable, bool), 0, 1, {}, ""},
        {41, 1.5f, 0, FIELD(r.mpSeaParams->miMaxChainLength, int), 8, 9, {}, ""},
        {42, -5, 0, FIELD(r.mpSeaParams->miMineCargoSlots, int), 3, 0, {}, ""},
        {43, 1, 0, FIELD(r.mpSeaParams->miFarmCargoSlots, int), 2, 3, {}, ""},
        {49, 3.6f, 0, FIELD(r.mpSeaParams->miShipLevel, int), 1, 3, {}, ""},
        {53, 2.9f, 0, FIELD(r.mpSeaParams->miContinuePrice, int), 0, 2, {}, ""},
        {56, -10, 0, FIELD(r.mpMineParams->miEntryRuneCost, int), 4, 0, {}, ""},
        {64, 1, 0, FIELD(r.mbActiveGasAllowed, bool), 0, 1, {}, ""},
        {64, 0.5f, 0, FIELD(r.mbActiveGasAllowed, bool), 1, 0, {}, ""},
        {80, 251.7f, 0, FIELD(r.miForcedNextPirateId, int), 0, 251, {}, ""},
        {2, 999, 1, noField, 0, 0, {}, ""}, // never reports a failure
        {79, 999, 1, noField, 0, 0, {}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("action " + std::to_string(c.id) + " (" + std::to_string(c.a) + ", " + std::to_string(c.b) + ")");
        // A new ruleset for each row keeps changed puzzle records from reaching the next one.
        // Writing the start value explicitly makes the expected number independent of the
        // content's tables and of earlier rows.
        auto rules = villageRules();
        c.field.set(*rules, c.start);
        engine::clearShownMessageBoxes();
        // Rows that end in a message box still return true, so the return value alone does not
        // tell whether anything changed; the value and the messages do.
        EXPECT_TRUE(rules->RunAction(c.id, c.a, c.b));
        EXPECT_DOUBLE_EQ(c.field.get(*rules), c.expected);
        EXPECT_EQ(messages(), c.messages);
        // Rows without messages show no box whose title could be read. Where there are several,
        // only the last title is compared.
        if (!c.messages.empty())
        {
            EXPECT_EQ(engine::getShownMessageBoxes().back().title, c.title);
        }
    }
}

TEST_F(GameRulesetContentTest, CollectForFreeOfAPieceOfNoBoardNamesTheVillage)
{
    // The present lies on every board and belongs to none.
    auto rules = villageRules();
    EXPECT_TRUE(rules->RunAction(12, BoardContent::kPresent, 2));
    // Without an owner the message has no village id to name and gives -1 in its place.
    GameRuleset ownerless(nullptr, 4);
    EXPECT_TRUE(ownerless.RunAction(12, BoardContent::kPresent, 2));
    EXPECT_EQ(messages(), (std::vector<std::string>{"Cannot find puzzle info for village: 1 in kMRWEventCollectPuzzleForFree",
                                                    "Cannot find puzzle info for village: -1 in kMRWEventCollectPuzzleForFree"}));
    // This title has no exclamation mark, unlike the one in the action table.
    EXPECT_EQ(engine::getShownMessageBoxes().back().title, "Oops");
    // Other actions on such a piece do nothing, quietly.
    engine::clearShownMessageBoxes();
    EXPECT_TRUE(rules->RunAction(11, BoardContent::kPresent, 0.5f));
    EXPECT_TRUE(rules->RunAction(71, BoardContent::kPresent, 3));
    EXPECT_TRUE(messages().empty());
}

// A table may list a piece of another board; the actions change the records of the piece's own
// board, and a piece missing from its own board's table is not found, wherever else it is listed.
TEST_F(GameRulesetContentTest, ActionsLookThroughThePieceOwnBoardTable)
{
    BoardContent::Options options;
    // Starts from the default farm table and appends to it, so the usual farm pieces stay while
    // pieces 16 and 23, which belong to the mine and the sea, are listed there too.
    std::string farm = BoardContent::Tables().at("Config/farm.csv");
    farm += "1,16,iron on the farm,1,1,1,1\r\n1,23,fish on the farm,1,1,1,1\r\n";
    options.files["Config/farm.csv"] = farm;
    // Assignment alone would build the new content while the old one still exists. Resetting first
    // makes sure the two never live side by side.
    mContent.reset();
    mContent = std::make_unique<BoardContent>(options);
    auto rules = villageRules();

    EXPECT_TRUE(rules->RunAction(11, BoardContent::kIron, 0.5f));
    // Only the mine's record moves, from 0.25 to 0.75. The farm's copy of the same piece keeps
    // 0.25, which shows that the lookup goes by the piece's board and not by the first table that
    // lists it.
    EXPECT_FLOAT_EQ(record(rules->mMinePuzzleInfos, BoardContent::kIron).mfJumpProbability, 0.75f);
    EXPECT_FLOAT_EQ(record(rules->mFarmPuzzleInfos, BoardContent::kIron).mfJumpProbability, 0.25f);

    EXPECT_TRUE(rules->RunAction(10, BoardContent::kMineGroup, BoardContent::kSeaGroup23));
    EXPECT_EQ(record(rules->mMinePuzzleInfos, BoardContent::kIron).mConnectionGroups.count(BoardContent::kSeaGroup23), 1u);
    EXPECT_TRUE(record(rules->mFarmPuzzleInfos, BoardContent::kIron).mConnectionGroups.empty());

    EXPECT_TRUE(rules->RunAction(7, BoardContent::kMineGroup, 2));
    // The group action follows the same rule: 3 + 2 is 5 in the mine table, while the farm's copy
    // stays at 3.
    EXPECT_EQ(record(rules->mMinePuzzleInfos, BoardContent::kIron).miMinGroup, 5);
    EXPECT_EQ(record(rules->mFarmPuzzleInfos, BoardContent::kIron).miMinGroup, 3);

    // Piece 23 is now listed in the farm table alone. The action must still report it as unknown,
    // because only the sea table counts for a sea piece.
    rules->mSeaPuzzleInfos.clear();
    engine::clearShownMessageBoxes();
    EXPECT_TRUE(rules->RunAction(71, BoardContent::kSeaLine23, 4));
    EXPECT_EQ(record(rules->mFarmPuzzleInfos, BoardContent::kSeaLine23).miCoinsValue, 0);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Incorrect puzzle id: 23 for kMRWEventChangePuzzleCoinsValue"}));
}

TEST_F(GameRulesetContentTest, SeasonLengthActionPostsTheYearLength)
{
    std::vector<int> lengths;
    MRWEventListenerFunctional listener([&lengths](MRWEventListenerFunctional*, const MRWEvent& event) {
        lengths.push_back(static_cast<const MRWEventData<int>*>(event.GetData())->GetValue());
        return false;
    });
    // Whatever its name suggests, this event carries one int here: the sum of the four season
    // lengths.
    registerForEvent(&listener, kMRWEventBuildingBoughtResources183);
    auto rules = villageRules();
    // Seasons are counted from 1 and start as 10, 12, 14 and 16. Adding 2 to the fourth gives a
    // year of 54; taking 0.5 from the first gives 9.5, cut to 9, and a year of 53. The event is
    // posted after the change, so it carries the new sum.
    EXPECT_TRUE(rules->RunAction(8, 4, 2));
    EXPECT_TRUE(rules->RunAction(8, 1, -0.5f));
    EXPECT_EQ(lengths, (std::vector<int>{54, 53}));
    EXPECT_EQ(rules->mpFarmParams->maiSeasonLengths, (std::array<std::int32_t, 4>{{9, 12, 14, 18}}));
    unregisterFromEvent(&listener, kMRWEventBuildingBoughtResources183);
}

TEST_F(GameRulesetContentTest, ActionsWithoutTheirRecordOrWithUnusableParameters)
{
    GameRuleset rules(village(), 1);
    // Each of these ids writes to the farm, mine or sea parameters, which this ruleset was never
    // given. They must do nothing, without a message, and still return true. Actions that write to
    // the ruleset itself, such as 64 and 80, do not belong in this list.
    for (const int id : {6, 8, 22, 26, 27, 28, 41, 42, 43, 49, 50, 53, 54, 55, 56, 57, 63, 72})
        EXPECT_TRUE(rules.RunAction(id, 1.0f, 1.0f)) << id;
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());

    // With an owner village the village handles 36 without a word.
    EXPECT_FALSE(rules.RunAction(36, 0.0f, 0.0f));
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());

    auto full = villageRules();
    // Neither sum fits a 32-bit int, and converting such a float is undefined in C++, so the
    // change is refused before any conversion. The refusal differs from the lower limit: -9 takes
    // a tier's 5 moves to 0, while -1.0e12 leaves them at 5 and shows a box.
    EXPECT_TRUE(full->RunAction(6, 3.0e9f, 0.0f));
    EXPECT_TRUE(full->RunAction(72, 1.0f, -1.0e12f));
    EXPECT_EQ(full->mpMineParams->miFirstTierMoves, 5);
    EXPECT_EQ(full->mpMineParams->maiTierMoves[0], 5);
    EXPECT_EQ(engine::getShownMessageBoxes().size(), 2u);
}

} // namespace
