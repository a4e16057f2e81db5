/*
 * Checks how an entry popup leads to a board, by calling the sequence on running scenes and
 * looking at what it builds. Entering runs the caller's payment callback at once with banners
 * already off, then leaves the scene: through a black fade in general, or by the village's own
 * exit when it starts there. The stage's recorded builds show which board was asked for, from
 * which origin and for which village. The remaining tests call the build step directly, for a
 * board that fails and for the real farm board.
 */
#include "EntryPopupStage.h"

#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TransitionDefferedFade.h"
#include "Popups/BoardEntrySequence.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"
#include "UI/VillagePopupData.h"
#include "Village/VillageScene.h"

#include "director/Director.h"

namespace {

// The smallest entry popup: nothing of its own to show.
class PlainEntryPopup : public KVPopup
{
public:
    static PlainEntryPopup* create(KVScene* scene, KVPopupType type)
    {
        auto* popup = new PlainEntryPopup(scene, type);
        popup->setContentSize(engine::Size(200, 100));
        // The creator gives up its reference to the pool, so the popup lives on only if the scene
        // retains it before the pool is drained.
        popup->autorelease();
        return popup;
    }
    void SetInteractive(bool) override {}

private:
    PlainEntryPopup(KVScene* scene, KVPopupType type) : KVPopup(scene, type) {}
};

class BoardEntrySequenceTest : public EntryPopupStage
{
protected:
    void SetUp() override
    {
        EntryPopupStage::SetUp();
        // Popup type 4 now leads to the plain popup, so the sequence can be run without the
        // content of a real entry popup. The popup data passed in is ignored.
        KVScene::SetPopupCreator(4, [](KVScene& scene, KVPopupType type, PopupData*) {
            KVPopupCreation made;
            made.popup = PlainEntryPopup::create(&scene, type);
            return made;
        });
    }

    // Opens the popup through the scene, as the sequence expects a popup that belongs to a running
    // one. The result is null if it did not open, so callers check it before use.
    KVPopup* openOn(KVScene* scene)
    {
        EXPECT_TRUE(scene->TryToAddPopup(4, new VillagePopupData(village(1), false), false));
        runFor(0.3f);
        return scene->GetPopupOfType(4);
    }
};

TEST_F(BoardEntrySequenceTest, ElsewhereTheRunningSceneIsReplacedAtOnceThroughTheBlackFade)
{
    KVScene* scene = runScene(1, village(1));
    KVPopup* popup = openOn(scene);
    ASSERT_NE(popup, nullptr);
    // Switched on explicitly, so that finding it off in the callback can only be the work of
    // Enter.
    scene->SetNotificationsAllowed(true);
    bool bannersOffWhenPaid = false;
    BoardEntrySequence::Enter(popup, BoardEntrySequence::kMine, village(1),
                              [&] { bannersOffWhenPaid = !scene->AreNotificationsAllowed(); });
    // The flag is read inside the callback: the banners are off before the payment runs, and the
    // callback has run by the time Enter returns.
    EXPECT_TRUE(bannersOffWhenPaid);
    play(2.0f / 60.0f);
    EXPECT_NE(dynamic_cast<TransitionDefferedFade*>(engine::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_TRUE(mBuilds.empty()) << "the board is built only once the screen is black";
    play(0.8f);
    ASSERT_EQ(mBuilds.size(), 1u);
    EXPECT_EQ(mBuilds[0].kind, 2);
    // An origin of -1 marks an entry that did not start in a village; the next test gets 2 for one
    // that did.
    EXPECT_EQ(mBuilds[0].origin, -1);
    EXPECT_EQ(mBuilds[0].village, village(1));
}

TEST_F(BoardEntrySequenceTest, FromAVillageThePopupClosesAndTheVillageLeavesWithOriginTwo)
{
    VillageScene* scene = runVillage(1);
    ASSERT_NE(scene, nullptr);
    KVPopup* popup = openOn(scene);
    ASSERT_NE(popup, nullptr);
    int paid = 0;
    BoardEntrySequence::Enter(popup, BoardEntrySequence::kFarm, village(1), [&] { ++paid; });
    // Counting instead of setting a flag also catches a payment that is taken twice.
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(scene->IsLeaving());
    EXPECT_FALSE(scene->AreNotificationsAllowed());
    // A second exit while the first is under way is ignored.
    bool second = false;
    scene->LeaveVillageAndGoToAnotherScene([&]() -> engine::Scene* {
        second = true;
        return engine::Scene::create();
    });
    // The first visit's drops are collected before the village goes.
    play(2.0f);
    // Checked after two seconds of play, so a second exit that was merely postponed would show as
    // well.
    EXPECT_FALSE(second);
    ASSERT_EQ(mBuilds.size(), 1u);
    EXPECT_EQ(mBuilds[0].kind, 1);
    EXPECT_EQ(mBuilds[0].origin, 2);
}

TEST_F(BoardEntrySequenceTest, ABoardThatCannotBeBuiltLeadsBackToTheVillage)
{
    // A builder that returns null plays the failing board. The caller still needs a scene to show,
    // so the village takes its place.
    buildBoardsWith([](int, int, VillageDefinition*) -> engine::Scene* { return nullptr; });
    engine::Scene* back = BoardEntrySequence::BuildBoard(1, -1, village(1));
    EXPECT_NE(dynamic_cast<VillageScene*>(back), nullptr);
    EXPECT_EQ(logCount("could not be built"), 1);
    // Without a village there is none to go back to, and the result must still be a scene.
    EXPECT_NE(BoardEntrySequence::BuildBoard(1, -1, nullptr), nullptr);
}

TEST_F(BoardEntrySequenceTest, TheRealFarmBoardIsBuiltAfterTheResearchListenerIsSwitchedOn)
{
    buildRealBoards();
    village(1)->ActivatePuzzleGroups();
    // The log has to exist before the build, or the event sent during it would be missed.
    EventLog events({kMRWEventSetResearchListenerActive});
    engine::Scene* board = BoardEntrySequence::BuildBoard(1, 2, village(1));
    auto* made = dynamic_cast<KVScene*>(board);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSceneType(), 3);
    EXPECT_EQ(events.count(kMRWEventSetResearchListenerActive), 1);
}

} // namespace
