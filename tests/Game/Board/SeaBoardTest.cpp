/*
 * Runs a SeaBoard inside a live scene and checks its ship, refills, chains, voyages, treasures,
 * pirates and blocked-board handling. The fixture builds content tables, a scene with a move bar
 * and a ruleset, then a board subclass that logs state requests and refill times. Tests lay pieces
 * straight into the grid, set the chain or send a touch, call a board step and then advance frames
 * by hand so that delayed actions play out. They write the same grid, chain and flags that the
 * board works on, so set-up order matters: cells first, then the ship, then the chain.
 */
#include "BoardStage.h"

#include "Board/BoardSave.h"
#include "Board/ChalkLine.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/SeaBoard.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/SeaTimeFlowBar.h"
#include "Config/ChestDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/SeaParameters.h"
#include "Config/VillageDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Rules/PuzzlesCollectedData.h"
#include "UI/KVPopup.h"
#include "UI/ParticleTemplateCache.h"
#include "support/board/ExperienceDropRecorder.h"

#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "director/Director.h"
#include "events/Touch.h"
#include "platform/MessageBox.h"
#include "support/RunningScene.h"
#include "support/SamWriter.h"
#include "support/ScriptedRand.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using support::ScriptedRand;

// Piece ids of the test content. Several of them exist only because extraPieceCopies() adds them,
// and configureKinds() then gives them the grades, lines and groups that the tests rely on.
constexpr int k23 = 23;
constexpr int k24 = 24; // the next level of 23
constexpr int k28 = 28;
constexpr int k29 = 29; // the next level of 28
constexpr int kCoin = 33;
constexpr int kRune = 121;
constexpr int kShip = 38;
constexpr int kMap0 = 85;   // group 3000
constexpr int kMap2 = 87;   // group 3002
constexpr int kChest0 = 103; // group 3100, the bonus island
constexpr int kChest2 = 105; // group 3102
constexpr int kPirate = 251;
constexpr int kPirate2 = 252;
constexpr int kBoss = 253;

// A scene whose village the test chooses. The pointer is assigned after create(), so
// GetVillageDefinition() still returns null while init() runs; SetUp() sets it before the scene is
// run and before the board is made.
class SeaScene : public BoardScene
{
public:
    static SeaScene* create()
    {
        auto* scene = new SeaScene();
        scene->init();
        scene->autorelease();
        return scene;
    }
    VillageDefinition* GetVillageDefinition() override { return mpVillage; }
    VillageDefinition* mpVillage = nullptr;
};

// Records the state changes and the refill's answer; swallows the states the tests do not run.
class TestSeaBoard : public SeaBoard
{
public:
    // The board goes to the autorelease pool before Init(), so a board whose Init() fails is freed
    // by the pool and the caller just gets null, which SetUp() asserts against.
    static TestSeaBoard* create(BoardScene* scene, GameRuleset* ruleset)
    {
        auto* board = new TestSeaBoard();
        board->autorelease();
        return board->Init(scene, 3, ruleset) ? board : nullptr;
    }
    // Logs the request even when it is then dropped. While the board is paused the swallowed set
    // is bypassed, because SeaBoard must see the request to store it as pending; the chest voyage
    // test reads mePendingState to check that.
    void ChangeState(BoardState state) override
    {
        states.push_back(state);
        if (!mbPaused && swallowed.count(state) > 0)
            return;
        SeaBoard::ChangeState(state);
    }
    // Keeps the returned time of a refill that the board starts by itself, since a test calling
    // ActualCollection() never sees that value. The size of the list also shows how many refills a
    // collection caused.
    float FillBoard() override
    {
        fills.push_back(SeaBoard::FillBoard());
        return fills.back();
    }
    std::vector<BoardState> states;
    // States that are logged but not entered while the board is running. A test can add more
    // before it triggers them, as the ship-moves test does with 19.
    std::set<BoardState> swallowed{1, 8};
    std::vector<float> fills;
};

// Collects events of the chosen types in order of arrival. The type and name lists grow together,
// but collectedFlags and ints grow only when the payload has the matching type, so their indexes
// need not line up with the other two.
class EventRecorder : public MRWEventListener
{
public:
    // mTypes is filled by the initialiser list before the body runs, so RegisterEvents() already
    // has its types. The tests create recorders as locals; the destructor must unregister them, or
    // the manager would be left with a pointer to a dead listener.
    explicit EventRecorder(std::vector<int> types) : mTypes(std::move(types)) { RegisterEvents(); }
    ~EventRecorder() override { unregisterFromAllEvents(this); }
    void RegisterEvents() override
    {
        for (int type : mTypes)
            registerForEvent(this, static_cast<MRWEventType>(type));
    }
    bool HandleEvent(const MRWEvent& event) override
    {
        types.push_back(event.GetType());
        names.push_back(event.GetName());
        if (const auto* collected = dynamic_cast<const PuzzlesCollectedData*>(event.GetData()))
            collectedFlags.emplace_back(collected->mbByChain, collected->mbSecondFlag);
        if (const auto* id = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
            ints.push_back(id->GetValue());
        return false;
    }
    // The types asked for, whereas `types` below holds the ones received.
    std::vector<int> mTypes;
    std::vector<int> types;
    std::vector<std::string> names;
    std::vector<std::pair<bool, bool>> collectedFlags;
    std::vector<int> ints;
};

// A popup with no content, used as the payload of a popup-destroyed event. Its type is what the
// test chooses; the override does nothing, so no widgets are needed.
class TestPopup : public KVPopup
{
public:
    explicit TestPopup(KVPopupType type) : KVPopup(nullptr, type) {}
    void SetInteractive(bool) override {}
};

// Shared stage for the sea tests. It owns the bar, the sound log and the helpers that place
// pieces; the scene, the board and the ship are plain pointers whose lifetime follows the engine's
// reference counts.
class SeaBoardTest : public BoardContentStage
{
protected:
    // Each pair reads source row, then new id: {103, kChest2} makes piece 105 from the row of 103.
    std::vector<std::pair<int, int>> extraPieceCopies() const override
    {
        // The pirate's row is a plain piece in a group of its own id.
        return {{251, k24}, {251, k29}, {251, kCoin}, {251, kRune}, {103, kChest2}, {85, kMap2}, {251, kPirate2}};
    }
    // Each entry is the whole stock table with rows appended, so the stock text has to end in a
    // line break for the first added row to stand on its own line. Entities 2116 and 2121 are
    // there for the boss test, which expects one to be unlocked and the other not.
    std::map<std::string, std::string> extraFiles() const override
    {
        auto tables = testsupport::BoardContent::Tables();
        // Sea chests of level 2 and 0: their pieces are of group 130, the chest comes third.
        return {{"Config/chests.csv", tables["Config/chests.csv"] + "2,2,3,130,2\r\n3,0,3,130,2\r\n"},
                {"Config/entities.csv", tables["Config/entities.csv"] +
                                            "2116,3,2,sailor,sailor,0,0,0,10\r\n2121,3,2,gunner,gunner,0,0,0,10\r\n"}};
    }

    // The order counts. The village is set before the scene runs, the bar is given to the scene
    // before the board is created, and configureKinds() comes last because it writes into the
    // board's own puzzle factory.
    void SetUp() override
    {
        BoardContentStage::SetUp();
        engine::clearShownMessageBoxes();
        prepareRuleset();
        SoundPlayHook::Set([this](int sound, bool, float, float) { sounds.push_back(sound); });
        mScene = SeaScene::create();
        mScene->mpVillage = mContent->village();
        support::runScene(mScene);
        // Ten moves of both sorts. The miMoves pair counts the ship's moves and the miSecondMoves
        // pair the island moves; a test uses a sort up by setting its used count to the limit.
        mBar.miMovesLimit = 10;
        mBar.miSecondMovesLimit = 10;
        mScene->SetTimeFlowBar(&mBar);
        ruleset()->GetSeaParams()->miMaxChainLength = 8;
        mSea = TestSeaBoard::create(mScene, ruleset());
        ASSERT_NE(mSea, nullptr);
        mScene->addChild(mSea);
        configureKinds();
    }
    // The sound hook captures this fixture, so it is cleared first. The null check on the board
    // matters for the destruction test, which drops its board early, and for a SetUp() that
    // failed. Actions are stopped before the particle templates go, so no delayed splash is left
    // to ask for one.
    void TearDown() override
    {
        SoundPlayHook::Set(nullptr);
        Board::SetTutorialHooks(nullptr, nullptr);
        if (mSea != nullptr)
        {
            mSea->stopAllActions();
            if (mSea->mpShip != nullptr)
                mSea->mpShip->stopAllActions();
        }
        DestroyParticleTemplateCache();
        BoardContentStage::TearDown();
    }

    // Two lines of two grades, the coin, the rune, the treasures and the ship as the sea knows them.
    void configureKinds()
    {
        Config* config = Config::GetInstance();
        // Makes `base` a grade 1 kind that grows into `next` of grade 2. With three pieces per
        // next level, a chain of 7 is worth 7 / 3 = 2 pieces of `next`. The group of `next` names
        // that same id as its active piece, so resolving the group leads back to it.
        auto line = [&](int base, int next) {
            def(base)->miTier = 1;
            def(base)->miNextGroupId = next;
            // The fixture's sea table names no next groups: the board then takes the alternative.
            def(base)->miAlternativeNextGroupId = next;
            def(base)->miNextPieceCount = def(base)->miNextPieceCountPreResearch = 3;
            def(next)->miTier = 2;
            config->GetPuzzleGroup(next)->miActivePuzzleId = next;
        };
        line(k23, k24);
        line(k28, k29);
        def(kCoin)->miTier = 1;
        def(kRune)->miTier = 1;
        // The group number carries the treasure level: 3000 + 2 for a map and 3100 + 2 for a
        // chest. That is how a request for level 2 ends at pieces 87 and 105, and why moving 103
        // out of group 3100 leaves level 0 without a chest.
        def(kMap0)->miGroupId = 3000;
        def(kMap2)->miGroupId = 3002;
        def(kChest0)->miGroupId = 3100;
        def(kChest0)->miChestNumber = 0;
        def(kChest2)->miGroupId = 3102;
        def(kChest2)->miChestNumber = 2;
        def(kShip)->miTier = 1;
        // A voyage needs the ship and at least one more piece. The ship is connected here to the
        // 23 group, the coin and the rune; a 29 is not among them, which the boxed-in test uses to
        // shut the ship in.
        def(kShip)->miMinChainLength = 2;
        def(kShip)->AddConnectableGroup(BoardContent::kSeaGroup23);
        def(kShip)->AddConnectablePuzzle(kCoin);
        def(kShip)->AddConnectablePuzzle(kRune);
        // The refill and the treasures make pieces by id through the board's factory, so the
        // definitions changed above are entered there under their ids.
        for (int id : {k24, k29, kCoin, kRune, kChest0, kChest2, kMap0, kMap2})
            mSea->GetPuzzleFactory()->mmPuzzleDefinitions[id] = def(id);
    }

    using BoardContent = testsupport::BoardContent;

    // A new piece of the kind in the cell, held by the cell, as the refill leaves it.
    Puzzle* put(int column, int row, int puzzleId)
    {
        // The grid gets 6 columns of 12 slots, although the tests play on rows 0 to 5. Unused
        // slots stay null, which is also how an empty cell looks to the refill.
        if (mSea->mGrid.size() < 6)
            mSea->mGrid.resize(6);
        auto& cells = mSea->mGrid[static_cast<std::size_t>(column)];
        if (cells.size() < 12)
            cells.resize(12, nullptr);
        Puzzle*& cell = cells[static_cast<std::size_t>(row)];
        // A replaced piece loses two references: the parent's through removeFromParent() and the
        // grid's through release(). A test that still wants to look at such a piece must have
        // retained it beforehand.
        if (cell != nullptr)
        {
            cell->removeFromParent();
            cell->release();
        }
        // create() returns an autoreleased piece; the extra retain() is the reference the grid
        // slot owns, and the board gives it back when the piece leaves the cell.
        cell = Puzzle::create(def(puzzleId));
        cell->retain();
        cell->miColumn = column;
        cell->miRow = row;
        cell->meBoardMode = 3;
        // The anchor is the middle of the bottom edge, so scaling in y squashes a piece towards
        // its foot and leaves its position in the cell as it was.
        cell->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        cell->setPosition(mSea->GetCellPosition(column, row));
        mSea->addChild(cell, 1);
        return cell;
    }
    // Every cell of `puzzleId`, and the ship in its cell unless the column is -1.
    void fill(int shipColumn, int shipRow, int puzzleId = k23)
    {
        // The ship's cell is passed over and keeps whatever it held, then CreateShip() takes it.
        // With column -1 no cell matches, so all 36 are filled and mShip is left untouched.
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 6; ++row)
                if (column != shipColumn || row != shipRow)
                    put(column, row, puzzleId);
        if (shipColumn >= 0)
            mShip = mSea->CreateShip(shipColumn, shipRow);
    }
    Puzzle* at(int column, int row) const { return mSea->GetPuzzle(column, row); }
    // A pirate must stand in mvTurnObstacles as well as in the grid, which put() alone does not
    // do. The power is the number of hits it takes: the default of 2 sinks at the second shot.
    Puzzle* pirate(int column, int row, int id = kPirate, int power = 2)
    {
        Puzzle* piece = put(column, row, id);
        piece->SetPower(power);
        mSea->mvTurnObstacles.push_back(piece);
        return piece;
    }
    // The new pieces wait in the factory's mdSpawnedPuzzles until a refill takes them from there,
    // so the calls must come before FillBoard() or ActualCollection(). The flag marks pieces meant
    // for the next-level cells of a chain.
    void queue(int count, int id, bool nextLevel = false)
    {
        mSea->GetPuzzleFactory()->CreatePuzzles(count, id, nextLevel);
    }
    // Advances in steps of 10 ms. The time is a rounded float sum, so a run can be a step longer
    // or shorter than asked for; checks near a deadline keep a margin for that.
    void runFor(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 1.0f / 100.0f)
            support::stepFrame(1.0f / 100.0f);
    }
    // Writes the smallest emitter the tests need under the given name. A duration of -1 means an
    // emitter without an end, so the effect does not finish by itself before a test has counted
    // it.
    void writeParticle(const std::string& name)
    {
        mContent->bundle().write(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                       "<key>maxParticles</key><integer>4</integer>"
                                       "<key>particleLifespan</key><real>1</real><key>duration</key><real>-1</real>"
                                       "<key>emitterType</key><integer>0</integer>"
                                       "<key>textureFileName</key><string>error_texture.png</string></dict></plist>\n");
    }
    // Splashes and the fire animation are added to the scene at z order 111. Tests compare the
    // count with one taken before the step, since other children may already be at that height.
    int sceneChildrenAtZ(int z) const
    {
        int count = 0;
        for (engine::Node* child : mScene->getChildren())
            count += child->getLocalZOrder() == z ? 1 : 0;
        return count;
    }
    int count(int sound) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound)); }

    SeaScene* mScene = nullptr;
    TestSeaBoard* mSea = nullptr;
    Ship* mShip = nullptr;
    SeaTimeFlowBar mBar;
    std::vector<int> sounds;
};

// Destruction and the first fill.

TEST_F(SeaBoardTest, DestructionStopsTheVoyageSoundAndValidatesTheYearsChallenges)
{
    AudioManager* audio = startTone({23}, true);
    ASSERT_NE(audio, nullptr);
    EventRecorder events({kMRWEventValidateEndYearChallenges, kMRWEventShipMovementFailed});

    mSea->removeFromParent();
    // Null tells TearDown() that there is no board left to stop. The drain then drops the
    // autoreleased reference, so the destructor runs here and not at some later frame.
    mSea = nullptr;
    support::drainAutoreleasePool();
    EXPECT_FALSE(audio->IsSoundPlaying(23));
    EXPECT_EQ(events.types, (std::vector<int>{kMRWEventValidateEndYearChallenges}));
    // Nobody is left to hear the ship.
    sendEvent(new MRWEvent("Ship movement finished", kMRWEventShipMovementFailed));
    AudioManager::Destroy();
    MRWSimpleAudioEngine::end();
    MRWAudioPlayerIOS::PurgeSharedManager();
}

TEST_F(SeaBoardTest, TheShipTakesTheFirstShuffledPieceThatIsNoTreasureOrPirate)
{
    fill(-1, -1);
    // With every draw 0 the shuffled cells run 1, 2, 3, ..., 35, 0.
    put(0, 1, kMap2);
    // Cells are numbered column * 6 + row, so 1, 2, 3 and 4 are rows 1 to 4 of column 0. The map,
    // the chest and the pirate take the first three places and are passed over, which leaves (0,
    // 4) for the ship.
    put(0, 2, kChest2);
    put(0, 3, kPirate);
    Puzzle* beneath = put(0, 4, k28);
    beneath->setLocalZOrder(7);
    // Keeps the piece alive after the board lets go of it. A count of 1 after the drain then
    // proves that the grid, the parent and the pool have all given up their references.
    beneath->retain();
    {
        // Shuffling 36 cells takes 35 draws, one fewer than there are cells.
        ScriptedRand zeros(std::vector<int>(35, 0));
        mSea->PlaceShip();
    }
    ASSERT_NE(mSea->mpShip, nullptr);
    EXPECT_EQ(at(0, 4), mSea->mpShip);
    EXPECT_EQ(mSea->mpShip->GetPuzzleId(), kShip);
    EXPECT_EQ(mSea->mpShip->getLocalZOrder(), 7);
    EXPECT_EQ(mSea->miPuzzleBeneath, k28);
    EXPECT_EQ(mSea->FindShip(), mSea->mpShip) << "the pirates chase the sea's own ship";
    EXPECT_EQ(beneath->getParent(), nullptr) << "the piece beneath leaves the board";
    support::drainAutoreleasePool();
    EXPECT_EQ(beneath->getReferenceCount(), 1u) << "only the test still holds it";
    beneath->release();
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

TEST_F(SeaBoardTest, ANewBoardFillsAndPlacesItsShip)
{
    mSea->StartFillBoard();
    ASSERT_NE(mSea->mpShip, nullptr);
    int ships = 0;
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
        {
            ASSERT_NE(at(column, row), nullptr);
            ships += at(column, row) == mSea->mpShip ? 1 : 0;
        }
    EXPECT_EQ(ships, 1);
    // The id of the piece the ship displaced is remembered so that it can be dealt with when the
    // ship sails away. Zero would mean that nothing was recorded, and the ship's own id that it
    // was recorded after the swap.
    EXPECT_NE(mSea->miPuzzleBeneath, 0);
    EXPECT_NE(mSea->miPuzzleBeneath, kShip);
}

TEST_F(SeaBoardTest, ABoardOfPiratesHasNoPlaceForTheShip)
{
    // With a pirate in all 36 cells no candidate passes, so the ship stays null and the player
    // gets a message box instead of a crash.
    fill(-1, -1, kPirate);
    mSea->PlaceShip();
    EXPECT_EQ(mSea->mpShip, nullptr);
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "Somehow didnt find a puzzle where we can put the ship...");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Error");
}

// Landing and refill.

TEST_F(SeaBoardTest, ANewPieceShowsAfterItsDelayAndSquashesOnLanding)
{
    writeParticle("Particles/water_particle.plist");
    fill(0, 0);
    Puzzle* piece = put(3, 3, k28);
    piece->setVisible(false);
    // Taken after fill(), so that anything the ship's arrival added is not counted as a splash of
    // the new piece.
    const int splashesBefore = sceneChildrenAtZ(111);
    mSea->SpawnNewPuzzle(piece, 0.3f, true);
    EXPECT_NE(piece->getActionByTag(SeaBoard::kTagLanding), nullptr);
    runFor(0.28f);
    EXPECT_FALSE(piece->isVisible());
    EXPECT_EQ(sceneChildrenAtZ(111), splashesBefore);
    // Times run from the SpawnNewPuzzle() call and include its 0.3 s delay. The stages therefore
    // last 0.1, 0.1, 0.15 and 0.2 s: flat to 0.92, stretched to 1.06, flat to 0.96 and back to 1.
    // The width stays 1 throughout.
    const struct
    {
        float until;
        float scaleY;
    } steps[] = {{0.4f, 0.92f}, {0.5f, 1.06f}, {0.65f, 0.96f}, {0.85f, 1.0f}};
    float now = 0.28f;
    // Just before each squash ends, the piece is close to its target.
    for (const auto& step : steps)
    {
        runFor(step.until - 0.005f - now);
        now = step.until - 0.005f;
        SCOPED_TRACE(step.until);
        EXPECT_TRUE(piece->isVisible());
        EXPECT_NEAR(piece->getScaleY(), step.scaleY, 0.015f);
        EXPECT_FLOAT_EQ(piece->getScaleX(), 1.0f);
    }
    runFor(0.1f);
    EXPECT_FLOAT_EQ(piece->getScaleY(), 1.0f);
    EXPECT_EQ(sceneChildrenAtZ(111), splashesBefore + 1) << "one splash at the landing";
    EXPECT_EQ(at(3, 3), piece);
}

TEST_F(SeaBoardTest, AnEmptyChainFillsEveryEmptyCellColumnByColumn)
{
    fill(0, 0);
    // The cells are listed out of order on purpose. The refill goes by column and then by row, so
    // the queued coin, rune and 29 land in (1, 2), (1, 4) and (4, 0), in the order they were
    // queued.
    const std::vector<std::pair<int, int>> empty = {{1, 4}, {1, 2}, {4, 0}};
    for (const auto& cell : empty)
    {
        // The slot still holds the pointer for both calls and is nulled last. The grid's reference
        // keeps the piece alive through removeFromParent(), and without the null the refill would
        // take the cell for occupied.
        at(cell.first, cell.second)->removeFromParent();
        at(cell.first, cell.second)->release();
        mSea->mGrid[cell.first][cell.second] = nullptr;
    }
    queue(1, kCoin);
    queue(1, kRune);
    queue(1, k29);
    mSea->mvPuzzleChain.clear();
    // With no chain there is no order of cells to stagger along, and the time returned is the bare
    // 0.45 s that the chain tests find added to their own delays.
    EXPECT_FLOAT_EQ(mSea->FillBoard(), 0.45f);
    EXPECT_EQ(at(1, 2)->GetPuzzleId(), kCoin);
    EXPECT_EQ(at(1, 4)->GetPuzzleId(), kRune);
    EXPECT_EQ(at(4, 0)->GetPuzzleId(), k29);
    EXPECT_FALSE(at(1, 2)->isVisible());
    runFor(0.06f);
    EXPECT_TRUE(at(1, 2)->isVisible());
    EXPECT_TRUE(mSea->GetPuzzleFactory()->mdSpawnedPuzzles.empty());

    // A cell the collection queued nothing for is filled all the same.
    at(3, 3)->removeFromParent();
    at(3, 3)->release();
    mSea->mGrid[3][3] = nullptr;
    mSea->FillBoard();
    EXPECT_NE(at(3, 3), nullptr);
}

class SeaRefillTest : public SeaBoardTest
{
protected:
    // A chain of seven 23s along row 5 and column 5, collected as a player's move.
    std::vector<Puzzle*> collectSeven()
    {
        fill(0, 0);
        std::vector<Puzzle*> chain;
        for (int column = 0; column < 6; ++column)
            chain.push_back(at(column, 5));
        // A row has six cells, so the seventh piece turns the corner from (5, 5) to (5, 4) and the
        // chain stays connected.
        chain.push_back(at(5, 4));
        mSea->mvPuzzleChain = chain;
        // What the collection step queues for 7 pieces at 3 per next level.
        queue(2, k24, true);
        mSea->ActualCollection(mSea->mvPuzzleChain, 1, true);
        return chain;
    }
    // Reads the new pieces in the order of the chain, so an index here equals the index in the
    // collected chain.
    std::vector<int> refilledIds() const
    {
        std::vector<int> ids;
        for (int column = 0; column < 6; ++column)
            ids.push_back(at(column, 5)->GetPuzzleId());
        ids.push_back(at(5, 4)->GetPuzzleId());
        return ids;
    }
};

TEST_F(SeaRefillTest, ALongChainGetsItsNextLevelPiecesAtEveryThirdCell)
{
    collectSeven();
    ASSERT_EQ(mSea->fills.size(), 1u);
    // 0.37 s until the last of the seven cells lands, plus the 0.45 s a refill takes at the end:
    // 0.82 s.
    EXPECT_NEAR(mSea->fills[0], 0.82f, 1e-4f);
    const std::vector<int> ids = refilledIds();
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Indexes 2 and 5 are the third and the sixth cell. The seventh piece completes no group
        // of three, so its cell gets an ordinary piece.
        EXPECT_EQ(ids[i] == k24, i == 2 || i == 5);
    }
    EXPECT_TRUE(mSea->GetPuzzleFactory()->mdSpawnedPuzzles.empty());
    // The last cell lands 0.37 s on.
    runFor(0.36f);
    EXPECT_FALSE(at(5, 4)->isVisible());
    EXPECT_TRUE(at(4, 5)->isVisible());
    runFor(0.03f);
    EXPECT_TRUE(at(5, 4)->isVisible());
}

TEST_F(SeaRefillTest, WithAPirateOnBoardNoCellGetsANextLevelPiece)
{
    fill(0, 0);
    // collectSeven() cannot be used here, because its fill() would put a 23 over the pirate at (2,
    // 2) and place a second ship. The chain is built by hand along the same seven cells.
    pirate(2, 2);
    ASSERT_FALSE(mSea->AllowsNextLevelPuzzles());
    std::vector<Puzzle*> chain;
    for (int column = 0; column < 6; ++column)
        chain.push_back(at(column, 5));
    chain.push_back(at(5, 4));
    mSea->mvPuzzleChain = chain;
    // The two 24s are queued as if they had been earned. They must neither appear on the board nor
    // stay in the queue, where a later refill would find them.
    queue(2, k24, true);
    mSea->ActualCollection(mSea->mvPuzzleChain, 1, true);
    for (int id : refilledIds())
        EXPECT_NE(id, k24);
    EXPECT_TRUE(mSea->GetPuzzleFactory()->mdSpawnedPuzzles.empty());
}

TEST_F(SeaBoardTest, TheBonusIslandIsTestedAfterEveryRefillAndComesOnce)
{
    ruleset()->mbBonusIslandEnabled = true;
    fill(0, 0);
    // The island needs its switch, ship moves left and all island moves used up. This line meets
    // the last of these; the end of the test takes away the ship moves.
    mBar.miSecondMovesUsed = mBar.miSecondMovesLimit;
    mSea->mvPuzzleChain.clear();

    // A map on the board: the island only counts as spawned.
    mSea->mbMapPresent = true;
    // The refill marks the island as spawned although the map kept it away. That is why the next
    // refill, with the map gone, still brings no chest.
    mSea->FillBoard();
    EXPECT_TRUE(mSea->mbBonusIslandSpawned);
    EXPECT_FALSE(mSea->mbChestPresent);
    mSea->mbMapPresent = false;
    mSea->FillBoard();
    EXPECT_FALSE(mSea->mbChestPresent);

    // On a new board the island comes at the first refill, then never again.
    mSea->mbBonusIslandSpawned = false;
    mSea->FillBoard();
    EXPECT_TRUE(mSea->mbChestPresent);
    EXPECT_TRUE(mSea->mbBonusIslandJustSpawned);
    // Clearing the flag takes the first chest out of the picture, so a second island would show up
    // as the flag being set again.
    mSea->mbChestPresent = false;
    mSea->FillBoard();
    EXPECT_FALSE(mSea->mbChestPresent);

    // Moves must be left, and island moves used up.
    mSea->mbBonusIslandSpawned = false;
    mBar.miMovesUsed = mBar.miMovesLimit;
    mSea->FillBoard();
    EXPECT_FALSE(mSea->mbBonusIslandSpawned);
}

TEST_F(SeaBoardTest, WithoutItsSwitchTheBonusIslandNeverComes)
{
    ASSERT_FALSE(ruleset()->IsBonusIslandEnabled()) << "the pack's village row gives no switches";
    fill(0, 0);
    mBar.miSecondMovesUsed = mBar.miSecondMovesLimit;
    mSea->mvPuzzleChain.clear();
    mSea->FillBoard();
    EXPECT_FALSE(mSea->mbBonusIslandSpawned);
    EXPECT_FALSE(mSea->mbChestPresent);
}

// Once the ship's moves are used up, island moves keep the board going only under the ship-moves
// rule (a village's, not a quest's); the ship then stays in port until a move comes back.
TEST_F(SeaBoardTest, OutOfShipMovesTheBoardGoesOnOnlyUnderTheShipMovesRule)
{
    fill(0, 0);
    // Keeps the board from entering state 19 while its request is still logged.
    mSea->swallowed.insert(19);
    mBar.miMovesUsed = mBar.miMovesLimit;
    const struct
    {
        bool rule;
        int islandMovesUsed;
        BoardState next;
    } cases[] = {{true, 4, 1}, {true, 10, 19}, {false, 4, 19}};
    // With all ten ship moves used, 4 island moves used leave 6 and the rule lets the board wait
    // for input in state 1. With 10 used none are left, and without the rule the 6 do not count,
    // so both of these end in state 19.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.rule) + " " + std::to_string(c.islandMovesUsed));
        ruleset()->mbSeaShipMovesRule = c.rule;
        mBar.miSecondMovesUsed = c.islandMovesUsed;
        mSea->states.clear();
        mSea->ContinueAfterMove();
        EXPECT_EQ(mSea->states, std::vector<BoardState>{c.next});
    }

    // Playing on: plain chains are legal, a voyage is not; with none of them the board is blocked,
    // which gives the ship a move back.
    ruleset()->mbSeaShipMovesRule = true;
    mBar.miSecondMovesUsed = 4;
    EXPECT_FALSE(mSea->PassesSeaTest(mShip));
    EXPECT_TRUE(mSea->PassesSeaTest(at(1, 1)));
    EXPECT_TRUE(mSea->HasLegalMove());
    // No two neighbours alike; the ship's diagonal neighbour is a piece it may sail to.
    const int kinds[] = {k29, k28, k24, k23};
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
            if (column + row != 0)
                put(column, row, kinds[column % 2 + 2 * (row % 2)]);
    EXPECT_FALSE(mSea->HasLegalMove());
    // The ship had 10 of 10 moves used. Getting one back leaves 9 used and 1 to go, which is
    // enough for the ship to pass the test again.
    mSea->OnBoardBlocked();
    EXPECT_EQ(mBar.GetMovesLeft(), 1);
    EXPECT_TRUE(mSea->PassesSeaTest(mShip));

    // Out of island moves with ship moves left: the ship still sails, plain chains wait for it.
    mBar.miMovesUsed = 0;
    mBar.miSecondMovesUsed = mBar.miSecondMovesLimit;
    EXPECT_TRUE(mSea->PassesSeaTest(mShip));
    EXPECT_FALSE(mSea->PassesSeaTest(at(1, 1)));
    EXPECT_TRUE(mSea->HasLegalMove()) << "a voyage is left";
}

// The village's row sets the sea's switches: the bonus island, the base piece and the piece the
// ship leaves behind.
class SeaContentSwitchesTest : public SeaBoardTest
{
protected:
    std::map<std::string, std::string> extraFiles() const override
    {
        // Starts from the base class's files, so the added chest and entity rows stay. In the new
        // village row 28 is the base piece and 23 the piece left behind, two different ids, so a
        // test can tell which setting was used.
        auto files = SeaBoardTest::extraFiles();
        files["Config/village.csv"] = BoardContent::VillageTableWithSwitches(true, k28, k23, false);
        return files;
    }
};

TEST_F(SeaContentSwitchesTest, TheVillageRowBringsTheBonusIsland)
{
    fill(0, 0);
    // The test does not touch mbBonusIslandEnabled, so the island can come only if the ruleset
    // took the switch from the village row.
    mBar.miSecondMovesUsed = mBar.miSecondMovesLimit;
    mSea->mvPuzzleChain.clear();
    mSea->FillBoard();
    EXPECT_TRUE(mSea->mbChestPresent);
    EXPECT_TRUE(mSea->mbBonusIslandJustSpawned);
}

TEST_F(SeaContentSwitchesTest, TheVillageRowFixesThePieceTheShipLeavesBehind)
{
    fill(0, 0);
    put(1, 0, k23);
    put(2, 0, k28);
    put(3, 0, k24);
    // A coin belongs to neither line, so the cell the ship leaves first has no line to follow and
    // takes the fixed piece. The other cells go by what was collected there: a 23 leaves a 28 and
    // a 28 leaves a 23.
    mSea->miPuzzleBeneath = kCoin;
    mSea->mvPuzzleChain = {mShip, at(1, 0), at(2, 0), at(3, 0)};
    {
        // An odd draw would leave 28 where the coin was; the lines still decide the rest.
        ScriptedRand odd({1, 1});
        mSea->ActualCollection(mSea->mvPuzzleChain, 1, true);
    }
    EXPECT_EQ(at(0, 0)->GetPuzzleId(), k23);
    EXPECT_EQ(at(1, 0)->GetPuzzleId(), k28);
    EXPECT_EQ(at(2, 0)->GetPuzzleId(), k23);
}

// A script may force any id; a pirate left behind at every voyage would bypass its limit.
TEST_F(SeaBoardTest, AForcedPieceThatIsNoPlainPieceIsNeverLeftBehind)
{
    fill(0, 0);
    ruleset()->miForcedNextPirateId = kPirate;
    mSea->miPuzzleBeneath = kCoin;
    mSea->mvPuzzleChain = {mShip, at(1, 0), at(2, 0)};
    {
        // The forced id is a pirate and is passed over, so the cell falls back to the draw, where
        // odd gives 28.
        ScriptedRand odd({1, 1});
        mSea->ActualCollection(mSea->mvPuzzleChain, 1, true);
    }
    EXPECT_EQ(at(0, 0)->GetPuzzleId(), k28);
    ruleset()->miForcedNextPirateId = 0;
}

TEST_F(SeaContentSwitchesTest, TheVillageRowFixesTheBaseSeaPiece)
{
    fill(0, 0);
    Puzzle* enemy = pirate(2, 1, kPirate, 1);
    {
        // Even draws would give 23.
        ScriptedRand even(std::vector<int>(400, 0));
        // The frames are stepped while the script is in force because the replacement is made when
        // the shot hits, not when it is fired. With power 1 this one hit is enough.
        mSea->ShootThePirate(enemy, mShip);
        runFor(0.25f);
    }
    ASSERT_NE(at(2, 1), nullptr);
    EXPECT_EQ(at(2, 1)->GetPuzzleId(), k28);
}

// Removal, snapshots and queries.

TEST_F(SeaBoardTest, RemovalSetsCooldownsAndKeepsTheTreasureFlags)
{
    fill(0, 0);
    Puzzle* enemy = pirate(3, 3, kPirate2);
    mSea->mbMapPresent = true;
    mSea->mbChestPresent = true;
    // Cell and obstacle list are cleared at once, but the piece itself waits in mvPuzzlesToRemove.
    mSea->RemovePuzzle(enemy, 0.2f, 0.0f, false, true, true, 0);
    EXPECT_EQ(at(3, 3), nullptr);
    EXPECT_TRUE(mSea->mvTurnObstacles.empty());
    // Losing one kind of pirate starts the cooldown of all three kinds, not just that of the 252
    // removed here. A plain piece, further down, is entered under its own id.
    for (int id : {kPirate, kPirate2, kBoss})
        EXPECT_EQ(mSea->mmPuzzleCooldownMap.count(id), 1u) << id;
    EXPECT_TRUE(mSea->mbMapPresent);
    EXPECT_TRUE(mSea->mbChestPresent);
    EXPECT_EQ(mSea->mvPuzzlesToRemove, (std::vector<Puzzle*>{enemy}));
    Puzzle* plain = at(1, 1);
    mSea->RemovePuzzle(plain, 0.2f, 0.0f, false, false, true, 0);
    EXPECT_EQ(mSea->mmPuzzleCooldownMap.count(k23), 1u);
    EXPECT_EQ(mSea->mvPuzzlesToRemove.size(), 2u);
}

TEST_F(SeaBoardTest, RemovalAnimationByKind)
{
    fill(0, 0);
    // The sample is taken 0.1 s into a 0.2 s removal. Flattening lowers the y scale alone,
    // shrinking lowers both, and a piece that flies off keeps its size. A forced removal flattens
    // a 23 that would otherwise fly.
    const struct
    {
        const char* name;
        int id;
        bool forced;
        bool flattens;
        bool shrinks;
    } cases[] = {
        {"forced", k23, true, true, false},
        {"chest", kChest2, false, true, false},
        {"map", kMap2, false, true, false},
        {"turn obstacle", BoardContent::kImmovable, false, false, true},
        {"plain piece flies", k23, false, false, false},
    };
    int column = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The five cases use columns 1 to 5, so none of them meets the cell or the running
        // animation of the one before.
        Puzzle* piece = put(++column, 3, c.id);
        mSea->RemovePuzzle(piece, 0.2f, 0.0f, false, c.forced, false, 0);
        runFor(0.1f);
        EXPECT_EQ(piece->getScaleY() < 0.9f, c.flattens || c.shrinks);
        EXPECT_EQ(piece->getScaleX() < 0.9f, c.shrinks);
    }
}

TEST_F(SeaBoardTest, TheShipsSnapshotRestoresAndUndoes)
{
    fill(2, 2);
    mShip->SetDirection(5);
    mSea->miPuzzleBeneath = kCoin;
    BoardSave save(false, false);
    mSea->SaveShip(&save);
    EXPECT_EQ(save.mShip.column, 2);
    EXPECT_EQ(save.mShip.row, 2);
    EXPECT_EQ(save.mShip.direction, 5);
    EXPECT_EQ(save.mShip.puzzleBeneath, kCoin);

    // Undo from another cell: the ship and the piece in the saved cell change places.
    Puzzle* other = at(4, 1);
    // Plays the part of a voyage by hand. The slots, the cell fields and the positions must all
    // change together, because the undo is then checked against all three.
    std::swap(mSea->mGrid[2][2], mSea->mGrid[4][1]);
    mShip->miColumn = 4;
    mShip->miRow = 1;
    mShip->setPosition(mSea->GetCellPosition(4, 1));
    other->miColumn = 2;
    other->miRow = 2;
    other->setPosition(mSea->GetCellPosition(2, 2));
    mSea->miPuzzleBeneath = k29;
    mSea->UndoShip(&save);
    EXPECT_EQ(at(2, 2), mShip);
    EXPECT_EQ(at(4, 1), other);
    EXPECT_EQ(mShip->getPosition(), mSea->GetCellPosition(2, 2));
    EXPECT_EQ(other->getPosition(), mSea->GetCellPosition(4, 1));
    EXPECT_EQ(other->miColumn, 4);
    EXPECT_EQ(mSea->miPuzzleBeneath, kCoin);

    // Undo in place: only the piece beneath.
    mSea->miPuzzleBeneath = k29;
    mSea->UndoShip(&save);
    EXPECT_EQ(at(2, 2), mShip);
    EXPECT_EQ(mSea->miPuzzleBeneath, kCoin);

    // Restore onto a board without ship: at the saved cell, the heading left alone.
    mSea->mGrid[2][2] = nullptr;
    mShip->removeFromParent();
    mShip->release();
    put(2, 2, k23);
    mSea->miPuzzleBeneath = 0;
    mSea->RestoreShip(&save);
    ASSERT_NE(mSea->mpShip, nullptr);
    EXPECT_EQ(at(2, 2), mSea->mpShip);
    EXPECT_EQ(mSea->mpShip->getPosition(), mSea->GetCellPosition(2, 2));
    // The save holds direction 5, yet the new ship shows 0: restoring brings back the cell and the
    // piece beneath, not the heading.
    EXPECT_EQ(mSea->mpShip->GetDirection(), 0);
    EXPECT_EQ(mSea->miPuzzleBeneath, kCoin);
}

TEST_F(SeaBoardTest, CountsLeaveOutTheShipAndTheFinalCollectionTakesItsNeighbours)
{
    fill(0, 0);
    mSea->miPuzzleBeneath = kRune;
    const std::vector<int> ids = mSea->GetPuzzleIds();
    // 36 cells, the ship's among them, plus the piece beneath the ship at the end of the list: 37.
    // CountPuzzlesById() counts neither the ship nor the piece beneath, hence 35.
    ASSERT_EQ(ids.size(), 37u);
    EXPECT_EQ(ids.back(), kRune);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kShip), 1);
    const std::map<int, int> counts = mSea->CountPuzzlesById();
    EXPECT_EQ(counts, (std::map<int, int>{{k23, 35}}));

    EXPECT_FALSE(mSea->HasFinalCollectionPuzzles());
    // Grade and board value are set so that a 29 qualifies for the final collection. It must also
    // touch the ship at (0, 0), which (1, 1) does diagonally and (4, 4) does not.
    def(k29)->miTier = 6;
    def(k29)->miBoardValue = -1;
    put(4, 4, k29);
    EXPECT_FALSE(mSea->HasFinalCollectionPuzzles()) << "far from the ship";
    put(1, 1, k29);
    EXPECT_TRUE(mSea->HasFinalCollectionPuzzles());
    mSea->HighlightFinalCollectionPuzzles();
    EXPECT_TRUE(mSea->mbOverlayLook);
    EXPECT_EQ(at(1, 1)->GetSelectionState(), Puzzle::kStateFree);
    // Two ways to be dimmed: (0, 1) lies next to the ship but is a plain 23, while (4, 4) is of
    // the right kind but too far away.
    EXPECT_EQ(at(0, 1)->GetSelectionState(), Puzzle::kStateDimmed);
    EXPECT_EQ(at(4, 4)->GetSelectionState(), Puzzle::kStateDimmed);
    EXPECT_EQ(mShip->GetSelectionState(), Puzzle::kStateFree);
}

// Chains.

class SeaChainTest : public SeaBoardTest
{
protected:
    // A touch on the piece's centre; the board lies at the world's origin.
    engine::Touch* touchAt(int column, int row)
    {
        const engine::Vec2 centre = at(column, row)->GetCentre();
        // Touch coordinates are measured from the top of the window and node coordinates from the
        // bottom, so y is flipped against the window height.
        const float height = engine::Director::getInstance()->getWinSize().height;
        mTouch.setTouchInfo(0, centre.x, height - centre.y);
        return &mTouch;
    }
    // Reused by the helper, so a later cancel or end passes the same touch, with the same id, that
    // began the chain.
    engine::Touch mTouch;
};

TEST_F(SeaChainTest, StartingAtTheShipOrElsewhere)
{
    fill(0, 0);
    put(3, 3, k24);
    EventRecorder events({kMRWEventSeaBoardShipMovementChainStarted, kMRWEventSeaBoardMapShuffleChainStarted});

    ASSERT_TRUE(mSea->onTouchBegan(touchAt(0, 0), nullptr));
    EXPECT_EQ(mSea->mvPuzzleChain, (std::vector<Puzzle*>{mShip}));
    EXPECT_EQ(mSea->mpChalkLine->meStyle, 2);
    EXPECT_TRUE(mSea->mbOverlayLook);
    mSea->onTouchCancelled(&mTouch, nullptr);

    mSea->SetShipLocked(true);
    EXPECT_EQ(mShip->GetSelectionState(), Puzzle::kStateDimmed);
    EXPECT_FALSE(mSea->onTouchBegan(touchAt(0, 0), nullptr)) << "a locked ship starts nothing";
    mSea->SetShipLocked(false);
    // The lock dimmed the ship. Its state is put back by hand so that the plain chain below starts
    // from a board without a leftover mark.
    mShip->SetSelectionState(Puzzle::kStateFree);

    // A chain of 23s advertises the piece it would earn, so the picture comes from the 24. The
    // name gets _small in front of its extension: sea_fish_2.png becomes sea_fish_2_small.png.
    def(k24)->msImageFileName = "sea_fish_2.png";
    ASSERT_TRUE(mSea->onTouchBegan(touchAt(2, 2), nullptr));
    EXPECT_EQ(mSea->mpChalkLine->meStyle, 0);
    EXPECT_EQ(mSea->mpChalkLine->msStarImage, "sea_fish_2_small.png");
    EXPECT_FLOAT_EQ(mSea->mpChalkLine->mfStarScale, 0.8f);
    // Two events for three touches: the refused touch on the locked ship posted nothing.
    EXPECT_EQ(events.types, (std::vector<int>{kMRWEventSeaBoardShipMovementChainStarted,
                                                        kMRWEventSeaBoardMapShuffleChainStarted}));
    mSea->onTouchCancelled(&mTouch, nullptr);

    // A map chain shows the chest of the map's level, once, at half size.
    put(4, 4, kMap2);
    mSea->mpMapTreasure = Config::GetInstance()->GetChestDefinition(2);
    def(kChest2)->msImageFileName = "chest_02.png";
    ASSERT_TRUE(mSea->onTouchBegan(touchAt(4, 4), nullptr));
    EXPECT_EQ(mSea->mpChalkLine->msStarImage, "chest_02.png");
    EXPECT_FLOAT_EQ(mSea->mpChalkLine->mfStarScale, 0.5f);
    EXPECT_EQ(mSea->mpChalkLine->miMaxStars, 1);
    mSea->onTouchCancelled(&mTouch, nullptr);
}

TEST_F(SeaChainTest, TouchEndOfAVoyage)
{
    fill(0, 0);
    // A failed and a finished voyage share this one event type and differ in the name alone, so
    // the tests compare names to tell them apart.
    EventRecorder events({kMRWEventShipMovementFailed, kMRWEventSeaBoardTouchEnded});
    ASSERT_TRUE(mSea->onTouchBegan(touchAt(0, 0), nullptr));
    mSea->runAction(engine::Sequence::create(engine::DelayTime::create(5.0f), nullptr))->setTag(Board::kTagHintTimer);
    // Gives the line something to lose. The chain holds just the ship, one short of its minimum of
    // 2, so the collection is refused and the point has to go.
    mSea->mpChalkLine->AddPoint(engine::Vec2(1.0f, 1.0f), false);
    mSea->onTouchEnded(&mTouch, nullptr);
    EXPECT_EQ(events.names, (std::vector<std::string>{"Ship movement failed", "SeaBoard touch ended"}));
    EXPECT_EQ(mSea->getActionByTag(Board::kTagHintTimer), nullptr);
    EXPECT_TRUE(mSea->mpChalkLine->mvPoints.empty()) << "the refused collection clears the line";
    EXPECT_FALSE(mSea->mbOverlayLook);
    EXPECT_EQ(mShip->GetSelectionState(), Puzzle::kStateFree);
}

TEST_F(SeaChainTest, TheShipConnectsToChestsButNotTheIslandAlone)
{
    // configureKinds() connects the ship to no chest, so the range 103 to 120 must be in the
    // answer without its help. A 28 gets none of it, which shows that the range belongs to the
    // ship's query.
    const std::set<int> ids = mSea->GetConnectablePuzzleIds(kShip);
    for (int id = 103; id <= 120; ++id)
        EXPECT_EQ(ids.count(id), 1u) << id;
    EXPECT_EQ(ids.count(266), 0u);
    EXPECT_EQ(mSea->GetConnectablePuzzleIds(k28).count(103), 0u);
}

TEST_F(SeaChainTest, AVoyageLightsOnlyWhatTheShipCanStillReach)
{
    fill(0, 0);
    // The limit counts the pieces after the ship. The chain of four has used 3, so one more step
    // makes 4 and is allowed, while two steps make 5.
    ruleset()->GetSeaParams()->miMaxChainLength = 4;
    mSea->mvPuzzleChain = {mShip, at(1, 0), at(2, 0), at(3, 0)};
    // The chain is assigned without a touch, so the marks a touch would have left are set by hand
    // before the highlights are worked out.
    for (Puzzle* piece : mSea->mvPuzzleChain)
        piece->SetSelectionState(Puzzle::kStateInChain);
    mSea->HighlightConnectable(at(3, 0));
    EXPECT_EQ(at(4, 0)->GetSelectionState(), Puzzle::kStateFree) << "1 + 4 - 1 = 4";
    EXPECT_EQ(at(5, 0)->GetSelectionState(), Puzzle::kStateDimmed) << "2 + 4 - 1 > 4";
    EXPECT_EQ(at(4, 2)->GetSelectionState(), Puzzle::kStateDimmed);

    mSea->UpdateHighlights();
    EXPECT_EQ(at(4, 1)->GetSelectionState(), Puzzle::kStateFree);
    EXPECT_EQ(at(5, 1)->GetSelectionState(), Puzzle::kStateDimmed);
    EXPECT_TRUE(mSea->GetAllLegalPuzzlesForChain(mSea->mvPuzzleChain).count(k23) > 0);
    // The chain now has five entries, four of them after the ship. The limit is reached, so no
    // kind at all may follow.
    mSea->mvPuzzleChain.push_back(at(4, 0));
    EXPECT_TRUE(mSea->GetAllLegalPuzzlesForChain(mSea->mvPuzzleChain).empty()) << "beyond the range";
}

TEST_F(SeaChainTest, VoyageLightsFollowTheKindsOfTheChain)
{
    fill(0, 0);
    put(2, 2, k28);
    put(1, 2, kChest2);
    put(2, 1, k24);
    put(1, 1, kCoin);
    mSea->mvPuzzleChain = {mShip, at(1, 0)};
    mShip->SetSelectionState(Puzzle::kStateInChain);
    at(1, 0)->SetSelectionState(Puzzle::kStateChainEnd);
    mSea->UpdateHighlights();
    EXPECT_EQ(at(2, 0)->GetSelectionState(), Puzzle::kStateFree) << "the same kind";
    // (1, 2) lies two rows from the chain's end at (1, 0) and is lit all the same: the lights show
    // what the voyage can still reach, not just the next step.
    EXPECT_EQ(at(1, 2)->GetSelectionState(), Puzzle::kStateFree) << "a chest";
    EXPECT_EQ(at(2, 2)->GetSelectionState(), Puzzle::kStateDimmed) << "the other line";
    // The ship itself connects to coins, but once the voyage has begun with a 23 that no longer
    // helps the coin.
    EXPECT_EQ(at(1, 1)->GetSelectionState(), Puzzle::kStateDimmed) << "a coin after a 23";

    const std::set<int> legal = mSea->GetAllLegalPuzzlesForChain(mSea->mvPuzzleChain);
    EXPECT_EQ(legal.count(k23), 1u);
    EXPECT_EQ(legal.count(kChest2), 1u);
    EXPECT_EQ(legal.count(k28), 0u);
    EXPECT_EQ(legal.count(266), 0u);
}

TEST_F(SeaChainTest, WhichPieceMayFollowInAVoyage)
{
    fill(0, 0);
    put(1, 0, k23);
    put(1, 1, k24);
    put(2, 0, kChest2);
    put(2, 1, kCoin);
    // With grade 1 the chest looks like a base kind by its grade, so the cases have to tell the
    // two apart by something else.
    def(kChest2)->miTier = 1;
    // The cells stand for kinds: (1, 0) is a 23, (1, 1) a 24, (2, 0) a chest and (2, 1) a coin.
    // The chain {{1, 0}, {2, 0}} thus reads ship, 23, chest: the chest keeps the line of the 23,
    // so 23 may follow and 28 may not. With the chest first there is no line yet, and either base
    // kind will do.
    const struct
    {
        const char* name;
        std::vector<std::pair<int, int>> chain; // after the ship
        int candidate;
        bool expected;
    } cases[] = {
        {"after a chest, the chain's first base kind", {{1, 0}, {2, 0}}, k23, true},
        {"after a chest, not the other base kind", {{1, 0}, {2, 0}}, k28, false},
        {"after a first chest, any base kind", {{2, 0}}, k28, true},
        {"after a first chest, no next level", {{2, 0}}, k24, false},
        {"after a chest behind a coin, nothing", {{2, 1}, {2, 0}}, k23, false},
        {"after a grade 2, the same kind", {{1, 1}}, k24, true},
        {"after a grade 2, no other grade 2", {{1, 1}}, k29, false},
        {"after a grade 2, its own line's base", {{1, 1}}, k23, true},
        {"after a grade 2, not another line's base", {{1, 1}}, k28, false},
        {"after a grade 2, a chest", {{1, 1}}, kChest2, true},
        {"after a base, its next level", {{1, 0}}, k24, true},
        {"after a base, not the other line", {{1, 0}}, k28, false},
        {"after a base, a chest", {{1, 0}}, kChest2, true},
        {"after a grade 2 and a base, the grade 2 again", {{1, 1}, {1, 0}}, k24, true},
        {"after a grade 2 and a base, no chest", {{1, 1}, {1, 0}}, kChest2, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mSea->mvPuzzleChain = {mShip};
        for (const auto& cell : c.chain)
            mSea->mvPuzzleChain.push_back(at(cell.first, cell.second));
        // The candidate is never put in a cell, so the answer has to come from the kinds in the
        // chain and not from distance.
        Puzzle* candidate = Puzzle::create(def(c.candidate));
        EXPECT_EQ(mSea->CanShipChainContinueWith(mSea->mvPuzzleChain.back(), candidate), c.expected);
    }
}

TEST_F(SeaChainTest, APlainChainWithoutIslandMovesDimsEveryOtherPiece)
{
    fill(0, 0);
    // Without island moves a plain chain cannot be made, so even neighbours of the same kind stay
    // dark, and so does the ship.
    mBar.miSecondMovesUsed = mBar.miSecondMovesLimit;
    mSea->mvPuzzleChain = {at(2, 2)};
    at(2, 2)->SetSelectionState(Puzzle::kStateChainEnd);
    mSea->HighlightConnectable(at(2, 2));
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
        {
            if (column == 2 && row == 2)
                continue;
            EXPECT_EQ(at(column, row)->GetSelectionState(), Puzzle::kStateDimmed) << column << "," << row;
        }
    EXPECT_FALSE(mSea->CanChainStartMove());

    // Free moves of the kind open the chain again.
    mSea->mmPuzzlesFreeMoves[k23] = 1;
    EXPECT_TRUE(mSea->HasIslandMoveFor(at(2, 2)));
    EXPECT_FALSE(mSea->HasIslandMoveFor(nullptr));
}

TEST_F(SeaChainTest, MinimumChainLength)
{
    fill(0, 0);
    put(3, 3, kMap2);
    def(k28)->miMinChainLength = 4;
    put(4, 4, k28);
    // -1 marks an empty chain. A map asks for 0 here because its length is judged separately by
    // IsMapChainLongEnough(). The ship brings its own 2, and in the last case the 4 comes from the
    // 28 although the chain starts with a 23.
    EXPECT_EQ(mSea->GetRequiredChainLength({}), -1);
    EXPECT_EQ(mSea->GetRequiredChainLength({at(3, 3), at(2, 2)}), 0);
    EXPECT_EQ(mSea->GetRequiredChainLength({mShip, at(1, 1)}), 2);
    EXPECT_EQ(mSea->GetRequiredChainLength({at(2, 2), at(4, 4)}), 4);
}

// Collection and the voyage.

TEST_F(SeaChainTest, TheTutorialFlagMarksTheShipUntilTheFirstCollection)
{
    fill(0, 0);
    mSea->SetTutorialFlag(true);
    EXPECT_TRUE(mSea->GetTutorialFlag());
    // The flag marks the ship as a target without locking it. The touch below checks that a voyage
    // can still begin, and the collection after it that a plain chain is enough to clear the flag.
    EXPECT_EQ(mShip->GetSelectionState(), Puzzle::kStateToolTarget);
    EXPECT_FALSE(mSea->mbShipLocked) << "the lesson's ship can still sail";
    ASSERT_TRUE(mSea->onTouchBegan(touchAt(0, 0), nullptr));
    mSea->onTouchCancelled(&mTouch, nullptr);

    mSea->mvPuzzleChain = {at(2, 2), at(2, 3), at(2, 4)};
    mSea->ActualCollection(mSea->mvPuzzleChain, 1, true);
    EXPECT_FALSE(mSea->GetTutorialFlag());
}

TEST_F(SeaBoardTest, APlainChainPostsItsEventsAndAsksForPlainPieces)
{
    fill(0, 0);
    EventRecorder events({kMRWEventPuzzlesCollected, kMRWEventPuzzlesMoveDone});
    // The lock must not outlast a collection, so it is set here to be seen released.
    mSea->SetShipLocked(true);
    mSea->mvPuzzleChain = {at(2, 2), at(2, 3), at(2, 4)};
    mSea->ActualCollection(mSea->mvPuzzleChain, 1, true);
    EXPECT_FALSE(mSea->mbShipLocked);
    EXPECT_EQ(events.types, (std::vector<int>{kMRWEventPuzzlesCollected, kMRWEventPuzzlesMoveDone}));
    // The second flag is true for a plain chain and false for a voyage, as the voyage test checks
    // in the same way. The sound differs as well: 25 here, 23 for the ship.
    EXPECT_EQ(events.collectedFlags, (std::vector<std::pair<bool, bool>>{{true, true}}));
    EXPECT_EQ(count(25), 1);
    EXPECT_EQ(mSea->states, (std::vector<BoardState>{7}));
    for (int row = 2; row <= 4; ++row)
        EXPECT_NE(at(2, row), nullptr);

    events.types.clear();
    mSea->mvPuzzleChain = {at(3, 3)};
    // The arguments 0 and false collect without counting it as the player's move, so the pieces
    // are reported but no move is.
    mSea->ActualCollection(mSea->mvPuzzleChain, 0, false);
    EXPECT_EQ(events.types, (std::vector<int>{kMRWEventPuzzlesCollected})) << "no move, no 91";
}

TEST_F(SeaBoardTest, AVoyageLeavesBasePiecesBehindAndEndsOnTheLastCell)
{
    fill(0, 0);
    put(1, 0, k23);
    put(2, 0, k28);
    put(3, 0, k24);
    mSea->miPuzzleBeneath = kCoin;
    EventRecorder events({kMRWEventPuzzlesCollected, kMRWEventShipMovementFailed});
    // The ship passes a 23 and a 28 and stops on the 24. The cells behind it get 28 for the coin
    // by the draw, 28 for the 23 and 23 for the 28, and the 24 becomes the piece beneath the ship.
    mSea->mvPuzzleChain = {mShip, at(1, 0), at(2, 0), at(3, 0)};
    {
        // The coin beneath draws odd: 28.
        ScriptedRand odd({1});
        mSea->ActualCollection(mSea->mvPuzzleChain, 1, true);
    }
    EXPECT_EQ(events.collectedFlags, (std::vector<std::pair<bool, bool>>{{true, false}}));
    EXPECT_EQ(count(23), 1);
    // Three steps along the row, all in the same direction; the ship's starting cell adds no
    // entry.
    EXPECT_EQ(mSea->mvShipDirections, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(at(0, 0)->GetPuzzleId(), k28);
    EXPECT_EQ(at(1, 0)->GetPuzzleId(), k28);
    EXPECT_EQ(at(2, 0)->GetPuzzleId(), k23);
    EXPECT_EQ(at(3, 0), mShip);
    EXPECT_EQ(mShip->miColumn, 3);
    EXPECT_EQ(mSea->miPuzzleBeneath, k24);
    ASSERT_EQ(mSea->fills.size(), 1u);
    // Three cells are refilled 0.09 s apart, so the last starts after two gaps: 0.18 + 0.45 = 0.63
    // s.
    EXPECT_NEAR(mSea->fills[0], 0.09f * 2 + 0.45f, 1e-4f);
    runFor(0.5f);
    EXPECT_EQ(mShip->getPosition(), mSea->GetCellPosition(3, 0));
    EXPECT_EQ(events.names.back(), "Ship movement finished");
}

TEST_F(SeaBoardTest, AVoyagePastAPirateStopsToShoot)
{
    writeParticle("Particles/water_particle.plist");
    fill(0, 0);
    Puzzle* enemy = pirate(3, 2, kPirate, 3);
    // The pirate at (3, 2) is first touched from (2, 1), index 2 of the chain; (1, 0) is still two
    // columns off. The cells (3, 1) and (4, 1) touch it too, yet the voyage fires one shot, so its
    // power falls from 3 to 2.
    mSea->mvPuzzleChain = {mShip, at(1, 0), at(2, 1), at(3, 1), at(4, 1)};
    const int splashesBefore = sceneChildrenAtZ(111);
    mSea->ActualCollection(mSea->mvPuzzleChain, 1, true);
    ASSERT_EQ(mSea->fills.size(), 1u);
    // Four cells to refill make three gaps, 0.27 s, plus 0.45 s at the end and the 0.7 s stop for
    // the shot: 1.42 s.
    EXPECT_NEAR(mSea->fills[0], 0.09f * 3 + 0.45f + 0.7f, 1e-4f);
    // Index 2 lands 0.7 s late.
    runFor(0.85f);
    EXPECT_TRUE(at(1, 0)->isVisible());
    EXPECT_FALSE(at(2, 1)->isVisible());
    EXPECT_EQ(mShip->getPosition(), mSea->GetCellPosition(2, 1)) << "the ship shoots from index 2";
    EXPECT_EQ(count(169), 1);
    EXPECT_EQ(enemy->miPower, 2);
    runFor(0.4f);
    EXPECT_TRUE(at(2, 1)->isVisible());
    EXPECT_EQ(mShip->getPosition(), mSea->GetCellPosition(4, 1));
    // The ship's own splash and those of indices 0, 1 and 3.
    EXPECT_EQ(sceneChildrenAtZ(111), splashesBefore + 4);
}

TEST_F(SeaBoardTest, AVoyageOverAChestWaitsForTheChestPopup)
{
    fill(0, 0);
    put(1, 0, kChest2);
    mSea->mbChestPresent = true;
    int opened = 0;
    // Takes the place of the real chest opening, so the test can count the calls and decide for
    // itself when the popup closes.
    mSea->mOpenChest = [&opened]() { ++opened; };
    EventRecorder events({kMRWEventShipMovementFailed});
    mSea->mvPuzzleChain = {mShip, at(1, 0), at(2, 0)};
    mSea->ActualCollection(mSea->mvPuzzleChain, 1, true);
    // The board is paused as soon as the collection starts, before the ship has reached the chest.
    // States asked for from then on are stored and not entered.
    EXPECT_TRUE(mSea->mbPaused);
    runFor(1.0f);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(mShip->getPosition(), mSea->GetCellPosition(1, 0));
    EXPECT_FALSE(mSea->mpChalkLine->isVisible());
    EXPECT_EQ(mSea->meState, 7) << "5 and 8 are only stored";
    EXPECT_EQ(mSea->mePendingState, 8);
    EXPECT_TRUE(events.names.empty());

    TestPopup chest(19);
    // Closing the popup is what sends the ship on. The event carries a pointer to the local popup,
    // which stays alive until the test ends.
    sendEvent(new MRWEvent("closed", kMRWEventPopupDestroyed, new MRWEventData<KVPopup*>(&chest)));
    // The voyage does not resume at once: the ship is still at the chest after 0.15 s and has
    // arrived by 0.45 s.
    runFor(0.15f);
    EXPECT_EQ(mShip->getPosition(), mSea->GetCellPosition(1, 0));
    runFor(0.3f);
    EXPECT_EQ(mShip->getPosition(), mSea->GetCellPosition(2, 0));
    EXPECT_TRUE(mSea->mpChalkLine->isVisible());
    EXPECT_EQ(events.names, (std::vector<std::string>{"Ship movement finished"}));
    EXPECT_FALSE(mSea->mbPaused);
    EXPECT_EQ(mSea->states.back(), 8);
}

// Treasures.

TEST_F(SeaBoardTest, ForcedMapAndChest)
{
    // The ship stands in cell 1, the first of the shuffled order, so the map has to move on to
    // cell 2, which is (0, 2).
    fill(0, 1);
    Puzzle* target = at(0, 2);
    {
        ScriptedRand zeros(std::vector<int>(35, 0));
        mSea->ForceSpawnMap(2);
    }
    EXPECT_TRUE(mSea->mbMapPresent);
    EXPECT_EQ(mSea->mpMapPuzzle, target) << "the ship's cell is skipped";
    EXPECT_EQ(mSea->mpMapPuzzleDefinition->miID, kMap2);
    ASSERT_NE(mSea->mpMapTreasure, nullptr);
    EXPECT_EQ(mSea->mpMapTreasure->miChestNumber, 2);
    // The target is chosen at once, but the piece turns into the map only after its change has
    // played, in the same object.
    runFor(1.5f);
    EXPECT_EQ(target->GetPuzzleId(), kMap2);
    EXPECT_EQ(std::count(mSea->states.begin(), mSea->states.end(), 1), 1) << "waits for input once changed";

    Puzzle* chestTarget = at(0, 3);
    {
        // The same order again: cell 1 holds the ship and cell 2 the map, so the chest goes to (0,
        // 3). Forcing a chest also collects the map, which is why (0, 2) has a new piece
        // afterwards and the board is in state 7.
        ScriptedRand zeros(std::vector<int>(35, 0));
        mSea->ForceSpawnChest(2);
    }
    EXPECT_TRUE(mSea->mbChestPresent);
    EXPECT_EQ(mSea->mpChestPuzzle, chestTarget) << "neither the ship nor the map";
    EXPECT_EQ(mSea->mpChestPuzzleDefinition->miID, kChest2);
    EXPECT_FALSE(mSea->mbMapPresent) << "the map was collected";
    EXPECT_NE(at(0, 2), target);
    EXPECT_EQ(mSea->states.back(), 7);
}

TEST_F(SeaBoardTest, AMapChainMustReachPastTheChestPosition)
{
    fill(0, 0);
    put(2, 2, kMap2);
    // The level 2 row puts the chest at index 2, so the chain needs three pieces: two fall short
    // and three are enough. A pirate on the board makes even a sufficient chain fail.
    mSea->mpMapTreasure = Config::GetInstance()->GetChestDefinition(2);
    mSea->mvPuzzleChain = {at(2, 2), at(2, 3)};
    EXPECT_FALSE(mSea->IsMapChainLongEnough());
    EXPECT_EQ(mSea->GetPuzzlesForNextLevelCount(), 3);
    mSea->mvPuzzleChain = {at(2, 2), at(2, 3), at(2, 4)};
    EXPECT_TRUE(mSea->IsMapChainLongEnough());
    pirate(5, 5);
    EXPECT_FALSE(mSea->IsMapChainLongEnough());
}

TEST_F(SeaBoardTest, AMapChainTurnsIntoAChestAtTheChestPosition)
{
    fill(0, 0);
    Puzzle* map = put(2, 2, kMap2);
    mSea->mbMapPresent = true;
    mSea->mpMapPuzzle = map;
    mSea->mpMapPuzzleDefinition = def(kMap2);
    mSea->mpMapTreasure = Config::GetInstance()->GetChestDefinition(2);
    // Index 2 of this chain is (2, 4), where the chest must appear. The map is spent, so its flag
    // and pointer are cleared with it.
    mSea->mvPuzzleChain = {map, at(2, 3), at(2, 4), at(2, 5)};
    mSea->ActualCollection(mSea->mvPuzzleChain, 1, true);
    EXPECT_EQ(at(2, 4)->GetPuzzleId(), kChest2);
    EXPECT_TRUE(mSea->mbChestPresent);
    EXPECT_EQ(mSea->mpChestPuzzle, at(2, 4));
    EXPECT_FALSE(mSea->mbMapPresent);
    EXPECT_EQ(mSea->mpMapPuzzle, nullptr);
}

TEST_F(SeaBoardTest, TheBonusIslandPrefersFarBasePieces)
{
    // The ship is at (0, 0) on a board of 24s, and the 28s are the base pieces. (5, 5) wins over
    // (1, 1) because it is far from the ship, (1, 1) is taken when it is alone, and with no base
    // piece a draw of 0 takes the first cell after the ship's.
    const struct
    {
        const char* name;
        std::vector<std::pair<int, int>> base;
        std::pair<int, int> expected;
    } cases[] = {
        {"far base piece", {{1, 1}, {5, 5}}, {5, 5}},
        {"near base piece", {{1, 1}}, {1, 1}},
        {"any piece", {}, {0, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mSea->mbChestPresent = false;
        fill(0, 0, k24);
        for (const auto& cell : c.base)
            put(cell.first, cell.second, k28);
        {
            ScriptedRand zeros({0, 0});
            mSea->SpawnBonusIsland();
        }
        EXPECT_TRUE(mSea->mbBonusIslandSpawned);
        ASSERT_TRUE(mSea->mbChestPresent);
        EXPECT_EQ(mSea->mpChestPuzzle, at(c.expected.first, c.expected.second));
        EXPECT_EQ(mSea->mpChestPuzzleDefinition->miID, kChest0);
        ASSERT_NE(mSea->mpMapTreasure, nullptr);
        EXPECT_EQ(mSea->mpMapTreasure->miChestNumber, 0);
        runFor(1.0f);
        // mpShip and the grid slot hold a reference each, so both are released before the next
        // case. The slot must end up null because fill() skips the ship's cell and would leave the
        // old ship in it.
        mSea->mpShip->release();
        mSea->mpShip = nullptr;
        mSea->mGrid[0][0]->removeFromParent();
        mSea->mGrid[0][0]->release();
        mSea->mGrid[0][0] = nullptr;
    }
}

TEST_F(SeaBoardTest, TheBonusIslandTurnsAMapIntoABasePiece)
{
    fill(0, 0, k24);
    // A map of grade 1 close to the ship would be the island's only candidate.
    Puzzle* map = put(3, 0, kMap2);
    mSea->mbMapPresent = true;
    mSea->mpMapPuzzle = map;
    {
        // The island's cell, then above 0.5: 23.
        ScriptedRand draws(ScriptedRand::valuesFor({0.0f, 0.75f}));
        mSea->SpawnBonusIsland();
    }
    // Flag and pointer are cleared right away, while the piece changes later. The map is turned
    // into a base piece in its own cell, and the island then settles elsewhere.
    EXPECT_FALSE(mSea->mbMapPresent);
    EXPECT_EQ(mSea->mpMapPuzzle, nullptr);
    runFor(1.0f);
    EXPECT_EQ(at(3, 0), map) << "the map stays and changes";
    EXPECT_EQ(map->GetPuzzleId(), k23);
    EXPECT_TRUE(mSea->mbChestPresent);
    EXPECT_NE(mSea->mpChestPuzzle, map);
}

TEST_F(SeaBoardTest, WithoutAChestPieceTheSpentMapLeavesNoChestAndTheBoardPlaysOn)
{
    fill(0, 0, k24);
    Puzzle* map = put(3, 0, kMap2);
    mSea->mbMapPresent = true;
    mSea->mpMapPuzzle = map;
    def(kChest0)->miGroupId = 9999; // the pack has no chest of the first level
    {
        ScriptedRand draws(ScriptedRand::valuesFor({0.0f, 0.75f}));
        mSea->SpawnBonusIsland();
    }
    runFor(1.0f);
    // The map is given up before the search for a chest piece fails. The chest flag then has to
    // stay false, or the board would believe in a chest that has no piece.
    EXPECT_FALSE(mSea->mbMapPresent);
    EXPECT_FALSE(mSea->mbChestPresent);
    EXPECT_EQ(mSea->mpChestPuzzle, nullptr);
    EXPECT_EQ(map->GetPuzzleId(), k23) << "the map is spent all the same";
    def(kChest0)->miGroupId = 3100;
}

TEST_F(SeaBoardTest, NoPlaceForTheBonusIsland)
{
    // A board of nothing but its ship.
    mSea->mGrid.assign(6, std::vector<Puzzle*>(12, nullptr));
    mShip = mSea->CreateShip(0, 0);
    mSea->SpawnBonusIsland();
    // A failed attempt counts as the one island of this board, so later refills do not try again
    // and show the box once more.
    EXPECT_TRUE(mSea->mbBonusIslandSpawned);
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "I tried and still couldn't spawn the map, no places Captain!");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Ahoy, ahoy");
}

// Shots.

TEST_F(SeaBoardTest, TwoShotsSinkAPirateOfPowerTwo)
{
    writeParticle("Particles/plank_particle.plist");
    // The smallest animation that will load: one picture and one frame, labelled 01. It lets the
    // shot add a fire effect that can be counted at z order 111.
    testsupport::SamWriter fire;
    fire.bounds(0, 0, 60, 50).image("part.png", 8, 8);
    fire.frame().label("01");
    mContent->bundle().write("Animations/ship_fire.sam", fire.bytes());
    ruleset()->miBaseSeaPuzzleId = k28;
    def(kPirate)->miExperiencePerPiece = 7;
    fill(0, 0);
    Puzzle* enemy = pirate(2, 1);
    // The second shot takes the pirate off the board, and its power is read after that, so the
    // test needs its own reference.
    enemy->retain();
    EventRecorder events({kMRWEventDefeatedPirate});

    const int effectsBefore = sceneChildrenAtZ(111);
    mSea->ShootThePirate(enemy, mShip);
    EXPECT_EQ(count(169), 1);
    EXPECT_EQ(sceneChildrenAtZ(111), effectsBefore + 1) << "the fire animation";
    // The shot plays out in stages: 169 sounds when it is fired, 170 has sounded by 0.15 s with
    // the power still at 2, and by 0.25 s the hit has taken one point off.
    runFor(0.15f);
    EXPECT_EQ(count(170), 1);
    EXPECT_EQ(enemy->miPower, 2);
    runFor(0.1f);
    EXPECT_EQ(enemy->miPower, 1);
    EXPECT_EQ(at(2, 1), enemy);
    EXPECT_TRUE(events.types.empty());

    testsupport::ExperienceDropRecorder drops;
    mSea->ShootThePirate(enemy, mShip);
    runFor(0.25f);
    EXPECT_EQ(enemy->miPower, 0);
    EXPECT_EQ(events.ints, (std::vector<int>{kPirate}));
    EXPECT_EQ(events.names, (std::vector<std::string>{"Defeated pirate"}));
    // The experience is booked on the scene and shown as one drop of the same amount. Both include
    // the bonus, so the check asks the definition and does not use the bare 7.
    EXPECT_EQ(mScene->miExperienceGained, def(kPirate)->GetExperienceWithBonus());
    ASSERT_EQ(drops.drops.size(), 1u);
    EXPECT_EQ(drops.drops[0]->amount, def(kPirate)->GetExperienceWithBonus());
    ASSERT_NE(at(2, 1), nullptr);
    EXPECT_EQ(at(2, 1)->GetPuzzleId(), k28);
    EXPECT_TRUE(mSea->mvTurnObstacles.empty());
    EXPECT_FALSE(Profile::GetInstance()->DefeatedPirateBoss);
    enemy->release();
}

TEST_F(SeaBoardTest, SinkingTheBossUnlocksItsWorkersAndBlocksTheUndo)
{
    std::vector<int> tutorials;
    Board::SetTutorialHooks(nullptr, [&tutorials](int type) { tutorials.push_back(type); });
    // The rune's group stands for the village's active kinds.
    Config::GetInstance()->GetPuzzleGroup(kRune)->miActivePuzzleId = 2116;
    // Collected again after the group was changed, so that the village counts 2116 among its
    // active kinds. 2121 is left out and must therefore stay locked.
    mContent->village()->CollectPuzzleGroups();
    fill(0, 0);
    Puzzle* boss = pirate(1, 1, kBoss, 1);
    mSea->ShootThePirate(boss, mShip);
    runFor(0.25f);
    EXPECT_TRUE(Profile::GetInstance()->DefeatedPirateBoss);
    EXPECT_TRUE(Config::GetInstance()->GetEntityDefinition(2116)->mbUnlocked);
    EXPECT_FALSE(Config::GetInstance()->GetEntityDefinition(2121)->mbUnlocked) << "not active in the village";
    EXPECT_EQ(tutorials, (std::vector<int>{48}));
    ASSERT_TRUE(static_cast<bool>(mSea->mOnWaitingForInput));
    // The undo is not blocked by the shot itself but by a callback that runs when the board next
    // waits for input. The save is marked as usable first, so that the callback has something to
    // clear.
    mSea->mpPreviousMoveSave->mbCleared = false;
    mSea->mOnWaitingForInput();
    EXPECT_TRUE(mSea->mpPreviousMoveSave->mbCleared);
    EXPECT_FALSE(static_cast<bool>(mSea->mOnWaitingForInput)) << "it runs once";
}

TEST_F(SeaBoardTest, APirateReplacementWithoutDefinitionLeavesTheCellEmpty)
{
    // No definition has this id, so the replacement for the sunk pirate cannot be made. The cell
    // has to stay null, with a message box naming the id.
    ruleset()->miBaseSeaPuzzleId = 999;
    fill(0, 0);
    Puzzle* enemy = pirate(2, 1, kPirate, 1);
    testsupport::ExperienceDropRecorder drops;
    mSea->ShootThePirate(enemy, mShip);
    runFor(0.25f);
    EXPECT_EQ(at(2, 1), nullptr);
    // The pack has no fire animation either; that box comes first.
    ASSERT_FALSE(engine::getShownMessageBoxes().empty());
    EXPECT_EQ(engine::getShownMessageBoxes().back().message, "There is no definition for puzzle ID: 999");
    EXPECT_EQ(engine::getShownMessageBoxes().back().title, "POZOR POZOR");
}

// The blocked board.

TEST_F(SeaBoardTest, ABlockedBoardWithASailableShipTradesAnIslandMove)
{
    fill(0, 0, k28);
    // The 23 touches the ship at (0, 0) diagonally, so a voyage is open and the board need not be
    // changed. The trade uses up one more island move, 2 to 3, and gives the ship one back, 4 to
    // 3.
    put(1, 1, k23);
    mBar.miMovesUsed = 4;
    mBar.miSecondMovesUsed = 2;
    mSea->OnBoardBlocked();
    EXPECT_EQ(mBar.miSecondMovesUsed, 3);
    EXPECT_EQ(mBar.miMovesUsed, 3);
    EXPECT_EQ(mSea->states, (std::vector<BoardState>{1}));
    EXPECT_EQ(at(1, 1)->GetPuzzleId(), k23);
}

TEST_F(SeaBoardTest, ABoxedInShipClearsItsSquareWithBasePieces)
{
    // The ship connects to no 29, so all eight neighbours shut it in and no trade of moves could
    // help.
    fill(2, 2, k29);
    // The old pieces are kept for comparing addresses only; after the clearing these pointers must
    // not be followed, as nothing here retains the pieces.
    std::vector<Puzzle*> around;
    for (int column = 1; column <= 3; ++column)
        for (int row = 1; row <= 3; ++row)
            if (column != 2 || row != 2)
                around.push_back(at(column, row));
    mSea->OnBoardBlocked();
    EXPECT_EQ(mSea->states, (std::vector<BoardState>{7}));
    for (int column = 1; column <= 3; ++column)
        for (int row = 1; row <= 3; ++row)
        {
            if (column == 2 && row == 2)
            {
                EXPECT_EQ(at(column, row), mShip);
                continue;
            }
            SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
            const int id = at(column, row)->GetPuzzleId();
            EXPECT_TRUE(id == k23 || id == k28) << id;
            EXPECT_EQ(std::count(around.begin(), around.end(), at(column, row)), 0);
        }
    // Cells outside the 3 by 3 square keep their 29. The base-piece mode must be off again
    // afterwards, or later refills would go on handing out base pieces.
    EXPECT_EQ(at(0, 0)->GetPuzzleId(), k29);
    EXPECT_FALSE(mSea->mbRefillWithBasePuzzles);
}

} // namespace
