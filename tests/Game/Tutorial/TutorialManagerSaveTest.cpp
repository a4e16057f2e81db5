/*
 * Checks which tutorial state is written to the save entry, when it is written, and what a new
 * manager makes of it. State goes out as one JSON object through Serialize() or as a side effect
 * of a change, and comes back when createManager() builds a manager. Tests of loading must
 * therefore store their entry before that call, while scripts are set after it and before the
 * first scene entry. A restored current tutorial is only remembered at first: entering a scene
 * replays it, queues it if the scene does not admit it, or drops it if it has no script.
 */
#include "ScriptedTutorialTest.h"

#include "Config/DialogDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Kingdom/KingdomScene.h"
#include "UI/PNManager.h"
#include "Village/VillageScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using TutorialSaveTest = ScriptedTutorialTest;

// What jq prints for `filter` over `json`, without the final new line.
std::string jq(const std::string& filter, const std::string& json)
{
    // The directory has to outlive the pipe, because jq reads the input file from it.
    testsupport::TempDir directory;
    const std::string input = directory.write("entry.json", json);
    // The shell receives the filter inside single quotes, so a filter must not contain one itself.
    const std::string command = "jq -c '" + filter + "' " + input;
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    // Output longer than the buffer arrives in pieces of up to 255 characters and is joined here.
    // If the pipe cannot be opened the result is an empty string, which matches none of the
    // expected texts.
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    if (pipe != nullptr)
        pclose(pipe);
    if (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

TEST_F(TutorialSaveTest, EntryHasItsKeysInOrderAndCountsAsArraysByKey)
{
    createManager();
    script(12);
    script(20, TutorialStart::Completed);
    // The ids and indexes pull in opposite directions: 200 is shown at index 0 and 9 at index 1.
    // Sorting by id, or keeping the order of display, would put dialog 9 first.
    DialogDefinition* high = addDialog(200, {false});
    DialogDefinition* low = addDialog(9, {false, false});
    KVScene* kingdom = support::createKingdomScene();
    enter(kingdom);
    manager()->TryToPlayTutorial(kingdom, 20);
    manager()->DisplayDialog(low, 1, true, nullptr, nullptr);
    manager()->DisplayDialog(high, 0, true, nullptr, nullptr);
    support::hideAllBanners();
    manager()->TryToPlayTutorial(kingdom, 12);
    // The change stops the manager but keeps 12 as the current type. The request for 44 that
    // follows can then only be queued, behind 9.
    sendSceneChange();
    manager()->TryToPlayTutorial(kingdom, 44);
    manager()->Serialize();

    const std::string entry = savedEntry();
    // The expected keys happen to be in alphabetical order, and jq's plain "keys" sorts its
    // result, so it would hide a wrong order in the entry. "keys_unsorted" reports the order as
    // written.
    EXPECT_EQ(jq("keys_unsorted", entry),
              R"(["meCurrentTutorial","mmDialogDisplayedCounts","mmTutorialPlaysCounts","mvTutorialQueue"])");
    // Each element is dialog id, entry index, count.
    EXPECT_EQ(jq(".mmDialogDisplayedCounts", entry), "[[200,0,1],[9,1,1]]") << "index before id";
    // Type 12 has started but not finished, so it has no play count and appears as the current
    // type instead.
    EXPECT_EQ(jq(".mmTutorialPlaysCounts", entry), "[[20,1]]");
    // Dialog 9's last line asks for tutorial 9, which has no script yet.
    EXPECT_EQ(jq("[.meCurrentTutorial, .mvTutorialQueue]", entry), "[12,[9,44]]");
}

TEST_F(TutorialSaveTest, RoundTripKeepsCountsQueueAndCurrentType)
{
    createManager();
    script(12);
    script(20, TutorialStart::Completed);
    DialogDefinition* dialog = addDialog(7, {true, false, true});
    KVScene* kingdom = support::createKingdomScene();
    enter(kingdom);
    manager()->TryToPlayTutorial(kingdom, 20);
    // Index -1 shows the whole dialog, which gives entries 0, 1 and 2 a count of 1 each. Showing
    // entry 2 again below raises its count to 2, the values expected after loading.
    manager()->DisplayDialog(dialog, -1, true, nullptr, nullptr);
    support::hideAllBanners();
    manager()->DisplayDialog(dialog, 2, true, nullptr, nullptr);
    support::hideAllBanners();
    manager()->TryToPlayTutorial(kingdom, 12);
    // Type 12 is running, so both requests are queued. 30 comes before 21 to show that the queue
    // keeps the order of requests and is not sorted.
    manager()->TryToPlayTutorial(kingdom, 30);
    manager()->TryToPlayTutorial(kingdom, 21);
    manager()->Serialize(); // queuing alone does not save

    // With the old manager gone, the values checked below can come from nowhere but the save
    // entry.
    TutorialManager::Destroy();
    PNManager::Destroy();
    createManager();

    EXPECT_EQ(manager()->GetCurrentTutorial(), 12);
    EXPECT_EQ(manager()->GetQueue(), std::vector<TutorialType>({30, 21}));
    EXPECT_EQ(manager()->GetPlaysCount(20), 1);
    EXPECT_EQ(manager()->GetDialogDisplayedCount(7, 0), 1);
    EXPECT_EQ(manager()->GetDialogDisplayedCount(7, 1), 1);
    EXPECT_EQ(manager()->GetDialogDisplayedCount(7, 2), 2);
    // Loading restores the current type without starting anything; that waits for a scene entry.
    EXPECT_FALSE(manager()->IsStarted());
}

TEST_F(TutorialSaveTest, SavedCurrentTutorialIsReplayedAtTheFirstEntryUncounted)
{
    storeEntry(R"({"meCurrentTutorial": 12, "mmDialogDisplayedCounts": [], "mmTutorialPlaysCounts": [],
                   "mvTutorialQueue": []})");
    createManager();
    script(12);
    KVScene* kingdom = support::createKingdomScene();

    EXPECT_TRUE(enter(kingdom));
    EXPECT_TRUE(_log.has("TutorialManager. Playing tutorial (tutorialType=12, replaced script)"));
    // A replay counts when it finishes, not when it starts, so the count is still 0 while 12 runs.
    EXPECT_EQ(manager()->GetPlaysCount(12), 0);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 12);
}

TEST_F(TutorialSaveTest, SavedCurrentTutorialThatCannotStartIsQueued)
{
    storeEntry(R"({"meCurrentTutorial": 3, "mvTutorialQueue": []})");
    createManager();
    // The script makes sure that the refusal comes from the scene: type 3 is not admitted in the
    // kingdom. Without a script the type would be dropped instead of queued.
    script(3);
    EXPECT_FALSE(enter(support::createKingdomScene()));
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    EXPECT_EQ(manager()->GetQueue(), std::vector<TutorialType>({3}));
}

TEST_F(TutorialSaveTest, SavesAfterEveryChangeOfState)
{
    createManager();
    script(20);
    DialogDefinition* dialog = addDialog(5, {false});
    KVScene* kingdom = support::createKingdomScene();
    enter(kingdom);

    struct Case
    {
        const char* change;
        std::function<void()> run;
    };
    // The cases share one manager and run in order: "finish" ends the tutorial that "start" began.
    // Where a case needs a preparing step that may itself save, it removes the entry again, so
    // that what is found afterwards comes from the change under test.
    const Case cases[] = {
        {"start", [&] { manager()->TryToPlayTutorial(kingdom, 20); }},
        {"finish", [&] { manager()->FinishTutorial(); }},
        {"cancel",
         [&] {
             manager()->SetTutorialScript(21, [](TutorialManager&, const TutorialRun&) { return TutorialStart::Started; });
             manager()->TryToPlayTutorial(kingdom, 21);
             CloudSaveManager::GetInstance()->removeSave(TutorialManager::kSaveEntryName);
             manager()->CancelTutorial();
         }},
        {"hidden entry",
         [&] {
             manager()->DisplayDialog(dialog, 0, true, nullptr, nullptr);
             CloudSaveManager::GetInstance()->removeSave(TutorialManager::kSaveEntryName);
             support::hideNextBanner();
         }},
        {"event 65",
         [&] {
             sendEvent(new MRWEvent("Displaying dialog notification", kMRWEventDisplayingDialogNotification,
                                    new DisplayDialogData(dialog, -1, nullptr, nullptr)));
         }},
        {"event 65 without payload",
         [&] { sendEvent(new MRWEvent("Displaying dialog notification", kMRWEventDisplayingDialogNotification)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        CloudSaveManager::GetInstance()->removeSave(TutorialManager::kSaveEntryName);
        c.run();
        EXPECT_FALSE(savedEntry().empty());
    }
}

TEST_F(TutorialSaveTest, ReadsWhatItCanAndLeavesDefaultsOtherwise)
{
    struct Case
    {
        const char* what;
        const char* entry; // null: no entry
        // Skipped elements do not make a load fail. Failure stands for text that is not valid JSON
        // or whose top level is not an object.
        SaveLoadOperationStatus status;
        // -1 means no current tutorial. The string "4", and the numbers 0 and 67, all end up as
        // -1.
        TutorialType current;
        // Types 1 to 66 are accepted, in their saved order. Of [0, 12, -1, 67, "3", 2.0, 66, 1]
        // the values 12, 66 and 1 remain; 2.0 goes because it is not written as an integer.
        std::vector<TutorialType> queue;
        // Play counts are pairs of type and count. [5, 3] gives 3, while [5, 2.5] after it is
        // skipped and does not overwrite that value.
        std::int32_t plays5;
        // Display counts need exactly three integers. [7, 1, 2] gives 2; the shorter, the longer
        // and the one with a string index are skipped.
        std::int32_t dialog7Entry1;
    };
    // Far deeper than the stack of a recursive parse allows.
    static const std::string deep =
        "{\"meCurrentTutorial\": 4, \"nested\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    const Case cases[] = {
        {"deeply nested", deep.c_str(), SaveLoadOperationStatus::Success, 4, {}, 0, 0},
        {"absent", nullptr, SaveLoadOperationStatus::FileNotFound, -1, {}, 0, 0},
        {"not JSON", "{\"meCurrentTutorial\": 4,", SaveLoadOperationStatus::Failure, -1, {}, 0, 0},
        {"not an object", "[4]", SaveLoadOperationStatus::Failure, -1, {}, 0, 0},
        {"wrong arity and non-arrays skipped",
         R"({"meCurrentTutorial": 4, "mmDialogDisplayedCounts": [[7, 1], 3, [7, 1, 2], [7, 1, 2, 9], [7, "1", 5]],
             "mmTutorialPlaysCounts": [[6], [5, 3], "x", [5, 2.5], [9, 1, 1]], "mvTutorialQueue": [9]})",
         SaveLoadOperationStatus::Success, 4, {9}, 3, 2},
        {"queue missing", R"({"meCurrentTutorial": "4", "mmTutorialPlaysCounts": [[5, 1]]})",
         SaveLoadOperationStatus::Success, -1, {}, 1, 0},
        {"queue elements outside the types dropped", R"({"mvTutorialQueue": [0, 12, -1, 67, "3", 2.0, 66, 1]})",
         SaveLoadOperationStatus::Success, -1, {12, 66, 1}, 0, 0},
        {"current type 0", R"({"meCurrentTutorial": 0})", SaveLoadOperationStatus::Success, -1, {}, 0, 0},
        {"current type 67", R"({"meCurrentTutorial": 67})", SaveLoadOperationStatus::Success, -1, {}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CloudSaveManager::GetInstance()->removeSave(TutorialManager::kSaveEntryName);
        if (c.entry != nullptr)
            storeEntry(c.entry);
        createManager();
        // The entry was already read once when the manager was created. Reading it again must
        // replace the state and not add to it: the queue is {9}, not {9, 9}.
        EXPECT_EQ(manager()->Deserialize(), c.status);
        EXPECT_EQ(manager()->GetCurrentTutorial(), c.current);
        EXPECT_EQ(manager()->GetQueue(), c.queue);
        EXPECT_EQ(manager()->GetPlaysCount(5), c.plays5);
        EXPECT_EQ(manager()->GetDialogDisplayedCount(7, 1), c.dialog7Entry1);
        // Creating a manager while one exists is an assertion failure, so each pass has to clear
        // up before the next.
        TutorialManager::Destroy();
        PNManager::Destroy();
    }
}

TEST_F(TutorialSaveTest, SavedCurrentTypeWithoutAScriptIsDroppedWithOneLine)
{
    storeEntry(R"({"meCurrentTutorial": 8, "mvTutorialQueue": []})");
    createManager();
    script(12);
    // This puts 12 in the queue without trying to play it, so the scene entry is its first chance
    // to start.
    manager()->AddToQueue(12);
    // The queued lesson still plays: the game goes on past the dropped one.
    EXPECT_TRUE(enter(support::createKingdomScene()));
    EXPECT_EQ(_log.count("TutorialManager. Dropped saved tutorialType=8: it has no script"), 1);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 12);
    // A queued type that has started is merely marked; the purge takes it out.
    manager()->PurgeQueue();
    EXPECT_TRUE(manager()->GetQueue().empty());
    EXPECT_EQ(savedEntry().find("\"meCurrentTutorial\":8"), std::string::npos);
}

TEST_F(TutorialSaveTest, SavedCurrentTypeZeroNeverReachesTheInactiveAssertion)
{
    storeEntry(R"({"meCurrentTutorial": 0})");
    createManager();
    // Village 1 is the scene in which playTutorial() with type 0 does stop the program, so a 0
    // that survived loading would show here.
    EXPECT_FALSE(enter(support::createVillageScene(village(1))));
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
}

} // namespace
