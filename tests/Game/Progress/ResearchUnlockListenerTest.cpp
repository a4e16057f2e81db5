/*
 * Checks how the profile's research listener turns collected pieces into progress and when it
 * saves. Tests drive it through events: setActive switches counting on or off, and collect sends a
 * chain of pieces. SetUp puts a counter into the profile's save hook, so tests compare saves()
 * before and after an action. A piece gains progress while its researched state is 1, and at 50
 * the state becomes 2.
 */
#include "InventoryFixture.h"

#include "Board/Puzzle.h"
#include "Foundation/MRWEventType.h"
#include "Progress/ResearchUnlockListener.h"
#include "Rules/PuzzlesCollectedData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Converts to whichever the piece class is built from: its kind's id or its definition.
struct KindOf
{
    PuzzleDefinition* definition;
    operator std::int32_t() const { return definition->miID; }
    operator PuzzleDefinition*() const { return definition; }
};

class TestPiece : public Puzzle
{
public:
    explicit TestPiece(PuzzleDefinition* kind) : Puzzle(KindOf{kind}) {}
};

} // namespace

class ResearchListenerTest : public InventoryTest
{
protected:
    // Owns the pieces until the test ends, because the event data is given bare pointers to them.
    std::vector<std::unique_ptr<TestPiece>> mPieces;
    std::vector<int> mSeenLater;
    // Registered after the profile's listener: it sees what that one did not consume.
    MRWEventListenerFunctional mLater{[this](MRWEventListenerFunctional*, const MRWEvent& event) {
        mSeenLater.push_back(event.GetType());
        return false;
    }};

    void SetUp() override
    {
        InventoryTest::SetUp();
        // The counter is static and survives from test to test, so it starts again from 0 here.
        profileSaves() = 0;
        // Returning false reports no failure, so the save goes on as usual. The hook has no
        // capture, hence the static counter.
        Profile::SerializeFailureHook() = [] {
            ++profileSaves();
            return false;
        };
        // Comes after InventoryTest::SetUp, which creates the profile; this keeps mLater behind
        // the profile's own listener.
        for (int type : {87, 146, 238})
            registerForEvent(&mLater, type);
    }

    void TearDown() override
    {
        unregisterFromAllEvents(&mLater);
        InventoryTest::TearDown();
    }

    static void setActive(bool active)
    {
        sendEvent(new MRWEvent("research listener", kMRWEventSetResearchListenerActive, new MRWEventData<bool>(active)));
    }

    void collect(std::vector<int> kinds)
    {
        std::vector<Puzzle*> pieces;
        for (int kind : kinds)
        {
            // Kind 0 puts a null entry into the chain, as in {12, 12, 0, 12}, to show that the
            // listener skips it.
            if (kind == 0)
            {
                pieces.push_back(nullptr);
                continue;
            }
            mPieces.push_back(std::make_unique<TestPiece>(puzzle(kind)));
            pieces.push_back(mPieces.back().get());
        }
        sendEvent(new MRWEvent("collected", kMRWEventPuzzlesCollected, new PuzzlesCollectedData(pieces, true, false)));
    }

    static int& profileSaves()
    {
        static int count = 0;
        return count;
    }
    static int saves() { return profileSaves(); }
};

TEST_F(ResearchListenerTest, EveryCollectedPieceUnderResearchAddsOneStepAndTheProfileIsSavedOnce)
{
    profile->SetPuzzleResearched(12, 1);
    setActive(true);
    const int before = saves();

    collect({12, 12, 0, 12, 12, 12});

    EXPECT_EQ(profile->GetPuzzleResearchProgress(puzzle(12)), 5);
    EXPECT_EQ(saves(), before + 1);
    EXPECT_TRUE(profile->mpResearchUnlockListener->IsActive());
}

TEST_F(ResearchListenerTest, ResearchCompletedWithinAChainStopsCountingAndSavesOnceMore)
{
    profile->SetPuzzleResearched(12, 1);
    profile->SetPuzzleResearchProgress(12, 48);
    setActive(true);
    const int before = saves();

    // The first two pieces take the progress from 48 to 50 and complete the research; the other
    // three add nothing. Completion saves once and the chain once, hence two saves.
    collect({12, 12, 12, 12, 12});

    EXPECT_EQ(profile->GetPuzzleResearchProgress(puzzle(12)), 50);
    EXPECT_EQ(profile->GetPuzzleResearched(12), 2);
    EXPECT_EQ(saves(), before + 2);
}

TEST_F(ResearchListenerTest, PiecesWithoutRunningResearchOrWhileSwitchedOffAddNothing)
{
    profile->SetPuzzleResearched(12, 2);
    profile->SetPuzzleResearched(13, 1);
    const int before = saves();

    collect({13, 13}); // not switched on yet
    setActive(true);
    // Piece 12 is already researched, and 14 and 1 have no research running. Piece 13 does, but it
    // is collected while the listener is off. A progress of -1 means that none was recorded.
    collect({12, 14, 1});
    setActive(false);
    collect({13});

    EXPECT_EQ(profile->GetPuzzleResearchProgress(puzzle(13)), -1);
    EXPECT_EQ(profile->GetPuzzleResearchProgress(puzzle(12)), -1);
    EXPECT_EQ(saves(), before);
}

TEST_F(ResearchListenerTest, SelectingAPieceDropsTheCountersOfThePiecesLeadingToIt)
{
    // Pieces 3 and 2 lead to piece 1. The counter of 3 is dropped, 2 has none, and 13 stays
    // because it is not a source.
    puzzle(1)->mvDiscoverySources = {3, 2};
    profile->AddLongChainCount(3, 4);
    profile->AddLongChainCount(13, 1);
    const int before = saves();

    sendEvent(new MRWEvent("Puzzle Selected", kMRWEventPuzzleSelected146, new MRWEventData<int>(1)));
    EXPECT_EQ(profile->LongChainsCounters, (std::map<int, int>{{13, 1}}));
    EXPECT_EQ(saves(), before + 1);

    // Nothing is left to drop the second time, so no save follows. The event without data has to
    // be tolerated as well.
    sendEvent(new MRWEvent("Puzzle Selected", kMRWEventPuzzleSelected146, new MRWEventData<int>(1)));
    sendEvent(new MRWEvent("Puzzle Selected", kMRWEventPuzzleSelected146));
    EXPECT_EQ(saves(), before + 1);
}

TEST_F(ResearchListenerTest, NoEventIsConsumed)
{
    setActive(true);
    collect({12});
    sendEvent(new MRWEvent("Puzzle Selected", kMRWEventPuzzleSelected146, new MRWEventData<int>(1)));

    EXPECT_EQ(mSeenLater, (std::vector<int>{238, 87, 146}));
}
