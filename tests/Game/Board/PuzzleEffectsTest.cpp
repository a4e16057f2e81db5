/*
 * Checks what a piece does over time once something happens to it: removal by shrinking, swelling,
 * flattening or flying, changes of kind, glitter, tints, bushes, sounds and animation sections. A
 * typical test puts pieces on the stage's board, starts an effect, steps frames and looks at the
 * state on both sides of the moment at which something is due. Pieces mostly come from Held, which
 * adds a reference, because a removal takes a piece off the board while the test still reads it.
 * Credits come back through the recording scene and events through Recorder; the sound tests add a
 * real audio manager around the same stage.
 */
#include "PieceStage.h"

#include "Board/Puzzle.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "UI/TopBar.h"

#include "director/Director.h"
#include "platform/MessageBox.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using engine::Vec2;
using SamAnim::SamAnimNode;
using testsupport::BoardContent;

namespace {

// Events of one type: the piece of a 96 or 236, or the mask of a 261.
struct Recorder
{
    // The lambda keeps `this` and the listener is registered by address, so a Recorder must stay
    // where it was built: no copying or moving. An event with another payload type is ignored.
    explicit Recorder(int type) : mType(type), mListener([this](MRWEventListenerFunctional*, const MRWEvent& event) {
        if (const auto* piece = dynamic_cast<const MRWEventData<Puzzle*>*>(event.GetData()))
            pieces.push_back(piece->GetValue());
        if (const auto* mask = dynamic_cast<const ActionIntBoolData*>(event.GetData()))
            masks.push_back(mask->miValue);
        return false;
    })
    {
        registerForEvent(&mListener, mType);
    }
    // Unregisters before mListener is destroyed, so no event can reach a dead listener.
    ~Recorder() { unregisterFromEvent(&mListener, mType); }

    int mType;
    std::vector<Puzzle*> pieces;
    std::vector<int> masks;
    MRWEventListenerFunctional mListener;
};

class PuzzleEffectsTest : public PieceStage
{
protected:
    // A piece the board retains, as it does while the removal runs.
    Puzzle* Held(int id, const Vec2& at = Vec2(100, 100))
    {
        Puzzle* piece = OnBoard(id, at);
        // This extra reference outlives the move from board to scene; TearDown gives it back,
        // unless the test emptied mHeld first.
        piece->retain();
        mHeld.push_back(piece);
        return piece;
    }
    void TearDown() override
    {
        for (Puzzle* piece : mHeld)
            piece->release();
        PieceStage::TearDown();
    }
    engine::GLProgram* ProgramOf(engine::Node* node) const
    {
        return node->getGLProgramState() != nullptr ? node->getGLProgramState()->getGLProgram() : nullptr;
    }

    std::vector<Puzzle*> mHeld;
};

// The first two numbers are the delay and the length of the removal; the credit is given at once
// but carries their sum, 0.2 + 0.3 = 0.5 s.
TEST_F(PuzzleEffectsTest, ARemovalMovesThePieceIntoTheSceneAndEndsReadyAndDestroyed)
{
    Recorder destroyed(kMRWEventPuzzleDestroyed);
    Puzzle* piece = Held(BoardContent::kWheat, Vec2(120, 80));
    // The shift makes board space and scene space differ: (120, 80) on the board is (130, 100) in
    // the scene.
    mpBoard->setPosition(Vec2(10, 20));
    piece->RemoveFromBoard(0.2f, 0.3f, Puzzle::kRemoveShrink, false, false, false, 0);
    EXPECT_EQ(piece->getParent(), mpScene);
    EXPECT_EQ(piece->getLocalZOrder(), 110);
    EXPECT_EQ(piece->getPosition(), Vec2(130, 100));
    ASSERT_EQ(mpScene->credits.size(), 1u);
    EXPECT_EQ(mpScene->credits[0].puzzleId, BoardContent::kWheat);
    EXPECT_EQ(mpScene->credits[0].count, 1);
    EXPECT_EQ(mpScene->credits[0].point, Vec2(130, 100));
    EXPECT_FLOAT_EQ(mpScene->credits[0].seconds, 0.5f);

    Run(0.4f);
    EXPECT_FALSE(piece->IsReadyForRemoval());
    EXPECT_TRUE(piece->isVisible());
    Run(0.2f);
    EXPECT_TRUE(piece->IsReadyForRemoval());
    EXPECT_FALSE(piece->isVisible());
    EXPECT_FLOAT_EQ(piece->getScale(), 0.0f);
    ASSERT_EQ(destroyed.pieces.size(), 1u);
    EXPECT_EQ(destroyed.pieces[0], piece);

    // The final removal drops the board's reference.
    mHeld.clear();
    // Since this call gives up the reference Held took, mHeld had to be emptied first; TearDown
    // would otherwise release the piece a second time.
    piece->Remove();
    EXPECT_EQ(piece->getParent(), nullptr);
}

TEST_F(PuzzleEffectsTest, SwellAndFlattenEndAtTheirScales)
{
    Puzzle* swell = Held(BoardContent::kWheat, Vec2(100, 100));
    Puzzle* flat = Held(BoardContent::kCarrot, Vec2(300, 100));
    swell->RemoveFromBoard(0.0f, 0.2f, Puzzle::kRemoveSwell, false, true, false, 0);
    flat->RemoveFromBoard(0.0f, 0.2f, Puzzle::kRemoveFlatten, false, true, false, 0);
    // Flattening happens about the centre: the anchor moves there without moving the piece.
    EXPECT_EQ(flat->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // With the anchor half the height further up, the position has to rise by the same 50 to leave
    // the picture in place.
    EXPECT_EQ(flat->getPosition(), Vec2(300, 150));
    Run(0.3f);
    EXPECT_FLOAT_EQ(swell->getScaleX(), 1.05f);
    EXPECT_FLOAT_EQ(swell->getScaleY(), 1.2f);
    EXPECT_FLOAT_EQ(flat->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(flat->getScaleY(), 0.0f);
    EXPECT_TRUE(swell->IsReadyForRemoval() && flat->IsReadyForRemoval());
    EXPECT_TRUE(mpScene->credits.empty()); // skipCredit
}

// No top bar exists and no slot is set, so the flight has no target. The piece waits out its
// delay, sends the refresh where its kind has one, and is ready without moving; the credit still
// counts delay plus flight, 0.25 + 0.4 = 0.65 s.
TEST_F(PuzzleEffectsTest, AFlightWithNowhereToGoWaitsSendsAndEnds)
{
    Recorder topBar(kMRWEventUpdateTopBar);
    ASSERT_EQ(TopBar::GetCurrent(), nullptr);
    Puzzle* coin = Held(kCoin, Vec2(100, 100));
    coin->RemoveFromBoard(0.25f, 0.4f, Puzzle::kRemoveFly, false, false, false, 0);
    ASSERT_EQ(mpScene->credits.size(), 1u);
    EXPECT_FLOAT_EQ(mpScene->credits[0].seconds, 0.65f);
    // The delay of 0.25 s falls between the two looks at 0.2 s and 0.3 s.
    Run(0.2f);
    EXPECT_TRUE(topBar.masks.empty());
    Run(0.1f);
    EXPECT_EQ(topBar.masks, (std::vector<int>{1}));
    EXPECT_TRUE(coin->IsReadyForRemoval());
    EXPECT_EQ(coin->getPosition(), Vec2(100, 100));

    Puzzle* rune = Held(kRune);
    rune->RemoveFromBoard(0.0f, 0.1f, Puzzle::kRemoveFly, false, true, false, 0);
    Run(0.05f);
    EXPECT_EQ(topBar.masks, (std::vector<int>{1, 32}));
    // Other kinds fly to their resource's slot and refresh nothing.
    Puzzle* carrot = Held(BoardContent::kCarrot);
    carrot->RemoveFromBoard(0.0f, 0.1f, Puzzle::kRemoveFly, false, true, false, 0);
    Run(0.05f);
    EXPECT_TRUE(carrot->IsReadyForRemoval());
    EXPECT_EQ(topBar.masks.size(), 2u);
}

TEST_F(PuzzleEffectsTest, AFlightFollowsItsCurveToTheResourceSlot)
{
    mpScene->slotResource = BoardContent::kCarrotResource;
    mpScene->slotPosition = Vec2(180, 380);
    Puzzle* carrot = Held(BoardContent::kCarrot, Vec2(60, 40));
    // The seed is set twice, so the piece draws the same two numbers as the test did: r1 for the
    // flight time, then r2 for the sideways bend. The order of the draws matters.
    std::srand(5);
    const float r1 = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
    const float r2 = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
    std::srand(5);
    carrot->RemoveFromBoard(0.1f, 0.4f, Puzzle::kRemoveFly, false, false, false, 0);
    // A flight to a real slot lasts 0.5 to 0.8 s by chance; the 0.4 s passed in do not enter the
    // expected time.
    const float flight = 0.5f + 0.3f * r1;
    ASSERT_EQ(mpScene->credits.size(), 1u);
    EXPECT_NEAR(mpScene->credits[0].seconds, 0.1f + flight, 1e-5);
    // Half-way (the eased time is a half too) the cubic curve gives 1/8 start + 3/4 control + 1/8 end,
    // both control points at (x + 0.1 x window width x (2 r2 - 1), the middle height).
    support::stepFrame(0.0f);
    // The frame of zero length has started the actions, so this single step covers the delay and
    // half the flight: with r1 = 0.5 that is 0.1 + 0.325 = 0.425 s.
    support::stepFrame(0.1f + flight / 2);
    // The flight ends at (175, 365), which is the slot less (5, 15). The middle height is (40 +
    // 365) / 2 = 202.5, and 2 r2 - 1 shifts the control points by up to 20 points either way.
    const Vec2 control(60 + 0.1f * kViewWidth * (2 * r2 - 1), (40 + 365) / 2.0f);
    const Vec2 expected = Vec2(60, 40) * 0.125f + control * 0.75f + Vec2(175, 365) * 0.125f;
    EXPECT_NEAR(carrot->getPositionX(), expected.x, 0.05f);
    EXPECT_NEAR(carrot->getPositionY(), expected.y, 0.05f);
    EXPECT_NEAR(carrot->getScale(), 0.65f, 0.01f);
    // The resource's "_sub" picture took the visual's place as the flight began, turned and scaled at random.
    engine::Node* visual = carrot->GetVisual();
    EXPECT_FLOAT_EQ(visual->getContentSize().width, 24);
    EXPECT_GE(visual->getScale(), 0.7f);
    EXPECT_LT(visual->getScale(), 1.0f);
    EXPECT_LE(std::abs(visual->getRotation()), 35.0f);
    EXPECT_NE(visual->getRotation(), 0.0f);
    Run(flight / 2 + 0.05f);
    EXPECT_NEAR(carrot->getPositionX(), 175.0f, 0.01f);
    EXPECT_NEAR(carrot->getPositionY(), 365.0f, 0.01f);
    EXPECT_FLOAT_EQ(carrot->getScale(), 0.3f);
    EXPECT_TRUE(carrot->IsReadyForRemoval());
}

// Two cases without effect: a piece whose parent is the scene and not a board, and a piece on a
// board that has left its scene. In both the piece keeps its parent.
TEST_F(PuzzleEffectsTest, RemovalOffABoardInABoardSceneDoesNothing)
{
    Puzzle* loose = Puzzle::create(Kind(BoardContent::kWheat));
    mpScene->addChild(loose);
    loose->RemoveFromBoard(0.0f, 0.1f, Puzzle::kRemoveShrink, false, false, true, 0);
    Run(0.2f);
    EXPECT_FALSE(loose->IsReadyForRemoval());
    EXPECT_EQ(loose->getParent(), mpScene);
    EXPECT_TRUE(mpScene->credits.empty());

    // A board outside any board scene.
    StageBoard* stray = StageBoard::create();
    mpScene->addChild(stray);
    Puzzle* piece = Puzzle::create(Kind(BoardContent::kWheat));
    stray->addChild(piece);
    engine::Scene* plain = engine::Director::getInstance()->getRunningScene();
    ASSERT_EQ(plain, mpScene);
    stray->removeFromParent();
    // No frame has run since the board was created, so the autorelease pool still holds it after
    // it left the scene, and this retain comes in time.
    stray->retain();
    piece->RemoveFromBoard(0.0f, 0.1f, Puzzle::kRemoveShrink, false, false, true, 0);
    EXPECT_EQ(piece->getParent(), stray);
    stray->release();
}

TEST_F(PuzzleEffectsTest, RemovalParticlesComeFromTheChosenKindAndMissingFilesAreLeftOut)
{
    std::ifstream earth(KV2_SOURCE_DIR "/Resources/Particles/Earth.plist", std::ios::binary);
    ASSERT_TRUE(earth.good());
    mContent->bundle().write("Particles/sparkle.plist", std::string(std::istreambuf_iterator<char>(earth), {}));
    const std::size_t before = mpScene->getChildrenCount();
    Puzzle* piece = Held(kSparkly, Vec2(50, 50));
    piece->RemoveFromBoard(0.0f, 0.1f, Puzzle::kRemoveShrink, false, true, true, 0);
    ASSERT_EQ(mpScene->getChildrenCount(), before + 2); // the piece and one particle
    engine::Node* particle = nullptr;
    for (engine::Node* child : mpScene->getChildren())
        if (child != piece && child != mpBoard)
            particle = child;
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->getLocalZOrder(), 111);
    EXPECT_EQ(particle->getPosition(), Vec2(50, 50));

    // Asked for the particles of a kind without a particle file: nothing is added.
    Kind(BoardContent::kWheat)->mvParticleNames = {"missing.plist"};
    Puzzle* other = Held(kSparkly);
    // The last argument names the kind whose particles are used, 0 being the piece's own. Wheat's
    // file does not exist, so the scene gains only the piece itself.
    other->RemoveFromBoard(0.0f, 0.1f, Puzzle::kRemoveShrink, false, true, true, BoardContent::kWheat);
    EXPECT_EQ(mpScene->getChildrenCount(), before + 3);
}

TEST_F(PuzzleEffectsTest, AnAnimatedChangeOfKindTakesEffectAfterTheSquashAndCallsBackAfterTheRegrow)
{
    Puzzle* piece = Held(BoardContent::kWheat);
    int done = 0;
    // After the 0.2 s delay the kind is still wheat at 0.3 s and is carrot at 0.35 s; the callback
    // is still to come then and has run by 0.7 s.
    piece->ChangeTypeWithAnimation(BoardContent::kCarrot, 0.2f, [&done]() { ++done; });
    Run(0.3f);
    EXPECT_EQ(piece->GetPuzzleId(), BoardContent::kWheat);
    Run(0.05f);
    EXPECT_EQ(piece->GetPuzzleId(), BoardContent::kCarrot);
    EXPECT_EQ(done, 0);
    Run(0.35f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(piece->GetVisual()->getScaleY(), 1.0f);

    // A change that swaps an animation for a picture replaces the very node it runs on.
    Puzzle* animated = Held(kLooping);
    int swapped = 0;
    animated->ChangeTypeWithAnimation(BoardContent::kWheat, 0.0f, [&swapped]() { ++swapped; });
    Run(0.6f);
    EXPECT_EQ(swapped, 1);
    EXPECT_NE(dynamic_cast<engine::Sprite*>(animated->GetVisual()), nullptr);

    // An explosion changes the kind after its delay and leaves rubble.
    piece->ChangeTypeWithExplosionAnimation(kRubble, 0.1f);
    EXPECT_TRUE(LogContains("Changing type to RUBBLE with animation"));
    Run(0.05f);
    EXPECT_EQ(piece->GetPuzzleId(), BoardContent::kCarrot);
    Run(0.1f);
    EXPECT_EQ(piece->GetPuzzleId(), kRubble);
}

TEST_F(PuzzleEffectsTest, MissingExplosionAndCounterFilesLeaveThoseDecorationsOut)
{
    // Deleted before the first piece of the test is made, so neither animation can have been
    // loaded for an earlier one.
    std::remove(mContent->bundle().file("Animations/explosion.sam").c_str());
    std::remove(mContent->bundle().file("Animations/counter.sam").c_str());
    Puzzle* piece = Held(BoardContent::kWheat);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetCounter(), nullptr);
    piece->SetObstacleActive(true);
    piece->SetObstacleCounter(3);
    piece->DecreaseObstacleCounter();
    EXPECT_EQ(piece->miObstacleCounter, 2);
    piece->ChangeTypeWithExplosionAnimation(BoardContent::kCarrot, 0.0f);
    Run(0.1f);
    EXPECT_EQ(piece->GetPuzzleId(), BoardContent::kCarrot);
}

// Adds a real audio manager whose three sounds share one click file. The file is put in the bundle
// before the sounds that name it are added, and the audio is shut down before the base stage
// removes the content.
class PuzzleSoundTest : public PuzzleEffectsTest
{
protected:
    void SetUp() override
    {
        PuzzleEffectsTest::SetUp();
        std::ifstream click(KV2_SOURCE_DIR "/Resources/Sfx/ui_click.aac", std::ios::binary);
        mContent->bundle().write("Sfx/ui_click.aac", std::string(std::istreambuf_iterator<char>(click), {}));
        AudioManager::Create();
        for (int id : {99, 107, 108})
            AudioManager::GetInstance()->AddSound(id, "ui_click", 90.0f);
    }
    void TearDown() override
    {
        AudioManager::Destroy();
        MRWSimpleAudioEngine::end();
        MRWAudioPlayerIOS::PurgeSharedManager();
        PuzzleEffectsTest::TearDown();
    }
    // Runs frames until the piece's kind is `id`; answers the seconds that took.
    float UntilKind(Puzzle* piece, int id)
    {
        // Steps of 0.01 s set how finely the change is timed. If the kind never changes the loop
        // ends at about 2 s, far from the expected times, so the test fails instead of hanging.
        float seconds = 0.0f;
        while (piece->GetPuzzleId() != id && seconds < 2.0f)
        {
            Run(0.01f, 0.01f);
            seconds += 0.01f;
        }
        return seconds;
    }
};

TEST_F(PuzzleSoundTest, MorphersChangeAfterTheirSectionWithTheirSounds)
{
    AudioManager* audio = AudioManager::GetInstance();
    // Sound 108 is set going first, so the test can see the change stop it at once.
    audio->PlaySound(108, true, 0.0f, 1.0f);
    Puzzle* animated = Held(kAnimatedMorpher);
    auto* node = dynamic_cast<SamAnimNode*>(animated->GetVisual());
    ASSERT_NE(node, nullptr);
    // 0.15 s up to the explode section plus 0.466 s is 0.616 s, which the answer gives as 0.62.
    EXPECT_FLOAT_EQ(animated->ChangeMorpherIntoPuzzle(true, BoardContent::kIron), 0.62f);
    EXPECT_FALSE(audio->IsSoundPlaying(108));
    // The sounds start with the section, 0.15 s in; the kind changes 0.466 s later.
    float seconds = 0.0f;
    while (node->GetCurrentSectionName() != "explode" && seconds < 1.0f)
    {
        Run(0.01f, 0.01f);
        seconds += 0.01f;
    }
    EXPECT_NEAR(seconds, 0.15f, 0.025f);
    EXPECT_TRUE(audio->IsSoundPlaying(107));
    EXPECT_TRUE(audio->IsSoundPlaying(99));
    EXPECT_NEAR(seconds + UntilKind(animated, BoardContent::kIron), 0.62f, 0.03f);

    // Sound 99 of the first morpher could otherwise spoil the last check, which expects it silent.
    audio->StopAllSounds();
    Puzzle* picture = Held(BoardContent::kMorpher);
    EXPECT_FLOAT_EQ(picture->ChangeMorpherIntoPuzzle(false, BoardContent::kSilver), 0.16f);
    EXPECT_NEAR(UntilKind(picture, BoardContent::kSilver), 0.16f, 0.03f);
    EXPECT_TRUE(audio->IsSoundPlaying(107));
    EXPECT_FALSE(audio->IsSoundPlaying(99));
}

TEST_F(PuzzleSoundTest, AnAnimatedMorpherShownAsAPictureChangesAsAPictureDoes)
{
    std::remove(mContent->bundle().file("Animations/mine_morph.sam").c_str());
    Puzzle* fallback = Held(kAnimatedMorpher);
    ASSERT_EQ(dynamic_cast<SamAnimNode*>(fallback->GetVisual()), nullptr);
    // Passing true is not enough to get the long 0.62 s sequence; a piece without an animation
    // node takes 0.16 s.
    EXPECT_FLOAT_EQ(fallback->ChangeMorpherIntoPuzzle(true, BoardContent::kIron), 0.16f);
    EXPECT_NEAR(UntilKind(fallback, BoardContent::kIron), 0.16f, 0.03f);
}

TEST_F(PuzzleEffectsTest, GlitterPlaysOnceOverTheOreAndGoes)
{
    Puzzle* ore = Held(kShape);
    ore->SetSelectionState(0);
    ore->SetSelectionState(4); // dimmed
    // The node exists at once but stays hidden through the 0.1 s delay. At 0.15 s the half-second
    // animation is playing, and by 1.15 s the node has been removed.
    ore->Glitter(0.1f);
    auto* glitter = dynamic_cast<SamAnimNode*>(ore->getChildByTag(126));
    ASSERT_NE(glitter, nullptr);
    EXPECT_EQ(glitter->getLocalZOrder(), 2);
    EXPECT_FALSE(glitter->isVisible());
    EXPECT_EQ(glitter->getPosition(), ore->GetVisual()->getHalfContentSize());
    EXPECT_EQ(ProgramOf(glitter), Program("OverlayPuzzleShader"));
    Run(0.15f);
    EXPECT_TRUE(glitter->isVisible());
    EXPECT_EQ(glitter->GetCurrentSectionName(), "01");
    Run(1.0f);
    EXPECT_EQ(ore->getChildByTag(126), nullptr);

    // Other kinds do not glitter.
    Puzzle* wheat = Held(BoardContent::kWheat);
    wheat->Glitter(0.0f);
    EXPECT_EQ(wheat->getChildByTag(126), nullptr);
}

TEST_F(PuzzleEffectsTest, TintsReachOnlyLayeredKindsAndDrawRed)
{
    Puzzle* layered = Held(kLayered, Vec2(100, 100));
    engine::Node* layer = layered->GetVisual()->getChildByTag(717);
    ASSERT_NE(layer, nullptr);
    // The lowest byte is red, so 0x0000FF is red here and not the blue of an RRGGBB value.
    layered->SetTint(0x0000FF);
    EXPECT_EQ(layer->getColor(), engine::Color3B(255, 0, 0));
    support::drawIntoView(mpView, mpScene);
    EXPECT_TRUE(support::viewPixel(mpView, 100, 130).near(testsupport::Pixel{255, 0, 0, 255}, 2))
        << support::viewPixel(mpView, 100, 130);

    Puzzle* plain = Held(BoardContent::kWheat, Vec2(100, 250));
    plain->SetTint(0x0000FF);
    EXPECT_EQ(plain->GetVisual()->getColor(), engine::Color3B(255, 255, 255));

    // The red flash: there in 0.2 s and back in 0.2 s.
    plain->FlashRed();
    // 0.22 s rounds to 13 frames, about 0.217 s, so the look falls at the turn between fading in
    // and fading back.
    Run(0.22f);
    EXPECT_EQ(plain->GetVisual()->getColor(), engine::Color3B(255, 0, 0));
    support::drawIntoView(mpView, mpScene);
    EXPECT_TRUE(support::viewPixel(mpView, 100, 280).near(testsupport::Pixel{255, 0, 0, 255}, 2));
    Run(0.22f);
    EXPECT_EQ(plain->GetVisual()->getColor(), engine::Color3B(255, 255, 255));
}

TEST_F(PuzzleEffectsTest, BushesCoverOnceAndUncoverOnlyWhatTheyCover)
{
    Puzzle* piece = Held(BoardContent::kWheat);
    piece->UncoverFromBushes();
    EXPECT_FALSE(piece->mbUncovered);
    piece->CoverWithBushes();
    engine::Sprite* bushes = piece->mpBushes;
    ASSERT_NE(bushes, nullptr);
    EXPECT_EQ(bushes->getParent(), piece->GetContainer());
    EXPECT_FALSE(piece->GetVisual()->isVisible());
    // The flags and the picture change at once; the bushes themselves need time to go and are
    // checked 0.4 s later.
    piece->UncoverFromBushes();
    EXPECT_TRUE(piece->mbUncovered);
    EXPECT_FALSE(piece->mbCoveredByBushes);
    EXPECT_TRUE(piece->GetVisual()->isVisible());
    Run(0.4f);
    EXPECT_FALSE(bushes->isVisible());
    EXPECT_FLOAT_EQ(piece->GetVisual()->getScale(), 1.0f);
    piece->CoverWithBushes();
    EXPECT_EQ(piece->mpBushes, bushes);
    EXPECT_TRUE(bushes->isVisible());
    // A second cover shows the first sprite again, so the container gains no further child.
    EXPECT_EQ(piece->GetContainer()->getChildrenCount(), 3u); // counter, visual, bushes
}

TEST_F(PuzzleEffectsTest, APieceSpawnedAboveTheScreenShowsOnceItFallsIn)
{
    Puzzle* piece = Held(BoardContent::kWheat, Vec2(100, 380)); // the top 10 % of a 400 high window
    piece->HideWhileAboveScreenTop();
    EXPECT_FALSE(piece->isVisible());
    Run(0.1f);
    EXPECT_FALSE(piece->isVisible());
    // 360 is the border itself, 400 less 10 %, and already counts as low enough to show.
    piece->setPositionY(360);
    Run(0.02f);
    EXPECT_TRUE(piece->isVisible());
    piece->setVisible(false);
    Run(0.1f);
    EXPECT_FALSE(piece->isVisible()); // the check stopped itself

    Puzzle* low = Held(BoardContent::kWheat, Vec2(100, 200));
    low->HideWhileAboveScreenTop();
    EXPECT_TRUE(low->isVisible());
}

TEST_F(PuzzleEffectsTest, AnimatedKindsReactAndMoveThroughTheirSections)
{
    Puzzle* piece = Held(kLooping);
    auto* node = dynamic_cast<SamAnimNode*>(piece->GetVisual());
    ASSERT_NE(node, nullptr);
    piece->PlayReactionAnimation();
    EXPECT_EQ(node->GetCurrentSectionName(), "04");
    Run(0.3f);
    EXPECT_EQ(node->GetCurrentSectionName(), "01"); // back to idle
    piece->PlayMoveAnimation();
    EXPECT_EQ(node->GetCurrentSectionName(), "move");

    // A file without those sections plays nothing.
    Puzzle* held = Held(kHeld);
    auto* heldNode = dynamic_cast<SamAnimNode*>(held->GetVisual());
    // anim_held.sam holds 01, 02 and 03 only, so the reaction section 04 is not there to play and
    // the section reads 02.
    held->PlayReactionAnimation();
    EXPECT_EQ(heldNode->GetCurrentSectionName(), "02");
    EXPECT_NE(heldNode->getActionByTag(125), nullptr);
}

} // namespace
