/*
 * Times how the challenge manager takes in a batch of collected pieces, for endless and for
 * caravan challenges, and how it rebuilds the list of royal quests. Each benchmark first builds a
 * Stage, which brings up the singletons that the events and challenges go through and takes them
 * down at the end. Challenges are added before the events that activate them, and the timed loop
 * starts only after that. The two progress benchmarks send the same kind of event and differ in
 * the manager they activate, while the quest benchmark calls the refresh directly against a fake
 * server.
 */
#include "Board/Puzzle.h"
#include "Config/CaravanDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/ChallengeManager.h"
#include "Progress/RoyalQuestsManager.h"
#include "Rules/PuzzlesCollectedData.h"

#include "support/FakeQuestServer.h"
#include "support/ReadySave.h"
#include "support/StartUpHooks.h"

#include "base/Log.h"
#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class BenchPiece : public Puzzle
{
public:
    // Holds one definition that converts implicitly to its id or to its pointer, so the single
    // argument passed to Puzzle can serve as either. The definition must not be null, since the id
    // is read through it.
    struct Kind
    {
        PuzzleDefinition* definition;
        operator std::int32_t() const { return definition->miID; }
        operator PuzzleDefinition*() const { return definition; }
    };
    explicit BenchPiece(PuzzleDefinition* kind) : Puzzle(Kind{kind}) {}
};

// The challenge manager over a save archive in memory (dumping to disk stays off), with the
// content's tables when `content` is set. No profile: the current village reads as -1.
struct Stage
{
    explicit Stage(bool content)
    {
        engine::setLogSink([](const char*) {});
        static std::string documents;
        if (documents.empty())
        {
            // mkdtemp replaces the X letters in place, so the template has to be a writable array.
            // The folder is made once per process and later stages reuse it through the static
            // string.
            char folder[] = "/tmp/kv2bench-managers-XXXXXX";
            if (mkdtemp(folder) == nullptr)
                std::abort();
            documents = folder;
        }
        // Drops the shared instance left by an earlier stage, so that the bundle path is set on a
        // fresh one.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        testsupport::useReadySave(documents);
        // The event manager comes first because the hooks and managers set up after it work
        // through events. The destructor goes the other way round and destroys it after the
        // challenge manager and the config.
        MRWEventManager::Create();
        connectStartUpHooks();
        Config::Create();
        ChallengeManager::Create();
        // Without content the Config object exists but its tables are not loaded here, which keeps
        // the setup of the progress benchmarks short.
        if (content)
        {
            Config::GetInstance()->LoadStaticConfigs();
            Config::GetInstance()->LoadDynamicConfigs();
        }
    }
    ~Stage()
    {
        // The server is a local object of the quest benchmark, so the pointer to it is cleared
        // before the managers are taken down.
        RoyalQuestsManager::SetServer(nullptr);
        ChallengeManager::Destroy();
        Config::Destroy();
        MRWEventManager::Destroy();
        CloudSaveManager::DestroyInstance();
        LifecycleLog::Clear();
        engine::setLogSink(nullptr);
    }

    // Ten challenges of the category and tier, three collecting each kind of piece (`param`,
    // -1 for any) and one more for pirates.
    static void addChallenges(int category, int tier, int param)
    {
        for (int i = 0; i < 10; ++i)
        {
            // Ids are kept apart by category: category 2 gets 5200 to 5209 and category 3 gets
            // 5300 to 5309. The pointer is handed to the manager and not deleted here.
            auto* challenge = new ChallengeDefinition(5000 + category * 100 + i);
            challenge->miManagerType = category;
            challenge->miTier = tier;
            // Indices 0 to 8 give types 0, 1, 2 three times over, and index 9 gives type 25.
            challenge->miType = i < 9 ? i % 3 : 25;
            challenge->miTargetId = param;
            // 1,073,741,824 is far out of reach: at 36 pieces a pass it would take about 29.8
            // million passes, so no challenge completes during the run and the work per pass stays
            // alike.
            challenge->miTargetAmount = 1 << 30;
            challenge->miColumn14Value = i;
            ChallengeManager::GetInstance()->AddChallenge(challenge);
        }
    }
};

// The pieces point to their definitions, so `kinds` is declared before `owned` and is therefore
// destroyed after it. `list` only borrows the pointers that events need.
struct Pieces
{
    std::vector<std::unique_ptr<PuzzleDefinition>> kinds;
    std::vector<std::unique_ptr<BenchPiece>> owned;
    std::vector<Puzzle*> list;
    Pieces()
    {
        for (int i = 0; i < 6; ++i)
        {
            kinds.push_back(std::make_unique<PuzzleDefinition>());
            kinds.back()->miID = i + 1;
        }
        for (int i = 0; i < 36; ++i)
        {
            // Pieces cycle through the six kinds, so ids 1 to 6 occur six times each.
            owned.push_back(std::make_unique<BenchPiece>(kinds[static_cast<std::size_t>(i % 6)].get()));
            list.push_back(owned.back().get());
        }
    }
};

// One collection of 36 pieces against ten endless challenges of the current village, each
// counting every piece (argument 1, a save each time) or none (0).
void endlessProgressOn36Pieces(benchmark::State& state)
{
    Stage stage(false);
    // Target -1 accepts each piece, while 99 matches none, since the ids stop at 6.
    Stage::addChallenges(2, 1, state.range(0) == 1 ? -1 : 99);
    sendEvent(new MRWEvent("activate", kMRWEventActivateGivenChallengeManager, new MRWEventData<int>(2)));
    // The -1 is the current village as read without a profile, and the 1 is the tier the
    // challenges were added with; another tier would leave them out.
    sendEvent(new MRWEvent("tier", kMRWEventEnableEndlessChallengeTier, new ActionIntIntData(-1, 1)));
    Pieces pieces;
    // A new event and its data are allocated on each pass, so their cost is part of the measured
    // time.
    for (auto _ : state)
        sendEvent(new MRWEvent("collected", kMRWEventPuzzlesCollected,
                               new PuzzlesCollectedData(pieces.list, true, false)));
    state.SetLabel(state.range(0) == 1 ? "all count" : "none count");
}
BENCHMARK(endlessProgressOn36Pieces)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same against ten caravan challenges of the journey under way; every event writes the entry.
void caravanProgressOn36Pieces(benchmark::State& state)
{
    Stage stage(false);
    Stage::addChallenges(3, 1, state.range(0) == 1 ? -1 : 99);
    CaravanDefinition caravan;
    caravan.miId = 1;
    // Must equal the tier given to addChallenges above, so that starting this caravan finds the
    // ten challenges.
    caravan.miChallengeTier = 1;
    sendEvent(new MRWEvent("activate", kMRWEventActivateGivenChallengeManager, new MRWEventData<int>(1)));
    sendEvent(new MRWEvent("start", kMRWEventActivateCaravanTier, new MRWEventData<CaravanDefinition*>(&caravan)));
    Pieces pieces;
    for (auto _ : state)
        sendEvent(new MRWEvent("collected", kMRWEventPuzzlesCollected,
                               new PuzzlesCollectedData(pieces.list, true, false)));
    state.SetLabel(state.range(0) == 1 ? "all count" : "none count");
}
BENCHMARK(caravanProgressOn36Pieces)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The royal quests tab's list built from 50 friends' quests of the content's definitions, ten
// of which the player is in with a record of their own.
void refreshWith50FriendsQuests(benchmark::State& state)
{
    Stage stage(true);
    testsupport::FakeQuestServer server;
    server.userId = "me";
    RoyalQuestsManager::SetServer(&server);
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    std::vector<int> definitions;
    // Takes the first ten ids below 1000 whose definition exists and has a challenge; fewer are
    // accepted.
    for (int id = 1; id < 1000 && definitions.size() < 10; ++id)
        if (const RoyalQuestDefinition* quest = Config::GetInstance()->GetRoyalQuestDefinition(id))
            if (quest->mpChallenge != nullptr)
                definitions.push_back(id);
    // Also guards the modulo below, which would divide by zero on an empty list.
    if (definitions.empty())
    {
        state.SkipWithError("no royal quest with a challenge in the content");
        return;
    }
    for (int i = 0; i < 50; ++i)
    {
        ServerQuestData quest;
        quest.QuestID = "q" + std::to_string(1000 + i);
        // Definitions are dealt out in turn: with ten of them, quest 23 uses entry 3.
        quest.QuestDefinitionID = definitions[static_cast<std::size_t>(i) % definitions.size()];
        // State 2 goes to quests 0, 7, 14 and so on up to 49, eight of the fifty.
        quest.QuestState = i % 7 == 0 ? 2 : 1;
        quest.Participants.emplace_back("f" + std::to_string(i), true, i, true, false);
        // Adds none to three further participants: quest 7 gets o0, o1 and o2, and quest 8 gets
        // none.
        for (int j = 0; j < i % 4; ++j)
            quest.Participants.emplace_back("o" + std::to_string(j), false, j, j % 2 == 0, false);
        if (i < 10)
        {
            // The id equals the server's userId, which marks the player as a participant. It is
            // added before push_back copies the quest, so the server's copy lists the player too.
            quest.Participants.emplace_back("me", false, 1, true, false);
            challenges->OnQuestJoined("me", &quest);
        }
        server.friendsQuests.push_back(quest);
    }
    sendEvent(new MRWEvent("friends", kMRWEventFriendsRoyalQuestsRefreshed, new MRWEventData<bool>(true)));
    for (auto _ : state)
    {
        challenges->RefreshRoyalQuests();
        // The fake server's call list is emptied on each pass, so it cannot grow with the number
        // of iterations.
        server.calls.clear();
    }
    state.counters["listed"] = static_cast<double>(challenges->GetVisibleQuests()->size());
}
BENCHMARK(refreshWith50FriendsQuests)->Unit(benchmark::kMicrosecond);

} // namespace
