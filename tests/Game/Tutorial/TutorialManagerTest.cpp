/*
 * Drives the tutorial manager through starts, ends, queued requests and scene changes, using
 * scripts that record each run and return a chosen result. playTutorial() makes one attempt and
 * reports it, while TryToPlayTutorial() also queues a request that cannot start yet, unless its
 * type was already played. Queued types get another chance when a run finishes or is cancelled and
 * when a scene is entered. A scene change stops the manager until the next entry but keeps the
 * current type and the queue. Each run carries its own finish and cancel, which count only while
 * that run is the active one.
 */
#include "ScriptedTutorialTest.h"

#include "BoardScene/BoardScene.h"
#include "Kingdom/KingdomScene.h"
#include "UI/PNManager.h"
#include "Village/VillageScene.h"

#include <gtest/gtest.h>

namespace {

using TutorialManagerTest = ScriptedTutorialTest;

TEST_F(TutorialManagerTest, IsOneSingleton)
{
    createManager();
    // A death test executes its statement in a child process, so the manager of this process
    // survives and the calls below act on it.
    EXPECT_DEATH(TutorialManager::Create(), "spInstance == nullptr");
    TutorialManager::Destroy();
    // Destroying when there is no manager is allowed and does nothing.
    TutorialManager::Destroy();
    EXPECT_EQ(TutorialManager::GetInstance(), nullptr);
}

TEST_F(TutorialManagerTest, AdmitsTheFirstTutorialsOnlyInTheFirstVillage)
{
    createManager();
    // The manager must be started before anything is admitted; a null scene is enough for that.
    manager()->ResumeTutorials(nullptr);
    script(12);
    KVScene* village1 = support::createVillageScene(village(1));
    KVScene* board1 = support::createBoardScene(village(1), 1);
    KVScene* village2 = support::createVillageScene(village(2));
    KVScene* kingdom = support::createKingdomScene();

    struct Case
    {
        const char* where;
        KVScene* scene;
        TutorialType type;
        bool expected;
    };
    // Types 1 to 8 need a scene of village 1, and its board counts as well as the village itself.
    // The rows sit on both sides of the limit: in the kingdom 4 is refused and 9 is admitted. -1
    // is not held back by the scene either.
    const Case cases[] = {
        {"kingdom", kingdom, 9, true},   {"kingdom", kingdom, 66, true},  {"kingdom", kingdom, -1, true},
        {"village 1", village1, 1, true}, {"village 1", village1, 8, true}, {"board 1", board1, 5, true},
        {"village 2", village2, 1, false}, {"village 2", village2, 8, false}, {"kingdom", kingdom, 4, false},
        {"no scene", nullptr, 3, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.where << " type " << c.type);
        EXPECT_EQ(manager()->canPlayTutorial(c.scene, c.type), c.expected);
    }

    ASSERT_TRUE(manager()->playTutorial(kingdom, 12));
    EXPECT_FALSE(manager()->canPlayTutorial(kingdom, 9)) << "one runs";
    _runs.back().finish();
    EXPECT_FALSE(manager()->canPlayTutorial(kingdom, 12)) << "played";
    EXPECT_TRUE(manager()->canPlayTutorial(kingdom, 9));
}

TEST_F(TutorialManagerTest, LogsWhyAStartIsRefused)
{
    createManager();
    KVScene* village2 = support::createVillageScene(village(2));
    KVScene* kingdom = support::createKingdomScene();
    script(20, TutorialStart::Failed);

    // The started check comes before the others: type 9 would be admitted in the kingdom and is
    // still refused here. Scenes without a village are logged with villageId=-1.
    EXPECT_FALSE(manager()->playTutorial(village2, 3));
    EXPECT_FALSE(manager()->playTutorial(kingdom, 9));
    EXPECT_TRUE(_log.has("TutorialManager. Manager not started! (villageId=2, tutorialType=3)"));
    EXPECT_TRUE(_log.has("TutorialManager. Manager not started! (villageId=-1, tutorialType=9)"));

    manager()->ResumeTutorials(kingdom);
    EXPECT_FALSE(manager()->playTutorial(village2, 3));
    EXPECT_FALSE(manager()->playTutorial(kingdom, 20));
    // From here on the manager is started and the types pass canPlayTutorial(), so the missing
    // script is what stops them. Type 8 needs the first village to get that far; in the kingdom it
    // would be refused earlier with another message.
    EXPECT_FALSE(manager()->playTutorial(kingdom, 67));
    EXPECT_FALSE(manager()->playTutorial(support::createVillageScene(village(1)), 8));
    // Setting a null script leaves the type as if it had none.
    manager()->SetTutorialScript(30, nullptr);
    EXPECT_FALSE(manager()->playTutorial(kingdom, 30)) << "no script";
    EXPECT_TRUE(_log.has("TutorialManager. Cannot play tutorial (canPlayTutorial returned false) (tutorialType=3)"));
    EXPECT_TRUE(_log.has("TutorialManager. Cannot play tutorial (playTutorial returned false) (tutorialType=20)"));
    EXPECT_TRUE(_log.has("TutorialManager. TutorialType=67 not handled in switch."));
    EXPECT_TRUE(_log.has("TutorialManager. TutorialType=8 not handled in switch."));
    EXPECT_TRUE(_log.has("TutorialManager. TutorialType=30 not handled in switch."));
    // No refused attempt may leave its type behind as current, or it would block later starts.
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);

    script(21);
    EXPECT_TRUE(manager()->playTutorial(kingdom, 21));
    EXPECT_TRUE(_log.has("TutorialManager. Playing tutorial (tutorialType=21, replaced script)"));
    EXPECT_EQ(manager()->GetCurrentTutorial(), 21);
}

TEST_F(TutorialManagerTest, InactiveTypeStopsTheProgram)
{
    createManager();
    KVScene* village1 = support::createVillageScene(village(1));
    // Without this the call would be refused as "not started" before it reached the assertion.
    manager()->ResumeTutorials(village1);
    EXPECT_DEATH(manager()->playTutorial(village1, 0), "false && \"inactive\"");
}

TEST_F(TutorialManagerTest, ImmediateCompletionCountsThePlayWithoutAStep)
{
    createManager();
    // Completed means that the script had nothing to wait for. The manager then ends the run
    // itself, with the same log line and play count as a finish() call, and no type stays current.
    script(26, TutorialStart::Completed);
    enter(support::createKingdomScene());

    manager()->TryToPlayTutorial(support::createKingdomScene(), 26);

    EXPECT_TRUE(_log.has("TutorialManager. Playing tutorial (tutorialType=26, replaced script)"));
    EXPECT_TRUE(_log.has("TutorialManager. Tutorial FINISHED (tutorialType=26)"));
    EXPECT_TRUE(manager()->WasTutorialPlayed(26));
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
}

TEST_F(TutorialManagerTest, RequestWhileOneRunsStartsRightAfterItEnds)
{
    for (bool finish : {true, false})
    {
        SCOPED_TRACE(finish ? "finish" : "cancel");
        createManager();
        script(20);
        script(21);
        KVScene* running = support::createKingdomScene();
        enter(running);
        manager()->TryToPlayTutorial(running, 20);

        // A null scene stands for the running scene, which the second run is checked against
        // below. The repeated request must leave one queue element and one log line.
        manager()->TryToPlayTutorial(nullptr, 21);
        manager()->TryToPlayTutorial(nullptr, 21);
        EXPECT_EQ(manager()->GetQueue(), std::vector<TutorialType>({21}));
        EXPECT_EQ(_log.count("TutorialManager. Added tutorialType=21 to queue"), 1);

        // The waiting tutorial starts inside this call; no further event or request is needed.
        // Both ends behave alike except that a finish counts as a play.
        finish ? _runs[0].finish() : _runs[0].cancel();
        EXPECT_TRUE(_log.has(finish ? "TutorialManager. Tutorial FINISHED (tutorialType=20)"
                                    : "TutorialManager. Tutorial CANCELED (tutorialType=20)"));
        EXPECT_EQ(manager()->WasTutorialPlayed(20), finish);
        ASSERT_EQ(startedTypes(), std::vector<TutorialType>({20, 21}));
        EXPECT_EQ(_runs[1].scene, running) << "in the director's running scene";
        EXPECT_EQ(manager()->GetCurrentTutorial(), 21);

        TutorialManager::Destroy();
        PNManager::Destroy();
        // The next pass creates a manager that loads the save entry. Without the reset it would
        // find 21 as its current type and, after the finish pass, 20 as already played.
        storeEntry("{}");
        _runs.clear();
        _log.clear();
    }
}

TEST_F(TutorialManagerTest, DropsRequestsForPlayedTypes)
{
    createManager();
    script(20, TutorialStart::Completed);
    script(21);
    KVScene* kingdom = support::createKingdomScene();
    enter(kingdom);
    manager()->TryToPlayTutorial(kingdom, 20);
    manager()->TryToPlayTutorial(kingdom, 21);

    // Type 21 is running, so a request for an unplayed type would be queued now. Type 20 has been
    // played and is dropped instead, here as well as through AddToQueue() and after 21 has ended.
    manager()->TryToPlayTutorial(kingdom, 20);
    EXPECT_FALSE(manager()->AddToQueue(20));
    _runs[1].finish();
    manager()->TryToPlayTutorial(kingdom, 20);

    EXPECT_TRUE(manager()->GetQueue().empty());
    EXPECT_EQ(startedTypes(), std::vector<TutorialType>({20, 21}));
}

TEST_F(TutorialManagerTest, RequestDuringASceneChangeWaitsForTheNextEntry)
{
    createManager();
    script(20);
    enter(support::createKingdomScene());
    // The script could start at any time, so the stopped manager is the sole reason why the
    // request has to wait.
    sendSceneChange();

    manager()->TryToPlayTutorial(nullptr, 20);
    EXPECT_TRUE(_log.has("TutorialManager. Manager not started! (villageId=-1, tutorialType=20)"));
    EXPECT_TRUE(_runs.empty());

    KVScene* next = support::createVillageScene(village(3));
    EXPECT_TRUE(enter(next));
    ASSERT_EQ(startedTypes(), std::vector<TutorialType>({20}));
    EXPECT_EQ(_runs[0].scene, next);
    // The queued request named no scene; the run gets the one being entered, which is also passed
    // as the village scene because it is one.
    EXPECT_EQ(_runs[0].villageScene, next);
}

TEST_F(TutorialManagerTest, ResumesOncePerEntry)
{
    createManager();
    script(20);
    KVScene* kingdom = support::createKingdomScene();
    enter(kingdom);
    sendSceneChange();
    manager()->TryToPlayTutorial(kingdom, 20);
    // The scene is made the running one without the usual entry, so that the test can call
    // ResumeTutorials() itself and see its result.
    makeRunning(kingdom);

    // True means that a tutorial started, here the queued 20. The second call below belongs to the
    // same entry and must neither start anything nor return true.
    EXPECT_TRUE(manager()->ResumeTutorials(kingdom));
    _runs[0].cancel();
    manager()->TryToPlayTutorial(nullptr, 20);
    ASSERT_EQ(_runs.size(), 2u) << "a cancelled tutorial may be played again";
    _runs[1].cancel();
    EXPECT_FALSE(manager()->ResumeTutorials(kingdom));
    EXPECT_EQ(_runs.size(), 2u);
}

TEST_F(TutorialManagerTest, QueuedTypePlayedMeanwhileIsPurgedUnstarted)
{
    createManager();
    script(3, TutorialStart::Completed);
    // Village 2 does not admit type 3, so the request is queued without reaching the script.
    enter(support::createVillageScene(village(2)));
    manager()->TryToPlayTutorial(nullptr, 3);
    ASSERT_EQ(manager()->GetQueue(), std::vector<TutorialType>({3}));

    // Played through a direct request from the first village while its queued request waits.
    manager()->TryToPlayTutorial(support::createVillageScene(village(1)), 3);
    ASSERT_TRUE(manager()->WasTutorialPlayed(3));
    // Playing a type directly does not touch its waiting request.
    EXPECT_EQ(manager()->GetQueue(), std::vector<TutorialType>({3}));

    sendSceneChange();
    // Village 1 would admit type 3, so the earlier play is what keeps it from running again. The
    // single run recorded is the direct one.
    enter(support::createVillageScene(village(1)));
    EXPECT_TRUE(manager()->GetQueue().empty());
    EXPECT_EQ(_runs.size(), 1u);
}

TEST_F(TutorialManagerTest, QueuedTypeWhoseConditionsFailIsRetriedAtEveryChance)
{
    createManager();
    script(20);
    int attempts = 0;
    // This script counts its calls and leaves _runs alone, so that _runs.back() below is still the
    // run of 20 or 21 after 30 has been retried.
    manager()->SetTutorialScript(30, [&](TutorialManager&, const TutorialRun&) {
        ++attempts;
        return TutorialStart::Failed;
    });
    KVScene* kingdom = support::createKingdomScene();
    enter(kingdom);
    manager()->TryToPlayTutorial(kingdom, 30);
    ASSERT_EQ(attempts, 1);
    ASSERT_EQ(manager()->GetQueue(), std::vector<TutorialType>({30}));

    // A waiting type that failed does not hold up others. The attempts go 1 for the request, 2
    // after 20 finishes, 3 after 21 is cancelled and 4 at the next entry, and 30 stays in the
    // queue throughout.
    manager()->TryToPlayTutorial(kingdom, 20);
    _runs.back().finish();
    EXPECT_EQ(attempts, 2) << "after a finish";
    manager()->TryToPlayTutorial(kingdom, 20);
    EXPECT_EQ(attempts, 2) << "20 was played";
    manager()->SetTutorialScript(21, [this](TutorialManager&, const TutorialRun& run) {
        _runs.push_back(run);
        return TutorialStart::Started;
    });
    manager()->TryToPlayTutorial(kingdom, 21);
    _runs.back().cancel();
    EXPECT_EQ(attempts, 3) << "after a cancel";
    sendSceneChange();
    enter(kingdom);
    EXPECT_EQ(attempts, 4) << "at an entry";
    EXPECT_EQ(manager()->GetQueue(), std::vector<TutorialType>({30}));
}

TEST_F(TutorialManagerTest, PurgeRemovesFirstOccurrencesAndKeepsTheOrder)
{
    // The entry walks the queue from the front: 15 was played and is marked, then 19 starts and is
    // marked, and the walk ends there. Type 12, which has no script, is not reached.
    storeEntry(R"({"meCurrentTutorial": -1, "mmDialogDisplayedCounts": [],
                   "mmTutorialPlaysCounts": [[15, 1]], "mvTutorialQueue": [15, 19, 15, 12, 19]})");
    createManager();
    script(19);
    KVScene* kingdom = support::createKingdomScene();
    enter(kingdom);
    EXPECT_EQ(startedTypes(), std::vector<TutorialType>({19}));
    EXPECT_EQ(manager()->GetQueue(), std::vector<TutorialType>({15, 19, 15, 12, 19})) << "marked only";

    manager()->PurgeQueue();
    // Each mark removes one element, the first of its type: [15, 19, 15, 12, 19] loses the first
    // 15 and the first 19, leaving [15, 12, 19].
    EXPECT_EQ(manager()->GetQueue(), std::vector<TutorialType>({15, 12, 19}));
}

TEST_F(TutorialManagerTest, LateEndsOfARunChangeNothing)
{
    createManager();
    script(20);
    script(21);
    KVScene* kingdom = support::createKingdomScene();
    enter(kingdom);

    manager()->TryToPlayTutorial(kingdom, 20);
    // The run is copied because later starts append to _runs and may move its elements.
    const TutorialRun abandoned = _runs[0];
    manager()->CancelTutorial();
    manager()->TryToPlayTutorial(kingdom, 21);
    // Type 21 is running by now. If the manager ended whatever is current, these calls would
    // finish or cancel the wrong tutorial.
    abandoned.finish();
    abandoned.cancel();
    EXPECT_EQ(manager()->GetCurrentTutorial(), 21);
    EXPECT_FALSE(manager()->WasTutorialPlayed(20));
    EXPECT_TRUE(_log.has("TutorialManager. Ignoring a late finish of a run that is over (tutorialType=20)"));
    _runs[1].finish();

    // Replayed after a scene change: only the new run's ends count.
    manager()->TryToPlayTutorial(kingdom, 20);
    // This is the harder case, since the interrupted run and its replay have the same type 20.
    // Comparing types would accept the old finish, so the manager has to tell the runs themselves
    // apart.
    const TutorialRun interrupted = _runs[2];
    sendSceneChange();
    enter(kingdom);
    ASSERT_EQ(startedTypes(), std::vector<TutorialType>({20, 21, 20, 20}));
    interrupted.finish();
    EXPECT_EQ(manager()->GetCurrentTutorial(), 20);
    EXPECT_FALSE(manager()->WasTutorialPlayed(20));
    _runs[3].finish();
    EXPECT_TRUE(manager()->WasTutorialPlayed(20));
    // Three runs of 20 were started, but one of them reached a valid finish, so the count is 1.
    EXPECT_EQ(manager()->GetPlaysCount(20), 1);
}

} // namespace
