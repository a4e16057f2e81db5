/*
 * Puts the real relay between the real time manager and the real event bus and checks which ended
 * timers become events. A timer's 64-bit tag carries a kind in its low bits, where 3 means
 * challenge, and the challenge id in bits 32 to 47. Tests add timers under such tags and move the
 * time; the time manager reports each end to its callbacks, the relay posts the id, and the
 * fixture's listener appends it to a list that the tests compare in order. The bus has to exist
 * before the listener registers and has to outlive that registration.
 */
#include "Progress/ChallengeTimerRelay.h"

#include "SaveTestFixture.h"

#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The real time manager on a clock the test sets, and the real event bus.
class ChallengeTimerRelayTest : public ::testing::Test
{
protected:
    testsupport::TempDir _documents;
    std::int64_t _now = 5000;
    std::vector<int> _finished; // challenge ids of the 143 events, in order
    // The value -100 stands for an event whose data is not an int. It is recorded rather than
    // dropped, so a wrong payload shows up as a failed comparison.
    MRWEventListenerFunctional _listener{[this](MRWEventListenerFunctional*, const MRWEvent& event) {
        const auto* data = dynamic_cast<const MRWEventData<int>*>(event.GetData());
        _finished.push_back(data != nullptr ? data->GetValue() : -100);
        return false;
    }};

    // The clock goes in before the time manager is created, so the manager starts at 5000 and not
    // at the machine's time.
    void SetUp() override
    {
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_TEST_DATA_DIR "/Game/Progress");
        engine::FileUtilsApple::getInstance()->setWritablePath(_documents.path());
        CloudSaveHooks hooks;
        hooks.isSaveInitialized = [] { return true; };
        CloudSaveManager::GetInstance()->setHooks(hooks);
        TimeManager::SetClock([this] { return _now; });
        MRWEventManager::Create();
        registerForEvent(&_listener, kMRWEventChallengeTimerFinished);
        TimeManager::Create();
    }
    // The listener leaves while the bus still exists, and the clock is cleared because its lambda
    // captures this fixture. A test may already have destroyed the relay and the time manager, so
    // both Destroy calls have to bear being repeated.
    void TearDown() override
    {
        ChallengeTimerRelay::Destroy();
        TimeManager::Destroy();
        unregisterFromAllEvents(&_listener);
        MRWEventManager::Destroy();
        TimeManager::SetClock(nullptr);
        CloudSaveManager::DestroyInstance();
        engine::FileUtilsApple::getInstance()->setWritablePath("");
        engine::FileUtilsApple::getInstance()->setBundlePath("");
    }

    // Moves the clock first, so that Update finds the new time when it looks for due timers.
    void advance(std::int64_t seconds)
    {
        _now += seconds;
        TimeManager::GetInstance()->Update(static_cast<float>(seconds));
    }
};

TEST_F(ChallengeTimerRelayTest, AFinishedChallengeTimerPostsItsChallengeIdAndNothingElseDoes)
{
    ChallengeTimerRelay::Create();
    TimeManager* time = TimeManager::GetInstance();
    const std::uint64_t challenge = ChallengeTimerRelay::ChallengeTimerTag(517);
    EXPECT_EQ(challenge, (std::uint64_t{517} << 32) | 3u);
    time->AddEventIn(60, challenge, false);
    time->AddEventIn(30, (std::uint64_t{517} << 32) | 1u, false); // a village timer
    time->AddEventIn(30, (std::uint64_t{1} << 48) | (std::uint64_t{9} << 32) | 3u, false); // bits above 47
    time->AddEventIn(90, ChallengeTimerRelay::ChallengeTimerTag(4), false);

    // At 59 seconds both 30-second timers have ended, but only the one of kind 3 is posted. The
    // timer for 517 is still one second short.
    advance(59);
    EXPECT_EQ(_finished, std::vector<int>{9}) << "only the challenge id's 16 bits count";
    advance(1);
    EXPECT_EQ(_finished, (std::vector<int>{9, 517}));
    time->FinishEventNow(ChallengeTimerRelay::ChallengeTimerTag(4));
    EXPECT_EQ(_finished, (std::vector<int>{9, 517, 4})) << "a timer finished early counts too";
    // Passes the 90-second mark at which the timer for 4 was due, to show that finishing it early
    // leaves nothing to fire again.
    advance(100);
    EXPECT_EQ(_finished.size(), 3u) << "each timer once";
}

TEST_F(ChallengeTimerRelayTest, TheTimerStillReachesTheOtherOwnersOfTheTimeManager)
{
    ChallengeTimerRelay::Create();
    int seenAfter = 0;
    // The largest key is called last, after the relay.
    TimeManager::GetInstance()->addCallback(reinterpret_cast<const void*>(UINTPTR_MAX),
                                            [&seenAfter](const TimeManager::TimeEvent&, bool) {
                                                ++seenAfter;
                                                return true;
                                            },
                                            false);
    TimeManager::GetInstance()->AddEventIn(10, ChallengeTimerRelay::ChallengeTimerTag(2), false);
    advance(10);
    // Both checks matter: the relay has posted its event, and its callback has not kept the timer
    // from the callback behind it.
    EXPECT_EQ(_finished, std::vector<int>{2});
    EXPECT_EQ(seenAfter, 1);
}

TEST_F(ChallengeTimerRelayTest, ATimerThatEndedWhileTheGameWasClosedIsRelayedWhenPlayStarts)
{
    TimeManager::GetInstance()->AddEventIn(10, ChallengeTimerRelay::ChallengeTimerTag(33), false);
    // The save has to come before Destroy, because the second time manager learns of the timer
    // from it.
    TimeManager::GetInstance()->Save(false);
    TimeManager::Destroy();
    _now += 3600;
    TimeManager::Create(); // finishes the timer at once, before anyone listens
    EXPECT_TRUE(_finished.empty());
    // Creating the relay is enough to deliver the end that was waiting; no Update is needed.
    ChallengeTimerRelay::Create();
    EXPECT_EQ(_finished, std::vector<int>{33});
}

TEST_F(ChallengeTimerRelayTest, AGoneRelayPostsNothingAndMayOutliveTheTimeManager)
{
    ChallengeTimerRelay::Create();
    TimeManager::GetInstance()->AddEventIn(10, ChallengeTimerRelay::ChallengeTimerTag(7), false);
    ChallengeTimerRelay::Destroy();
    advance(10);
    EXPECT_TRUE(_finished.empty());

    // The clean-up's order: the time manager goes first.
    ChallengeTimerRelay::Create();
    // With the time manager gone, the relay's own Destroy has to manage without it.
    TimeManager::Destroy();
    ChallengeTimerRelay::Destroy();
    EXPECT_EQ(ChallengeTimerRelay::GetInstance(), nullptr);
}

TEST(ChallengeTimerRelayTags, OnlyKindThreeCarriesAChallengeId)
{
    EXPECT_EQ(ChallengeTimerRelay::ChallengeIdOf(ChallengeTimerRelay::ChallengeTimerTag(65535)), 65535);
    // The id has 16 bits, so 65536 wraps to 0. An id of 0 is still an id, as the bare tag 3 shows;
    // -1 is the answer for a tag of another kind.
    EXPECT_EQ(ChallengeTimerRelay::ChallengeIdOf(ChallengeTimerRelay::ChallengeTimerTag(65536)), 0);
    EXPECT_EQ(ChallengeTimerRelay::ChallengeIdOf((std::uint64_t{5} << 32) | 8u), -1);
    EXPECT_EQ(ChallengeTimerRelay::ChallengeIdOf(3u), 0);
}

} // namespace
