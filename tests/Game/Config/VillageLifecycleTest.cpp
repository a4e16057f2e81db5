/*
 * Follows a VillageDefinition through its life: state changes, the choice of endless presets,
 * booster rolls, scripted actions, replay of earlier effects, achievement counters, and saving and
 * loading. The fixture loads its tables, then swaps static services and hooks for lambdas that
 * write text into `calls`, while a listener collects event names and payloads; tests compare these
 * logs in order. Services and hooks are shared by the whole process, so they are stored at set-up
 * and put back at tear-down. Loading tests destroy and recreate Config, after which villages,
 * entities and presets must be fetched again.
 */
#include "PuzzleTableFixture.h"

#include "Config/BoosterDefinition.h"
#include "Config/Config.h"
#include "Config/EndlessPresetDefinition.h"
#include "Config/EntityDefinition.h"
#include "Config/EntityOverride.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/AchievementManager.h"
#include "Progress/ActionConductor.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"

#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"
#include "support/TempDir.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Joins with CRLF and leaves no line break at the end, so the last row ends with the text itself.
std::string csv(const std::string& header, const std::vector<std::string>& rows)
{
    std::string text = header;
    for (const std::string& row : rows)
        text += "\r\n" + row;
    return text;
}

// A finished-village row: 30 fields, season lengths 1, 2, 3, 4, mine tier moves 5, 0, 5, 5.
std::string presetRow(int id, int village, bool first, int tier, int dialog)
{
    // The fields not set below keep the value 1.
    std::vector<std::string> f(30, "1");
    f[0] = std::to_string(id);
    f[1] = std::to_string(village);
    f[5] = "3x3";
    f[6] = "1", f[7] = "2", f[8] = "3", f[9] = "4";
    f[15] = "5", f[16] = "0", f[17] = "5", f[18] = "5";
    // Field 25 marks the preset a village starts its endless mode with; 26 is the tier and 28 the
    // dialog to show, with -1 for none.
    f[25] = first ? "1" : "0";
    f[26] = std::to_string(tier);
    f[27] = "text";
    f[28] = std::to_string(dialog);
    f[29] = "0";
    std::string row;
    for (std::size_t i = 0; i < f.size(); ++i)
        row += (i ? "," : "") + f[i];
    return row;
}

// What jq prints for `filter` over `json`, without the final new line.
std::string jq(const std::string& filter, const std::string& json)
{
    testsupport::TempDir directory;
    const std::string input = directory.write("entry.json", json);
    // The filter sits between single quotes in a shell command, so it must not contain one itself,
    // and jq has to be installed. Without it the output is empty and the comparison fails. The -c
    // option prints compact JSON on one line.
    std::FILE* pipe = popen(("jq -c '" + filter + "' " + input).c_str(), "r");
    std::string output;
    char buffer[512];
    // fgets returns at most 511 characters at a time, so a longer line arrives in pieces and is
    // put together here.
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    if (pipe != nullptr)
        pclose(pipe);
    if (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

// Needs one box in which both texts match exactly; other boxes shown before or after it do not
// matter.
bool shown(const std::string& message, const std::string& title)
{
    for (const engine::MessageBoxRecord& box : engine::getShownMessageBoxes())
        if (box.message == message && box.title == title)
            return true;
    return false;
}

// Village 1 has presets 11 to 14 and village 4 has 41, while 2, 5 and 12 have none, so the same
// request can be tried with and without presets.
class VillageLifecycleTest : public PuzzleTableTest
{
protected:
    void SetUp() override
    {
        PuzzleTableTest::SetUp();
        Profile::Create();
        profile = Profile::GetInstance();
        std::vector<std::string> entities = {"101,0,1,a,g,0,5", "102,0,1,b,g,0,5", "103,0,1,c,g,0,5",
                                             "201,0,2,w,g,0,2"};
        // Column 33 of piece 3 holds triples of action and two parameters: "36;5;0;13;101;2" is 36
        // with (5, 0), then 13 with (101, 2). Pieces 9 and 10 share group 2. The last booster
        // column lists villages: 1 and 2 for booster 1, 2 for booster 2, 4 for booster 3.
        config = load({puzzleRow(3, 1, {{33, "36;5;0;13;101;2"}}), puzzleRow(9, 2), puzzleRow(10, 2)},
                      {{"Config/entities.csv", csv("id,mode,type", entities)},
                           {"Config/resource_def.csv", csv("id,category,name", {"5,0,r5", "7,0,r7", "99,0,r99"})},
                           {"Config/villages_def.csv", csv("id,a,b", {"101,x,y,5", "102,x,y,5", "103,x,y,5"})},
                           {"Config/dialogs.csv", csv("header", {"7,2116,1,dlg_7_a,bld_well.png,0.5,1,0"})},
                           {"Config/village.csv", csv("id", {"1,1,v1", "2,1,v2", "4,1,v4", "5,1,v5", "12,1,v12"})},
                           {"Config/boosters.csv", csv("id,tools,a,b,w,v", {"1,301;1,0,0,1,1;2", "2,301;1,0,0,1,2",
                                                                            "3,301;1,0,0,1,4"})},
                           {"Config/finished_villages.csv",
                            csv("id", {presetRow(11, 1, false, 1, -1), presetRow(12, 1, true, 2, -1),
                                       presetRow(13, 1, false, 3, 7), presetRow(14, 1, false, 0, -1),
                                       presetRow(41, 4, true, 1, -1)})}});
        const int types[] = {kMRWEventDisableChallengesOnVillageDone, kMRWEventEnableEndlessChallengeTier,
                             kMRWEventRefreshStoryChallenges, kMRWEventDisableUnlockPuzzleChallenge,
                             kMRWEventEntityPriorityChangedMine, kMRWEventSwitchVillagePath,
                             kMRWEventSwitchVillageStream, kMRWEventSwitchVillageTrail, kMRWEventChangeChallangeTier,
                             kMRWEventActivateGivenChallengeManager, kMRWEventDisplayingDialogNotification};
        // Done after the load, so events posted while the tables are read do not reach the logs.
        for (int type : types)
            registerForEvent(&listener, type);
        // The start-up's one path to the profile, the port and the achievement manager stays.
        mWiredServices = VillageDefinition::sServices;
        // Starts from a default VillageServices and takes over three wired functions; a test that
        // needs another service sets it itself.
        VillageServices services;
        services.unlockPuzzle = mWiredServices.unlockPuzzle;
        services.tradePortAction = mWiredServices.tradePortAction;
        services.resetAchievementCounters = mWiredServices.resetAchievementCounters;
        VillageDefinition::sServices = services;
        mWiredHooks = VillageDefinition::GetHooks();
        // A full copy with one function replaced, so the other hooks keep doing their wired work.
        mRecordingHooks = mWiredHooks;
        // Parameters are cut to int for the log, so 1.5 and -2.0 read "1 -2". The action itself is
        // not carried out, which lets a test check order and arguments without their effects.
        mRecordingHooks.runConductorAction = [this](int id, VillageDefinition*, float a, float b) {
            calls.push_back("run " + std::to_string(id) + " " + std::to_string(static_cast<int>(a)) + " " +
                            std::to_string(static_cast<int>(b)));
        };
        VillageDefinition::SetHooks(mRecordingHooks);
        VillageDefinition::sServices.finishVillage = [this](VillageDefinition* v) {
            calls.push_back("finish " + std::to_string(v->GetId()));
        };
        VillageDefinition::sServices.applyKingdomBuildings = [this](int id) { calls.push_back("hook " + std::to_string(id)); };
        // Drops boxes left from the load, so a test sees its own.
        engine::clearShownMessageBoxes();
    }

    void TearDown() override
    {
        // The recording lambdas capture this fixture, and the static services and hooks outlive
        // it. They have to be replaced before the object is gone.
        VillageDefinition::sServices = mWiredServices;
        VillageDefinition::SetHooks(mWiredHooks);
        // Also captures `this`, so it leaves the event manager while the logs still exist.
        unregisterFromAllEvents(&listener);
        PuzzleTableTest::TearDown();
    }

    Config* config = nullptr;
    Profile* profile = nullptr;
    // The start-up wiring's hooks, and the same with the actions recorded.
    VillageDefinitionHooks mWiredHooks;
    VillageServices mWiredServices;
    VillageDefinitionHooks mRecordingHooks;
    std::vector<std::string> names;
    // One shared log for hooks and services, which makes their order visible across both: for
    // example "run 13 101 1" followed by "hook 1".
    std::vector<std::string> calls;
    // The two numbers of an ActionIntIntData event: {1, 2} stands for village 1 and tier 2.
    std::vector<std::pair<int, int>> tiers;
    std::vector<int> ints;
    // Pointers into the dialog table of Config, compared by address, so they are valid until
    // Config is destroyed.
    std::vector<const DialogDefinition*> dialogs;
    // The name goes in for every event received; a payload is added when its type matches one of
    // the three casts. `names` can therefore be longer than the other lists.
    MRWEventListenerFunctional listener{[this](MRWEventListenerFunctional*, const MRWEvent& event) {
        names.push_back(event.GetName());
        if (const auto* data = dynamic_cast<const ActionIntIntData*>(event.GetData()))
            tiers.emplace_back(data->miFirst, data->miSecond);
        if (const auto* data = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
            ints.push_back(data->GetValue());
        if (const auto* data = dynamic_cast<const DisplayDialogData*>(event.GetData()))
            dialogs.push_back(data->mpDialogDefinition);
        return false;
    }};
};

} // namespace

TEST_F(VillageLifecycleTest, StateChangesFollowTheirRules)
{
    VillageDefinition* v1 = config->GetVillageDefinition(1);
    // A village in state 3 does not go back to 1; the call leaves it as it is.
    v1->meVillageState = 3;
    v1->SetVillageState(1);
    EXPECT_EQ(v1->meVillageState, 3);

    VillageDefinition* v4 = config->GetVillageDefinition(4);
    VillageDefinition* v5 = config->GetVillageDefinition(5);
    // Both start in state 4 and get the same request. Village 4, which has a preset row, goes to
    // 3, stores it in the profile and calls finishVillage once. Village 5, which has none, stays
    // at 4.
    v4->meVillageState = v5->meVillageState = 4;
    v4->SetVillageState(3);
    v5->SetVillageState(3);
    EXPECT_EQ(v4->meVillageState, 3);
    EXPECT_EQ(profile->GetVillageStatus(4), 3);
    EXPECT_EQ(v5->meVillageState, 4);
    EXPECT_EQ(calls, std::vector<std::string>({"finish 4"}));

    VillageDefinition* v2 = config->GetVillageDefinition(2);
    // Switched off first, so the check shows that entering state 1 switches experience on.
    v2->GetGameRuleset()->mbExperienceEnabled = false;
    v2->SetVillageState(1);
    EXPECT_TRUE(v2->GetGameRuleset()->mbExperienceEnabled);
    EXPECT_EQ(profile->GetVillageStatus(2), 1);
    // The second request finds the village already in state 2 and posts nothing more, so one event
    // is expected for two calls.
    v2->SetVillageState(2);
    v2->SetVillageState(2);
    EXPECT_EQ(names, std::vector<std::string>({"DisableChallengesOnVillageDone"}));
    // A number outside the known states ends in a message box that quotes it.
    v2->SetVillageState(7);
    EXPECT_TRUE(shown("Unknown village state - 7!", "Hola, hola!"));
}

TEST_F(VillageLifecycleTest, EndlessPresetsArePickedWithoutRepeats)
{
    VillageDefinition* v2 = config->GetVillageDefinition(2);
    // Remembered to show that, without presets, the ruleset still becomes kind 2 but goes on using
    // its own farm parameters.
    FarmParameters* ownFarm = v2->GetGameRuleset()->mpFarmParams;
    v2->SetVillageState(4);
    EXPECT_TRUE(shown("No endless presets for village ID - 2", "Oooops"));
    EXPECT_EQ(v2->GetGameRuleset()->miKind, 2);
    EXPECT_EQ(v2->GetGameRuleset()->mpFarmParams, ownFarm);

    VillageDefinition* v1 = config->GetVillageDefinition(1);
    // Set to true so that the check below can see it fall: a new preset means the rules have to be
    // prepared again.
    v1->mbRulesPrepared = true;
    v1->SetVillageState(4);
    ASSERT_NE(v1->GetCurrentEndlessPreset(), nullptr);
    // 12 is the row marked as first, so entering state 4 picks it without a random draw.
    EXPECT_EQ(v1->GetCurrentEndlessPreset()->miId, 12);
    EXPECT_FALSE(v1->mbRulesPrepared);
    EXPECT_TRUE(v1->GetGameRuleset()->mbPresetApplied);
    // Compared by address: the ruleset points at the parameters inside the preset and not at a
    // copy, so the preset must live as long as the ruleset uses it.
    EXPECT_EQ(v1->GetGameRuleset()->mpFarmParams, &v1->GetCurrentEndlessPreset()->mFarm);
    EXPECT_EQ(names, std::vector<std::string>({"MRWEventEnableEndlessChallengeTier", "MRWeventRefreshStoryChallenges "}));
    EXPECT_EQ(tiers, (std::vector<std::pair<int, int>>{{1, 2}}));

    // Tier 0 (preset 14) never comes up at random; 11, 12 and 13 each once before any repeats.
    std::srand(7);
    std::vector<int> picks;
    for (int i = 0; i < 2; ++i)
    {
        v1->PickEndlessPreset(-1);
        picks.push_back(v1->GetCurrentEndlessPreset()->miId);
    }
    // The first preset, 12, is already used, so two draws must give 11 and 13. Which comes first
    // depends on the random sequence, hence the sort.
    std::sort(picks.begin(), picks.end());
    EXPECT_EQ(picks, std::vector<int>({11, 13}));
    v1->PickEndlessPreset(-1); // all used: starts over
    // Once 11, 12 and 13 are used the list is emptied, and the new pick is its one entry.
    EXPECT_EQ(v1->mvUsedEndlessPresets.size(), 1u);

    // Tier 3 names dialog 7, which the dialog table holds.
    names.clear();
    dialogs.clear();
    // A tier given by number selects by tier instead of at random, and ignores that 13 was used
    // before. The dialog event is expected ahead of the two challenge events.
    v1->PickEndlessPreset(3);
    EXPECT_EQ(v1->GetCurrentEndlessPreset()->miId, 13);
    EXPECT_EQ(names, std::vector<std::string>({"MRWEventDisplayDialog", "MRWEventEnableEndlessChallengeTier",
                                                "MRWeventRefreshStoryChallenges "}));
    EXPECT_EQ(dialogs, std::vector<const DialogDefinition*>({config->GetDialogDefinition(7)}));
    EXPECT_EQ(v1->GetGameRuleset()->mpMineParams, &v1->GetCurrentEndlessPreset()->mMine);
    EXPECT_EQ(v1->GetGameRuleset()->mpSeaParams, &v1->GetCurrentEndlessPreset()->mSea);
    engine::clearShownMessageBoxes();
    // None of village 1's presets has tier 9, so the pick ends in a message box.
    v1->PickEndlessPreset(9);
    EXPECT_TRUE(shown("Couldn't pick an endless preset for current village - 1", "Oooops"));
}

TEST_F(VillageLifecycleTest, ToolsBoosterRoll)
{
    VillageDefinition* v1 = config->GetVillageDefinition(1);
    profile->SetVillageStatus(1, 1);
    // Only booster 1 is offered in village 1; it is the current one, so nothing is left.
    v1->miRolledToolsBoosterId = 1;
    // The roll leaves out the current booster. With 1 as the sole candidate nothing remains, and
    // the id falls to -1.
    v1->RollToolsBooster();
    EXPECT_EQ(v1->miRolledToolsBoosterId, -1);

    // Village 4 now has a status as well, which brings in booster 3. Booster 2 belongs to village
    // 2, which has none, so 1 or 3 can come up.
    profile->SetVillageStatus(4, 2);
    std::srand(3);
    v1->RollToolsBooster();
    const int first = v1->miRolledToolsBoosterId;
    EXPECT_TRUE(first == 1 || first == 3);
    // Put back to -1 before seeding again: the roll leaves out the current booster, so a different
    // start value would change the candidates and the same seed could give another result.
    v1->miRolledToolsBoosterId = -1;
    std::srand(3);
    v1->RollToolsBooster();
    EXPECT_EQ(v1->miRolledToolsBoosterId, first);

    // 2 is not on offer here and is ignored, keeping the rolled one; 1 is on offer and is taken.
    v1->SetRolledToolsBooster(2);
    EXPECT_EQ(v1->miRolledToolsBoosterId, first);
    v1->SetRolledToolsBooster(1);
    EXPECT_EQ(v1->miRolledToolsBoosterId, 1);
    EXPECT_EQ(v1->GetRolledToolsBooster()->miId, 1);
}

// Actions arrive as an id and two floats. The checks cover how the floats become ints, which part
// takes an action, and what comes back: true when it was taken, false when it was not.
TEST_F(VillageLifecycleTest, ScriptedActions)
{
    VillageDefinition* v1 = config->GetVillageDefinition(1);
    v1->SetVillageState(1);
    // Drops what entering state 1 posted, so the event list checked near the end holds just what
    // the actions caused.
    names.clear();
    struct Case
    {
        int action;
        float a, b;
        const char* message;
    };
    // These actions count as handled and return true although they do nothing but show a message.
    // In the first row 4.7 is cut to mode 4.
    const Case cases[] = {
        {9, 4.7f, 1.0f, "Do not call kMRWEventUnlockNextPuzzles with kBOARD_MODE_VILLAGE"},
        {9, 0.0f, 0.0f, "Do not call kMRWEventUnlockNextPuzzles with kBOARD_MODE_ANY"},
        {14, 0, 0, "Don't use kMRWEventCollectAll in buildings"},
        {15, 0, 0, "Don't use kMRWEventSetNextSpawn in buildings"},
        {16, 0, 0, "Don't use kMRWEventReplacePuzzles in buildings"},
        {17, 0, 0, "Don't use kMRWEventChangeNextPuzzleNumber in buildings"},
        {18, 0, 0, "Don't use kMRWEventChangeNextResourceNumber in buildings"},
    };
    for (const Case& c : cases)
    {
        engine::clearShownMessageBoxes();
        EXPECT_TRUE(v1->RunActionByIDWithParameters(c.action, c.a, c.b)) << c.action;
        EXPECT_TRUE(shown(c.message, "Oops!")) << c.action;
    }
    // The ruleset takes 9: modes 0 and 4 change nothing, a truncated, other modes switch.
    GameRuleset* rules = v1->GetGameRuleset();
    EXPECT_FALSE(rules->AreNextPuzzlesUnlocked(4));
    EXPECT_FALSE(rules->AreNextPuzzlesUnlocked(0));
    engine::clearShownMessageBoxes();
    // 2.9 is cut to mode 2. The second parameter is the switch: 1 unlocks the next puzzles of that
    // mode, 0 locks them again.
    EXPECT_TRUE(v1->RunActionByIDWithParameters(9, 2.9f, 1.0f));
    EXPECT_TRUE(rules->AreNextPuzzlesUnlocked(2));
    EXPECT_TRUE(v1->RunActionByIDWithParameters(9, 2.0f, 0.0f));
    EXPECT_FALSE(rules->AreNextPuzzlesUnlocked(2));
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());

    // Both parameters are cut toward zero: 101.9 is entity 101, 2.9 adds 2 levels and, in action
    // 52, -1.5 lowers the priority by 1. The changes go into the village's override, and the
    // entity's own values serve as the base.
    EXPECT_TRUE(v1->RunActionByIDWithParameters(13, 101.9f, 2.9f));
    EXPECT_EQ(v1->GetEntityOverride(101)->miUnlockLevel, config->GetEntityDefinition(101)->miUnlockLevel + 2);
    EXPECT_TRUE(v1->RunActionByIDWithParameters(52, 101, -1.5f));
    EXPECT_EQ(v1->GetEntityOverride(101)->miPriority, config->GetEntityDefinition(101)->miPriority - 1);

    // Mine tiers count from 1; tier 2 has no moves: it never opens, closing works.
    MineParameters* mine = rules->mpMineParams;
    ASSERT_NE(mine, nullptr);
    mine->maiTierMoves = {{5, 0, 5, 5}};
    EXPECT_TRUE(v1->RunActionByIDWithParameters(22, 2, 1));
    // 3.5 is cut to tier 3, which is index 2. Index 0 is already open before any call here, so the
    // flags read 1, 0, 1, 0.
    EXPECT_TRUE(v1->RunActionByIDWithParameters(22, 3.5f, 1));
    EXPECT_EQ(mine->maiTierFlags, (std::array<std::int32_t, 4>{{1, 0, 1, 0}}));
    EXPECT_TRUE(v1->RunActionByIDWithParameters(22, 1, 0));
    EXPECT_EQ(mine->maiTierFlags[0], 0);

    for (int flagAction : {32, 33, 66})
        v1->RunActionByIDWithParameters(flagAction, 1, 0);
    // Unlike the three before it, 29 sets its flag with a first parameter of 0.
    v1->RunActionByIDWithParameters(29, 0, 0);
    EXPECT_TRUE(v1->mbFeatureFlags[0] && v1->mbFeatureFlags[1] && v1->mbFeatureFlags[2] && v1->mbFeatureFlags[3]);

    // 30 and 31 write into the resource definition held by Config, not into the village, so other
    // users of resource 99 see the new values too.
    v1->RunActionByIDWithParameters(30, 99, 40);
    v1->RunActionByIDWithParameters(31, 99, 6);
    EXPECT_EQ(config->GetResourceDefinition(99)->miMaxTradePrice, 40);
    EXPECT_EQ(config->GetResourceDefinition(99)->miColumn7Value, 6);

    // 36: -1 does nothing, a piece without definition is never unlocked, a second unlock adds nothing.
    EXPECT_TRUE(v1->RunActionByIDWithParameters(36, -1, 0));
    EXPECT_TRUE(v1->RunActionByIDWithParameters(36, 77, 0));
    EXPECT_TRUE(v1->RunActionByIDWithParameters(36, 9.8f, 0));
    EXPECT_EQ(v1->msPuzzlesUnlockedByAction, std::set<int>({9}));
    EXPECT_TRUE(profile->IsPuzzleUnlocked(9));
    EXPECT_FALSE(profile->IsPuzzleUnlocked(77));
    // Takes 9 out of the village's set while the profile keeps it unlocked. The next 36 then finds
    // nothing new to unlock, and the set stays empty.
    v1->ForgetUnlockedPuzzle(9);
    EXPECT_TRUE(v1->RunActionByIDWithParameters(36, 9, 0));
    EXPECT_TRUE(v1->msPuzzlesUnlockedByAction.empty());

    // 51 adds to the village's amount, from 0 to 1; the later checks for 1 show that a refused or
    // redirected 51 adds nothing.
    v1->RunActionByIDWithParameters(51, 99, 1);
    EXPECT_EQ(v1->GetResourceQuantity(99), 1);
    v1->RunActionByIDWithParameters(81, 2, 9);
    EXPECT_EQ(config->GetBoosterDefinition(2)->mfWeight, 9.0f);

    v1->RunActionByIDWithParameters(35, 1, 2);
    for (int path : {76, 77, 78})
        v1->RunActionByIDWithParameters(path, 3, 1);
    // In state 3 neither 35 nor 19 has an effect. The one tier event in the list comes from the 35
    // called in state 1, which is why it stands before the three path switches.
    v1->meVillageState = 3;
    v1->RunActionByIDWithParameters(35, 1, 2);
    v1->RunActionByIDWithParameters(19, 0, 0);
    EXPECT_EQ(names, std::vector<std::string>({"MRWEventEntityPriorityChanged Mine", "MRWEventChangeChallangeTier",
                                                "kMRWEventSwitchVillagePath", "kMRWEventSwitchVillageStream",
                                                "kMRWEventSwitchVillageTrail"}));
    v1->meVillageState = 1;
    v1->RunActionByIDWithParameters(19, 0, 0);
    EXPECT_EQ(v1->meVillageState, 2);

    engine::clearShownMessageBoxes();
    // 67 and 68 are not carried out but are known, so they return false without a message. An
    // unknown id such as 999 returns false and shows one.
    EXPECT_FALSE(v1->RunActionByIDWithParameters(67, 0, 0));
    EXPECT_FALSE(v1->RunActionByIDWithParameters(68, 0, 0));
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    EXPECT_FALSE(v1->RunActionByIDWithParameters(999, 0, 0));
    EXPECT_TRUE(shown("Unsupported action call in: VillageDefinition::RunActionByIDWithParameters ( action id = 999)",
                      "Oops"));

    // Parameters that no int can hold are refused before truncation.
    engine::clearShownMessageBoxes();
    // Converting NaN or 3e9, which is above 2147483647, to int is undefined in C++. Either
    // parameter can cause the refusal, and each refused call shows one box.
    EXPECT_FALSE(v1->RunActionByIDWithParameters(51, std::nanf(""), 1));
    EXPECT_FALSE(v1->RunActionByIDWithParameters(13, 101, 3e9f));
    EXPECT_EQ(engine::getShownMessageBoxes().size(), 2u);
    EXPECT_EQ(v1->GetResourceQuantity(99), 1);

    // An action the ruleset or the trade port takes ends the dispatch.
    engine::clearShownMessageBoxes();
    // 80 is taken by the ruleset, which keeps 28.6 as 28.
    EXPECT_TRUE(v1->RunActionByIDWithParameters(80, 28.6f, 0));
    EXPECT_EQ(rules->miForcedNextPirateId, 28);
    // Claims 999 and 51. The first now returns true without the unsupported message; the second no
    // longer reaches the village's own handling, so resource 99 stays at 1.
    VillageDefinition::sServices.tradePortAction = [](VillageDefinition&, int id, float, float) {
        return id == 999 || id == 51;
    };
    EXPECT_TRUE(v1->RunActionByIDWithParameters(999, 0, 0));
    EXPECT_TRUE(v1->RunActionByIDWithParameters(51, 99, 1));
    EXPECT_EQ(v1->GetResourceQuantity(99), 1);
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

TEST_F(VillageLifecycleTest, RunsAndCounters)
{
    VillageDefinition* v1 = config->GetVillageDefinition(1);
    config->GetEntityDefinition(101)->AddEffect({13, 101.0f}, 1.0f);
    config->GetEntityDefinition(101)->AddEffect({29, 0.0f}, 0.0f);
    v1->AddToBuildingsHistory(101);
    // 555 has no entity definition, so the replay passes over it. The two effects of 101 run in
    // the order they were added, and the kingdom buildings service follows at the end.
    v1->AddToBuildingsHistory(555);
    v1->RunBuildingsHistoryActions();
    EXPECT_EQ(calls, std::vector<std::string>({"run 13 101 1", "run 29 0 0", "hook 1"}));
    EXPECT_TRUE(v1->mbRulesPrepared);

    // An event goes out for each of the three pieces, even for 404, which has no definition. The
    // two actions come from column 33 of piece 3; 9 has none.
    profile->UnlockedPuzzles = {3, 9, 404};
    names.clear();
    ints.clear();
    calls.clear();
    v1->RunUnlockedPuzzleActions();
    EXPECT_EQ(calls, std::vector<std::string>({"run 36 5 0", "run 13 101 2"}));
    EXPECT_EQ(names, std::vector<std::string>(3, "DisableUnlockPuzzleChallenge"));
    EXPECT_EQ(ints, std::vector<int>({3, 9, 404}));

    std::vector<std::string> counters;
    // Different answers for type 1 and the rest show which type feeds which counter: 1004 gets 4
    // and 1003 gets 6.
    VillageDefinition::sServices.completedChallengeCount = [](int type) { return type == 1 ? 4 : 6; };
    VillageDefinitionHooks counting = mRecordingHooks;
    // Writes key=value@parameter. The parameter -2147483648 in the expected list is the smallest
    // int, passed for counters that have no sub type to name.
    counting.setAchievementScore = [&counters](int key, int value, int parameter) {
        counters.push_back(std::to_string(key) + "=" + std::to_string(value) + "@" + std::to_string(parameter));
    };
    // Goes into the same list as the scores, so the test can see that 1017 is reset before its new
    // value is set.
    VillageDefinition::sServices.resetAchievementCounters = [&counters](int key, int count, bool) {
        counters.push_back("reset " + std::to_string(key) + " " + std::to_string(count));
    };
    counting.recheckAchievements = [&counters] { counters.push_back("evaluate"); };
    VillageDefinition::SetHooks(counting);
    v1->SetCollectibleQuantity(8, 2);
    FarmParameters* farm = v1->GetGameRuleset()->mpFarmParams;
    ASSERT_NE(farm, nullptr);
    // 1033 reports the sum of the season lengths, 1 + 2 + 3 + 4 = 10.
    farm->maiSeasonLengths = {{1, 2, 3, 4}};
    v1->ReportAchievementCounters();
    EXPECT_EQ(counters, std::vector<std::string>({"1004=4@-2147483648", "1003=6@-2147483648", "reset 1017 8",
                                                   "1017=2@8", "1033=10@-2147483648", "evaluate"}));

    // Through the start-up wiring the counters go to the achievement manager.
    VillageDefinition::SetHooks(mRecordingHooks);
    // The recording hooks replaced just the conductor call, so setting them again above brings
    // back the wired score function, which reaches the manager created here.
    AchievementManager::Create();
    AchievementManager* achievements = AchievementManager::GetInstance();
    // Pairs of counter key and sub type. 1017 is reported with parameter 8, equal to its sub type.
    // The other three are reported with the smallest int and are still updated, although their sub
    // types are 4, 6 and 4.
    const std::vector<std::pair<int, int>> keys = {{1004, 4}, {1003, 6}, {1017, 8}, {1033, 4}};
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        auto* counter = new AchievementDefinition();
        counter->miId = static_cast<int>(i) + 1;
        counter->miCounterKey = keys[i].first;
        counter->miSubType = keys[i].second;
        // Far above the largest reported value, 10, so no achievement is completed along the way.
        counter->miTargetValue = 1000;
        achievements->AddAchievement(counter);
    }
    // Called once the last definition is added and before the report that looks counters up by
    // key.
    achievements->BuildIndexes();
    v1->ReportAchievementCounters();
    EXPECT_EQ(achievements->FindAchievement(1)->miValue, 4);
    EXPECT_EQ(achievements->FindAchievement(2)->miValue, 6);
    EXPECT_EQ(achievements->FindAchievement(3)->miValue, 2) << "the resource's count under its id";
    EXPECT_EQ(achievements->FindAchievement(4)->miValue, 10);
    AchievementManager::Destroy();

    // Start actions go to the conductor in table order, parameters as they stand.
    VillageValues values;
    // Id 30 is not in the village table; this village is built directly from its values and does
    // not belong to Config.
    values.miId = 30;
    values.mvStartActions = {{5, 1.5f, -2.0f}, {7, 0.0f, 3.0f}};
    VillageDefinition fresh(values);
    calls.clear();
    fresh.RunStartActions();
    EXPECT_EQ(calls, std::vector<std::string>({"run 5 1 -2", "run 7 0 3"}));
    // Through the start-up wiring they go to the action conductor, which keeps its own
    // (46 counts into the table value) and hands the village its (32 switches painting on).
    VillageDefinition::SetHooks(mWiredHooks);
    ActionConductor::Create();
    // 46 adds 2.5 cut to 2 to the script counter in Config, and 32 comes back to the village as
    // its first feature flag, so one action of each kind is covered.
    values.mvStartActions = {{46, 2.5f, 0.0f}, {32, 1.0f, 0.0f}};
    VillageDefinition conducted(values);
    // Read before the run, because the check is about the increase and not about the counter's
    // starting value.
    const float counter = config->mfScriptCounter;
    conducted.RunStartActions();
    EXPECT_EQ(config->mfScriptCounter, counter + 2.0f);
    EXPECT_TRUE(conducted.mbFeatureFlags[0]);
    ActionConductor::Destroy();
}

// Pins the text of a save entry: its name, indentation, key names, key order and value types.
// Loading looks values up by these names, so a renamed key would drop that value from saves
// already written.
TEST_F(VillageLifecycleTest, SaveEntryLayout)
{
    VillageDefinition* v12 = config->GetVillageDefinition(12);
    v12->meVillageState = 1;
    v12->SetResources({{5, 3}});
    // The service returns a whole JSON object, and its members are merged into the village's
    // object: StoryChallenges appears between BuildingsHistory and CurrentEndlessPresetID.
    VillageDefinition::sServices.writeChallenges = [] { return std::string(R"({"StoryChallenges":[1]})"); };
    EXPECT_EQ(v12->Save(), SaveLoadOperationStatus::Success);
    EXPECT_TRUE(v12->mbSaved);
    std::string text = CloudSaveManager::GetInstance()->readSave("VillageDefs/villageDefSave12.mrw");
    ASSERT_FALSE(text.empty());
    // The stored text carries a closing NUL character, which has to go before jq can parse the
    // text.
    EXPECT_EQ(text.back(), '\0');
    text.pop_back();
    EXPECT_EQ(text.rfind("{\n    \"VillageDefinition\": {\n        \"ID\": 12,\n", 0), 0u);

    // keys_unsorted lists keys in the order they stand in the text; jq's plain `keys` would sort
    // them and hide a changed order.
    EXPECT_EQ(jq(".VillageDefinition | keys_unsorted", text),
              R"(["ID","ActivePuzzles","Resources","VillageRenamed","MineVisits","FarmVisits","SeaVisits",)"
              R"("IAPBought","ShipLevel","Collectibles","Entities","EntitiesMarkedAsNew","meVillageState",)"
              R"("BonusDrops","QueuedBonusDrops","BuildingsHistory","StoryChallenges","CurrentEndlessPresetID",)"
              R"("UsedEndlessPresetIDs","FirstTimeEndless","RolledToolsBoosterID"])");
    EXPECT_EQ(jq("keys_unsorted", text), R"(["VillageDefinition"])");
    EXPECT_EQ(jq(".VillageDefinition.Resources | map(keys_unsorted)", text),
              R"([["ResID","Quantity","miCurrentSellValue","mfRealCurrentSellValue"]])");
    // An empty list is still written as [], and a village without a preset writes -1.
    EXPECT_EQ(jq(".VillageDefinition | [.ID, .Resources[0].ResID, .Resources[0].Quantity, .BonusDrops, "
                 ".CurrentEndlessPresetID, .meVillageState, .StoryChallenges]",
                 text),
              "[12,5,3,[],-1,1,[1]]");
    // The flags must be real JSON booleans and not 0 or 1: loading does not take a number for
    // VillageRenamed.
    EXPECT_EQ(jq(".VillageDefinition | [.VillageRenamed, .IAPBought, .FirstTimeEndless, .ShipLevel, "
                 ".RolledToolsBoosterID] | map(type)",
                 text),
              R"(["boolean","boolean","boolean","number","number"])");
}

// Gives many fields a value other than their default, saves, rebuilds Config from the same tables
// and loads. What matches afterwards must have come from the save entry or from replaying the
// buildings history.
TEST_F(VillageLifecycleTest, SaveAndLoadRoundTrip)
{
    VillageDefinition* v1 = config->GetVillageDefinition(1);
    v1->SetVillageState(4); // first preset: 12
    v1->SetResources({{5, 3}, {7, 8}});
    // The current trade price belongs to the resource definition, but it is saved with the
    // village's resource entry, as a float and as an int.
    config->GetResourceDefinition(5)->mfCurrentTradePrice = 2.5f;
    config->GetResourceDefinition(5)->miCurrentTradePrice = 2;
    v1->SetCollectibleQuantity(4, 6);
    v1->AddEntityCount(101, 2);
    v1->AddBoardVisit(1, 3);
    v1->mbOwnName = true;
    v1->GetGameRuleset()->mpSeaParams->SetShipLevel(3);
    auto* drop = new BonusDropInfo;
    // Different numbers in all the fields, so two fields swapped in writing or reading would show.
    drop->miDropType = 2, drop->miCount = 5, drop->miParameter = 9, drop->mfX = 1.5f, drop->mfY = -2.25f;
    v1->AddBonusDrop(drop);
    // Holds a pointer to the entity. The entry stores its id, and loading looks 102 up in the new
    // Config.
    v1->mvQueuedBonusDrops.push_back({config->GetEntityDefinition(102), 4.0f, 5.0f, true});
    v1->AddToBuildingsHistory(101);
    v1->miRolledToolsBoosterId = 1;
    ASSERT_TRUE(v1->UnlockEntity(config->GetEntityDefinition(103)));
    config->GetEntityDefinition(103)->mbUnlocked = true;
    config->GetPuzzleGroup(2)->SetActivePuzzle(10);
    // Collects the active pieces, so that the save holds 10 for group 2.
    v1->CollectPuzzleGroups();
    ASSERT_EQ(v1->GetActivePuzzles(), std::vector<int>({10}));
    std::string challenges;
    VillageDefinition::sServices.writeChallenges = [] { return std::string(R"({"CompletedChallenges":{"a":1}})"); };
    VillageDefinition::sServices.readChallenges = [&challenges](const std::string& text) { challenges = text; };
    ASSERT_EQ(v1->Save(), SaveLoadOperationStatus::Success);

    // A fresh configuration, as at the next start.
    Config::Destroy();
    Config::Create();
    // v1 and the other pointers taken from the former Config must not be used from here on. The
    // static services stay in place, and the profile is the same one.
    config = Config::GetInstance();
    config->LoadStaticConfigs();
    config->LoadDynamicConfigs();
    VillageDefinition* loaded = config->GetVillageDefinition(1);
    // The history building's effects: a path bonus and an unlock action; it unlocks 102.
    EntityDefinition* built = config->GetEntityDefinition(101);
    // Added by hand because effects were not part of the tables; the load below replays them from
    // the history entry for 101.
    built->AddEffect({76, 2.0f}, 1.0f);
    built->AddEffect({13, 101.0f}, 1.0f);
    built->mvUnlockedEntities = {102};
    // Moved away from the saved piece, so finding 10 active later shows that the load put it back.
    config->GetPuzzleGroup(2)->SetActivePuzzle(9);
    calls.clear();
    EXPECT_EQ(loaded->Load(), SaveLoadOperationStatus::Success);
    EXPECT_TRUE(config->GetEntityDefinition(103)->mbUnlocked);
    // 102 was unlocked through the history replay, which does not mark it as new. 103 was marked
    // before the save and keeps its flag.
    EXPECT_FALSE(config->GetEntityDefinition(102)->mbUnlocked);
    EXPECT_EQ(loaded->GetActivePuzzles(), std::vector<int>({10}));
    EXPECT_EQ(config->GetPuzzleGroup(2)->GetActivePuzzleId(), 10);
    // Of the two effects of 101, the path action 76 is kept as a building bonus and 13 is not.
    ASSERT_EQ(loaded->GetBuildingBonuses().size(), 1u);
    EXPECT_EQ(loaded->GetBuildingBonuses()[0].miKind, 76);
    EXPECT_EQ(loaded->GetBuildingBonuses()[0].mfFirst, 2.0f);
    EXPECT_EQ(loaded->GetBuildingBonuses()[0].mfSecond, 1.0f);
    // The list is built again from the history: 101 unlocks 102. 103 is missing from it although
    // its new flag was restored.
    EXPECT_EQ(loaded->GetUnlockedEntities(), std::vector<int>({102}));
    // Compares the first two calls, since others may follow; the history effects are expected
    // ahead of them.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 2),
              std::vector<std::string>({"run 76 2 1", "run 13 101 1"}));
    EXPECT_EQ(loaded->meVillageState, 4);
    EXPECT_EQ(loaded->GetGameRuleset()->miKind, 2);
    ASSERT_NE(loaded->GetCurrentEndlessPreset(), nullptr);
    EXPECT_EQ(loaded->GetCurrentEndlessPreset()->miId, 12);
    EXPECT_TRUE(loaded->mbRulesPrepared);
    EXPECT_EQ(loaded->GetResourceQuantity(5), 3);
    EXPECT_EQ(loaded->GetResourceQuantity(7), 8);
    EXPECT_FLOAT_EQ(config->GetResourceDefinition(5)->mfCurrentTradePrice, 2.5f);
    EXPECT_EQ(config->GetResourceDefinition(5)->miCurrentTradePrice, 2);
    EXPECT_EQ(loaded->GetCollectibleQuantity(4), 6);
    EXPECT_EQ(loaded->GetEntityCount(101), 2);
    EXPECT_EQ(loaded->GetBoardVisits(1), 3);
    EXPECT_TRUE(loaded->mbOwnName);
    EXPECT_EQ(loaded->GetGameRuleset()->mpSeaParams->miShipLevel, 3);
    ASSERT_EQ(loaded->GetBonusDrops().size(), 1u);
    EXPECT_EQ(loaded->GetBonusDrops()[0]->miParameter, 9);
    EXPECT_FLOAT_EQ(loaded->GetBonusDrops()[0]->mfY, -2.25f);
    ASSERT_EQ(loaded->mvQueuedBonusDrops.size(), 1u);
    EXPECT_EQ(loaded->mvQueuedBonusDrops[0].mpEntity->miId, 102);
    EXPECT_TRUE(loaded->mvQueuedBonusDrops[0].mbFromTimeManager);
    EXPECT_EQ(loaded->GetBuildingsHistory(), std::vector<int>({101}));
    EXPECT_EQ(loaded->miRolledToolsBoosterId, 1);
    // The used presets are saved too, so the rule against repeats carries on after a restart.
    EXPECT_EQ(loaded->mvUsedEndlessPresets, std::vector<int>({12}));
    EXPECT_FALSE(loaded->mbFirstTimeEndless);
    EXPECT_NE(challenges.find("\"CompletedChallenges\":{\"a\":1}"), std::string::npos);
    EXPECT_TRUE(loaded->mbSaved);
    // The kingdom buildings service comes last, after the rest of the load.
    EXPECT_EQ(calls.back(), "hook 1");
}

TEST_F(VillageLifecycleTest, LoadOfMissingDamagedAndOddEntries)
{
    VillageDefinition* v1 = config->GetVillageDefinition(1);
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    VillageValues values;
    values.miId = 30;
    values.mvStartActions = {{5, 1.0f, 2.0f}};
    // Has no save entry, which is treated as a first start: the load posts the challenge manager
    // event with 0, runs the start actions and reports FileNotFound.
    VillageDefinition fresh(values);
    calls.clear();
    EXPECT_EQ(fresh.Load(), SaveLoadOperationStatus::FileNotFound);
    EXPECT_EQ(names, std::vector<std::string>({"activate given challenge manager"}));
    EXPECT_EQ(ints, std::vector<int>({0}));
    EXPECT_EQ(calls, std::vector<std::string>({"run 5 1 2"}));

    // A damaged entry changes nothing.
    v1->SetResources({{5, 3}});
    v1->AddBoardVisit(1, 2);
    calls.clear();
    names.clear();
    const std::string entry = VillageDefinition::SaveEntryName(1);
    // The text breaks off before its closing braces, though state 2 and 9 visits can already be
    // read. None of it may be applied, so the whole text has to parse before the village is
    // changed.
    saves->writeSave(entry, "{\"VillageDefinition\": {\"meVillageState\": 2, \"FarmVisits\": 9", -1);
    EXPECT_EQ(v1->Load(), SaveLoadOperationStatus::Failure);
    EXPECT_TRUE(shown("Error while loading save - JSON Parse Error\nCorrupted file?", "Oops!"));
    EXPECT_EQ(v1->meVillageState, 0);
    EXPECT_EQ(v1->GetBoardVisits(1), 2);
    EXPECT_EQ(v1->GetResourceQuantity(5), 3);
    EXPECT_TRUE(calls.empty() && names.empty());
    // Deep nesting is parsed without recursion.
    saves->writeSave(entry, (std::string(100000, '[') + "}").c_str(), -1);
    // A parser that called itself for each bracket would need 100000 nested calls and could run
    // out of stack; the expected result is an ordinary failure.
    EXPECT_EQ(v1->Load(), SaveLoadOperationStatus::Failure);

    // 0, -3 and 99 match no preset row. 14 is a row of village 1 with tier 0 and is not restored
    // either, while 12 is. The load succeeds in all five cases, with a null preset where nothing
    // was restored.
    const struct
    {
        const char* preset;
        bool restored;
    } presets[] = {{"0", false}, {"-3", false}, {"99", false}, {"14", false}, {"12", true}};
    for (const auto& c : presets)
    {
        // A new Config for each case, so nothing loaded in the round before can satisfy the
        // checks.
        Config::Destroy();
        Config::Create();
        config = Config::GetInstance();
        config->LoadStaticConfigs();
        config->LoadDynamicConfigs();
        VillageDefinition* v = config->GetVillageDefinition(1);
        // State 5 is unknown, VillageRenamed is a number instead of a boolean, and 4294967296
        // visits do not fit an int. Each list mixes unusable entries, with a missing field or a
        // Count of 1e12, with one complete entry. A bad value is dropped on its own and the rest
        // still loads.
        const std::string text = std::string("{\"VillageDefinition\": {\"meVillageState\": 5, \"VillageRenamed\": 1, "
                                             "\"MineVisits\": 4294967296, \"RolledToolsBoosterID\": -1, "
                                             "\"BonusDrops\": [{\"DropType\": 1, \"Count\": 1, \"PosX\": 0}, "
                                             "{\"DropType\": 1, \"Count\": 1e12, \"AdditionalParameter\": 0, "
                                             "\"PosX\": 0, \"PosY\": 0}, {\"DropType\": 2.9, \"Count\": 3, "
                                             "\"AdditionalParameter\": -1, \"PosX\": 0.5, \"PosY\": 1}], "
                                             "\"QueuedBonusDrops\": [{\"Entity\": 102, \"PositionX\": 1}, "
                                             "{\"Entity\": 102, \"PositionX\": 1, \"PositionY\": 2, "
                                             "\"FromTimeManager\": false}], "
                                             "\"Entities\": [{\"EntID\": 101}, {\"EntID\": 101, \"Quantity\": 2}], "
                                             "\"CurrentEndlessPresetID\": ") +
                                 c.preset + "}}";
        saves->writeSave(entry, text.c_str(), -1);
        engine::clearShownMessageBoxes();
        // Gives village 1 a status so that booster 1 is on offer; the saved -1 then leads to a new
        // roll.
        profile->SetVillageStatus(1, 1);
        std::srand(1);
        EXPECT_EQ(v->Load(), SaveLoadOperationStatus::Success);
        EXPECT_EQ(v->GetCurrentEndlessPreset() != nullptr, c.restored) << c.preset;
        EXPECT_TRUE(shown("Village is neither active nor finished!", "Los blendos"));
        EXPECT_FALSE(v->mbOwnName);
        // The visit count that does not fit is left at 0 rather than wrapped or cut.
        EXPECT_EQ(v->GetBoardVisits(2), 0);
        ASSERT_EQ(v->GetBonusDrops().size(), 1u);
        // 2.9 is cut to 2. The other two drops are left out: one lacks AdditionalParameter and
        // PosY, the other has a Count too large for an int.
        EXPECT_EQ(v->GetBonusDrops()[0]->miDropType, 2);
        EXPECT_EQ(v->mvQueuedBonusDrops.size(), 1u);
        // The entry without Quantity is passed over and the complete one for the same id gives 2.
        EXPECT_EQ(v->GetEntityCount(101), 2);
        EXPECT_EQ(v->miRolledToolsBoosterId, 1); // rolled anew: the only booster of village 1
    }
}
