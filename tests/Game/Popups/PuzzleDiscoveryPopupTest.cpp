/*
 * Follows the discovery popup, type 16, from its appearance through the wait for a touch to the
 * piece's flight and the closing events. The tests drive it by running frames and tapping, then
 * read its state, child particles, sounds, the profile and the save calls. Timing matters
 * throughout: a touch counts once the popup has reached WaitingForTouch, so most tests go through
 * untilWaiting before they tap. The scene is kept in the fixture and replaced between cases, so
 * that one case's popup does not stand in the way of the next.
 */
#include "RewardPopupStage.h"

#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/MRWParticle.h"
#include "Foundation/SamAnimNode.h"
#include "Popups/PuzzleDiscoveryPopup.h"
#include "Progress/Profile.h"
#include "UI/ParticleTemplateCache.h"
#include "UI/PuzzleDiscoveryPopupData.h"

#include "director/Director.h"
#include "platform/FileUtilsApple.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <cmath>
#include <set>
#include <string>

namespace {

constexpr int kRose = 51;

class PuzzleDiscoveryPopupTest : public RewardPopupStage
{
protected:
    // The scene is made on first use, so sceneType and village have no effect once mpScene is set;
    // a test that needs them later runs its own scene first. The result is null when no popup of
    // type 16 is there, which callers assert against.
    PuzzleDiscoveryPopup* open(int kind, int puzzleId = kRose, int sceneType = 1, VillageDefinition* village = nullptr)
    {
        if (mpScene == nullptr)
            mpScene = runScene(sceneType, village);
        EXPECT_TRUE(mpScene->TryToAddPopup(16, new PuzzleDiscoveryPopupData(puzzle(puzzleId), kind, "Package"), false));
        return static_cast<PuzzleDiscoveryPopup*>(mpScene->GetPopupOfType(16));
    }

    // Frames until the piece waits for its touch; false when it never does.
    static bool untilWaiting(PuzzleDiscoveryPopup* popup, float limit = 5.0f)
    {
        // Advancing one frame at a time stops close to the moment the wait begins, which lets
        // callers measure later times from there. The default limit of 5 s is about 300 frames.
        for (float t = 0; t < limit; t += 1.0f / 60.0f)
        {
            if (popup->GetState() == PuzzleDiscoveryPopup::State::WaitingForTouch)
                return true;
            runFor(1.0f / 60.0f);
        }
        return false;
    }

    // A multiset keeps bursts that share a z order apart: two at z 1 and one at z 0 give {0, 1,
    // 1}, where a set would lose one.
    static std::multiset<int> particleZs(const engine::Node* popup)
    {
        std::multiset<int> zs;
        for (engine::Node* child : popup->getChildren())
            if (dynamic_cast<MRWParticle*>(child) != nullptr)
                zs.insert(child->getLocalZOrder());
        return zs;
    }

    static std::set<std::string> cachedParticleFiles()
    {
        std::set<std::string> names;
        // The cache groups its entries by hash, so both levels are walked; the first member of an
        // entry is the file name.
        for (const auto& [hash, entries] : *GetParticleTemplateCache())
            for (const auto& entry : entries)
                names.insert(entry.first);
        return names;
    }

    // Null until open or a test runs a scene; setting it back to null makes the next open start a
    // new one.
    PopupScene* mpScene = nullptr;
};

TEST_F(PuzzleDiscoveryPopupTest, EachKindPlaysItsAnimationSoundAndBurstsAndDrawsThePieceInIt)
{
    struct Case
    {
        int kind;
        int sound;
        std::multiset<int> burstZs;
        std::set<std::string> files;
    };
    const Case cases[] = {
        {0, 55, {0, 1}, {"Particles/puzzle_appear_01_particle.plist", "Particles/puzzle_appear_04_particle.plist"}},
        {1, 100, {0, 1, 1},
         {"Particles/puzzle_appear_02_particle.plist", "Particles/puzzle_appear_03_particle.plist",
          "Particles/puzzle_appear_04_particle.plist"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        mpScene = nullptr;
        // The cache outlives the popup. Without this, the 01 file loaded for kind 0 would still be
        // listed when kind 1 is compared.
        DestroyParticleTemplateCache();
        PuzzleDiscoveryPopup* popup = open(c.kind);
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->GetAnimation(), nullptr);
        EXPECT_EQ(popup->getContentSize(), popup->GetAnimation()->getContentSize());
        runFor(0.1f);
        EXPECT_EQ(_sounds->plays(c.sound), 1);
        // The piece's own picture is drawn in place of the placeholder: its draws are reported.
        EXPECT_NE(popup->GetSpriteSpot(), engine::Vec2::ZERO);
        // The celebration of the piece standing already (z -2) aside.
        runFor(2.0f);
        // At 2.1 s no burst may have started, and 0.1 s later all of them must be there, which
        // pins their start to that short window.
        std::multiset<int> bursts = particleZs(popup);
        // Erasing by value removes every copy of -2, so the number of celebrations does not
        // matter.
        bursts.erase(-2);
        EXPECT_TRUE(bursts.empty());
        runFor(0.1f);
        bursts = particleZs(popup);
        bursts.erase(-2);
        EXPECT_EQ(bursts, c.burstZs);
        std::set<std::string> files = cachedParticleFiles();
        // This file is not in the table of expected ones; erasing a name that is absent does
        // nothing.
        files.erase("Particles/LevelUp.plist");
        EXPECT_EQ(files, c.files);
        // The popup is closed here without its touch, so its pending actions are stopped first and
        // cannot run on into the next case.
        popup->stopAllActions();
        popup->SetInteractive(false);
        mpScene->CloseAllPopups();
        runFor(0.1f);
    }
}

TEST_F(PuzzleDiscoveryPopupTest, NameFadesInLateAndThePieceBobsAtTheReportedCentreWithCelebrations)
{
    PuzzleDiscoveryPopup* popup = open(1);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetNameLabel(), nullptr);
    EXPECT_EQ(popup->GetNameLabel()->getString(), "Rose");
    EXPECT_EQ(popup->GetNameLabel()->getPosition(), popup->GetAnimation()->getPosition() + engine::Vec2(0, 166));
    EXPECT_EQ(popup->GetState(), PuzzleDiscoveryPopup::State::Showing);

    // Touches before section "01" ends are not heard.
    tapAt(worldCentre(popup));
    EXPECT_FALSE(Profile::GetInstance()->IsPuzzleUnlocked(kRose));

    ASSERT_TRUE(untilWaiting(popup));
    engine::Sprite* piece = popup->GetPieceSprite();
    ASSERT_NE(piece, nullptr);
    EXPECT_FLOAT_EQ(piece->getScale(), 1.6f);
    EXPECT_GT(piece->getLocalZOrder(), popup->GetAnimation()->getLocalZOrder());
    // Taken as the wait begins, this is the middle of the bobbing, and the reference for the
    // limits measured below.
    const engine::Vec2 spot = piece->getPosition();
    EXPECT_NEAR(spot.x, popup->GetSpriteSpot().x, 0.5f);
    EXPECT_NEAR(spot.y, popup->GetSpriteSpot().y, 0.5f);
    // The animation's piece stands at its centre.
    EXPECT_NEAR(spot.x, popup->getContentSize().width / 2, 2.0f);

    // The label must still be fully transparent 2.5 s after the wait began, and above 200 of 255
    // at 3.4 s.
    runFor(3.1f - 0.6f);
    EXPECT_EQ(popup->GetNameLabel()->getOpacity(), 0);
    runFor(0.9f);
    EXPECT_GT(popup->GetNameLabel()->getOpacity(), 200);

    float low = spot.y;
    float high = spot.y;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    int celebrations = 0;
    // Three seconds are sampled frame by frame so that both ends of the bob are caught; the 0.2
    // tolerance below covers a peak that falls between two frames.
    for (int frame = 0; frame < 180; ++frame)
    {
        runFor(1.0f / 60.0f);
        low = std::min(low, piece->getPositionY());
        high = std::max(high, piece->getPositionY());
        EXPECT_NEAR(piece->getPositionX(), spot.x, 0.01f);
        for (engine::Node* child : popup->getChildren())
        {
            if (dynamic_cast<MRWParticle*>(child) == nullptr || child->getLocalZOrder() != -2)
                continue;
            // Celebrations may lie up to 0.4 of the window away from the animation in each
            // direction: with a window 1000 wide, an offset of 400 passes and 401 fails.
            const engine::Vec2 offset = child->getPosition() - popup->GetAnimation()->getPosition();
            EXPECT_LE(std::fabs(offset.x), 0.4f * window.width + 0.01f);
            EXPECT_LE(std::fabs(offset.y), 0.4f * window.height + 0.01f);
        }
    }
    // Counts the celebrations still attached after the last frame; each comparison adds 0 or 1.
    for (engine::Node* child : popup->getChildren())
        celebrations += dynamic_cast<MRWParticle*>(child) != nullptr && child->getLocalZOrder() == -2;
    EXPECT_GE(celebrations, 1);
    EXPECT_NEAR(high, spot.y + 6, 0.2f);
    EXPECT_NEAR(low, spot.y - 6, 0.2f);
}

TEST_F(PuzzleDiscoveryPopupTest, TouchUnlocksFliesAwayAndCompletesOnceSavingTheVillageWithTheProfile)
{
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    ASSERT_NE(village, nullptr);
    struct Case
    {
        int sceneType;
        VillageDefinition* village;
        int savesInTransaction;
    };
    // The same touch is played in a scene of type 2 with a village, where two save calls are
    // expected, and in one of type 1 without, where one is.
    for (const Case& c : {Case{2, village, 2}, Case{1, nullptr, 1}})
    {
        SCOPED_TRACE(c.sceneType);
        // The first case unlocks the piece, so both records are cleared; otherwise the second
        // would pass its unlock checks without the touch having done anything.
        Profile::GetInstance()->UnlockedPuzzles.erase(kRose);
        Profile::GetInstance()->NewlyUnlockedObjects.clear();
        _sounds->calls.clear();
        mpScene = runScene(c.sceneType, c.village);
        // The completion's saves are counted inside an outer transaction that the 181 opens.
        int savesInTransaction = -1;
        EventLog events({kMRWEventPuzzleDiscoveryPopupClosed, kMRWEventPopupDestroyed});
        MRWEventListenerFunctional* opener = runOnEvent(kMRWEventPuzzleDiscoveryPopupClosed, [](const MRWEvent&) {
            CloudSaveManager::GetInstance()->startSaveTransaction();
            return true;
        });
        (void)opener;
        PuzzleDefinition* seen = nullptr;
        // Reads the count before finishing the transaction opened at the closed event, so it
        // covers just the saves made between the two events. If this event never came, the count
        // would stay -1 and match neither case. The piece is also fetched here, while the event
        // still carries the popup.
        MRWEventListenerFunctional* reader = runOnEvent(kMRWEventPopupDestroyed, [&](const MRWEvent& event) {
            savesInTransaction = CloudSaveManager::GetInstance()->getSaveCallsInTransaction();
            CloudSaveManager::GetInstance()->finishSaveTransaction();
            const auto* data = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
            seen = PuzzleDiscoveryPopup::GetDiscoveredPuzzle(data->GetValue());
            return true;
        });
        (void)reader;

        PuzzleDiscoveryPopup* popup = open(0);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(mpScene->GetShadowOverlayUsers(), 1);
        ASSERT_TRUE(untilWaiting(popup));
        runFor(1.0f);
        engine::Sprite* piece = popup->GetPieceSprite();
        ASSERT_NE(piece, nullptr);
        const engine::Vec2 start = piece->getPosition();
        // The corner point is given in world coordinates, but the piece's position is relative to
        // the popup, so it is converted before the two are compared.
        const engine::Vec2 target = popup->convertToNodeSpace(engine::Vec2(46, 47));

        tapAt(worldCentre(popup));
        EXPECT_TRUE(Profile::GetInstance()->IsPuzzleUnlocked(kRose));
        EXPECT_EQ(_sounds->plays(89), 1);
        EXPECT_EQ(_sounds->plays(puzzle(kRose)->miMainCollectSound), 1);
        EXPECT_EQ(popup->GetRay(), nullptr);
        // The shadow is given up as soon as the touch is taken, not when the flight ends.
        EXPECT_EQ(mpScene->GetShadowOverlayUsers(), 0);
        // A second tap during the flight must be ignored, so sound 89 stays at one play.
        tapAt(worldCentre(popup));
        EXPECT_EQ(_sounds->plays(89), 1);

        // Half-way the piece has bent to the left of its straight way down to the corner.
        runFor(0.2f);
        const engine::Vec2 way = target - start;
        const engine::Vec2 now = piece->getPosition() - start;
        // The cross product is positive when the piece lies left of the line from start to target,
        // with y pointing up. For a way of (-400, -300) and a piece moved by (-200, -250) it is
        // 100000 - 60000 = 40000; divided by the way's length of 500, that is 80 units off the
        // line.
        EXPECT_GT(way.x * now.y - way.y * now.x, 50.0f);

        runFor(1.5f);
        EXPECT_EQ(mpScene->GetPopupOfType(16), nullptr);
        EXPECT_EQ(events.count(kMRWEventPuzzleDiscoveryPopupClosed), 1);
        EXPECT_EQ(events.names.front(), "Puzzle Discovery Popup Closed");
        // Exactly two events, with the closed one in front and the destroyed one at the back,
        // prove both the order and that neither was sent twice.
        ASSERT_EQ(events.seen.size(), 2u);
        EXPECT_EQ(events.seen.back(), kMRWEventPopupDestroyed);
        EXPECT_EQ(seen, puzzle(kRose));
        EXPECT_EQ(savesInTransaction, c.savesInTransaction);
        EXPECT_TRUE(Profile::GetInstance()->IsNewlyUnlocked(0, kRose, -1));
    }
}

TEST_F(PuzzleDiscoveryPopupTest, WithoutSpriteOrAnimationTheTouchStillEndsTheDiscovery)
{
    // A piece whose picture is missing, shown by its animation; and a kind without animation.
    PuzzleDefinition* rose = puzzle(kRose);
    // The definition belongs to the shared configuration, so its picture name is kept here and put
    // back at the end.
    const std::string image = rose->msImageFileName;
    struct Case
    {
        const char* picture;
        int kind;
    };
    for (const Case& c : {Case{"no_such_piece.png", 1}, Case{nullptr, 7}})
    {
        SCOPED_TRACE(c.kind);
        // With no picture given, the real name is set again, which undoes the change made by the
        // first case.
        rose->msImageFileName = c.picture != nullptr ? c.picture : image;
        Profile::GetInstance()->UnlockedPuzzles.erase(kRose);
        mpScene = runScene();
        EventLog events({kMRWEventPuzzleDiscoveryPopupClosed});
        ASSERT_TRUE(mpScene->TryToAddPopup(16, new PuzzleDiscoveryPopupData(rose, c.kind), false));
        auto* popup = static_cast<PuzzleDiscoveryPopup*>(mpScene->GetPopupOfType(16));
        ASSERT_NE(popup, nullptr);
        // Not even the missing-picture placeholder can be found while the piece appears.
        testsupport::TempDir empty;
        if (c.picture != nullptr)
            engine::FileUtilsApple::getInstance()->setBundlePath(empty.path());
        const bool waiting = untilWaiting(popup);
        // The bundle path is put back before the result is asserted, because a failing ASSERT
        // returns at once and would leave the empty folder in place.
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
        ASSERT_TRUE(waiting);
        runFor(2.0f);
        if (c.kind == 1)
        {
            EXPECT_EQ(popup->GetPieceSprite(), nullptr);
            EXPECT_TRUE(particleZs(popup).count(-2) == 0);
        }
        else
        {
            EXPECT_EQ(popup->GetAnimation(), nullptr);
            ASSERT_NE(popup->GetPieceSprite(), nullptr);
            EXPECT_NEAR(popup->GetPieceSprite()->getPositionX(), popup->getContentSize().width / 2, 0.01f);
            // The piece may be caught anywhere in its bob of 6 units up or down, hence the wide
            // vertical tolerance beside the tight horizontal one.
            EXPECT_NEAR(popup->GetPieceSprite()->getPositionY(), popup->getContentSize().height / 2, 6.01f);
        }
        tapAt(worldCentre(popup));
        runFor(1.5f);
        EXPECT_TRUE(Profile::GetInstance()->IsPuzzleUnlocked(kRose));
        // The discovery must end by the normal way, with one closed event, even though the piece
        // or its animation was absent.
        EXPECT_EQ(events.count(kMRWEventPuzzleDiscoveryPopupClosed), 1);
        EXPECT_EQ(mpScene->GetPopupOfType(16), nullptr);
    }
    rose->msImageFileName = image;
}

TEST_F(PuzzleDiscoveryPopupTest, PackagesFromTheProfileOpenItQueuedWhileRefused)
{
    mpScene = runScene();
    // A discovery already open refuses the next one, which waits.
    PuzzleDiscoveryPopup* first = open(1);
    ASSERT_NE(first, nullptr);
    Profile::GetInstance()->GrantPackage(159);
    EXPECT_TRUE(mpScene->IsPopupQueued(16));
    // An id without a piece is reported in the log once and must not disturb the discovery already
    // queued.
    Profile::GetInstance()->GrantPackage(987654);
    EXPECT_EQ(logCount("Profile::GrantPackage: piece 987654 not granted"), 1);

    const RewardRecord record{3, -1, kRose, 0};
    // This reward for piece 51 is granted after package 159, and the checks below show that it
    // does not overtake it.
    Profile::GetInstance()->GrantReward(&record);
    first->stopAllActions();
    mpScene->ClosePopupOfType(16);
    runFor(0.1f);
    // Nothing here opens the second popup: closing the first and running a few frames is enough
    // for the scene to take 159 from its queue.
    auto* next = static_cast<PuzzleDiscoveryPopup*>(mpScene->GetPopupOfType(16));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetPuzzle(), puzzle(159));
    EXPECT_EQ(next->GetKind(), 1);
}

} // namespace
