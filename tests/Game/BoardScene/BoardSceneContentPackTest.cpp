// The board scene on the game's own content pack, as a player first sees each board.

#include "App/ConfigWiring.h"
#include "App/SceneWiring.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "BoardScene/VillageInventoryInfoNode.h"
#include "UI/ScrollableTextField.h"
#include "text/Label.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Board/SeaBoard.h"
#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Debug/DebugMenu.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/TimeManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "Popups/MessagePopup.h"
#include "UI/CustomShaderManager.h"
#include "UI/KVPopupFactory.h"
#include "UI/PNManager.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareSave.h"
#include "support/DirectorView.h"
#include "support/FrameDriver.h"
#include "support/PngFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The fixed probe points in the tests, such as (150, 300) and (745, bar), are picked for a view of
// this size, so a new size means picking them again.
constexpr int kWidth = 1136;
constexpr int kHeight = 640;

// The game's content pack loaded as the start-up stages load it, with the sheets of play, on a
// 1136 x 640 offscreen view.
class BoardSceneContentPackTest : public ::testing::Test
{
protected:
    // Builds the game from the bottom up: files and save first, then the view, then the managers,
    // the tables and the sheets. When an ASSERT here fails, GoogleTest skips the test's body but
    // still calls TearDown, which therefore copes with a missing view.
    void SetUp() override
    {
        // The file utilities are a singleton. Dropping the old instance makes the next line start
        // from a new one instead of whatever an earlier test set up.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
        engine::clearShownMessageBoxes();
        mSave = std::make_unique<testsupport::BareSave>();
        engine::GL::invalidateStateCache();
        mView = support::openDirectorView(kWidth, kHeight);
        ASSERT_NE(mView, nullptr);
        engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
        mDriver = std::make_unique<testsupport::FrameDriver>();

        MRWEventManager::Create();
        LocalisationManager::Create();
        CustomShaderManager::Create();
        ConfigWiring::Connect();
        // The wiring is connected before Config exists and both loads follow its creation. The
        // tests fetch their villages and castles by number from these tables, so nothing may ask
        // for a definition earlier.
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        Profile::Create();
        for (const char* sheet : {"Atlases/gui.plist", "Atlases/background.plist", "Atlases/tools.plist",
                                  "Atlases/puzzles.plist", "Atlases/Animations_Puzzles.plist", "Atlases/resources.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        TimeManager::Create();
        ChallengeManager::Create();
        AchievementManager::Create();
        TutorialManager::Create();
    }

    // Takes things down roughly in the reverse of SetUp's order, so that what is destroyed early
    // can still reach what it was built on.
    void TearDown() override
    {
        // An empty scene takes the board's place while the managers are still alive. It has to
        // happen before the driver is reset, because show steps frames through it.
        if (engine::Director::getInstance()->getRunningScene() != nullptr)
            show(engine::Scene::create());
        mDriver.reset();
        DebugMenu::Destroy();
        TutorialManager::Destroy();
        AchievementManager::Destroy();
        ChallengeManager::Destroy();
        TimeManager::Destroy();
        Profile::Destroy();
        // Autoreleased objects may still point at definitions owned by Config, so the pool is
        // emptied before Config goes.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        Config::Destroy();
        CustomShaderManager::Destroy();
        LocalisationManager::Destroy();
        MRWEventManager::Destroy();
        engine::SpriteFrameCache::destroyInstance();
        engine::GLProgramStateCache::destroyInstance();
        engine::GLProgramCache::destroyInstance();
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        // Emptied a second time for whatever the purge of the director and the caches has put into
        // the pool since.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::GL::invalidateStateCache();
        // The view is a plain counted pointer, unlike the save and the driver, so its reference is
        // given back by hand. It is null when SetUp stopped at the view.
        if (mView != nullptr)
            mView->release();
        mSave.reset();
        engine::FileUtils::destroyInstance();
    }

    void show(engine::Scene* scene)
    {
        // The director swaps scenes on a frame, not at the call, so up to three frames are stepped
        // until the new scene is the running one. The first scene of a test has nothing to replace
        // and goes through runWithScene.
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene() == nullptr)
            director->runWithScene(scene);
        else
            director->replaceScene(scene);
        for (int frame = 0; frame < 3 && director->getRunningScene() != scene; ++frame)
            mDriver->step();
    }

    // The view's last frame as a picture, rows top first.
    void writeView(const std::string& path) const
    {
        // The pixels come with the bottom row first while a PNG starts at the top, so rows are
        // copied in reverse. A row is 1136 * 4 = 4544 bytes; for y = 0 the source is row 639,
        // which starts at byte 2903616.
        const std::vector<std::uint8_t> bottomUp = mView->readFramePixels();
        const std::size_t stride = static_cast<std::size_t>(kWidth) * 4;
        std::vector<std::uint8_t> rows(bottomUp.size());
        for (std::size_t y = 0; y < static_cast<std::size_t>(kHeight); ++y)
            std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(stride * (kHeight - 1 - y)), stride,
                        rows.begin() + static_cast<std::ptrdiff_t>(stride * y));
        testsupport::writePngFile(path, kWidth, kHeight, rows);
    }

    std::unique_ptr<testsupport::BareSave> mSave;
    engine::ENEAGLView* mView = nullptr;
    std::unique_ptr<testsupport::FrameDriver> mDriver;
};

bool isLit(const testsupport::Pixel& pixel)
{
    // Tells drawn pixels from a nearly black background by the plain sum of the channels, leaving
    // alpha out. (20, 20, 20) sums to 60 and is not lit; (21, 20, 20) is.
    return pixel.r + pixel.g + pixel.b > 60;
}

TEST_F(BoardSceneContentPackTest, EveryBoardOfTheFirstVillageOpensOnItsScreen)
{
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    ASSERT_NE(village, nullptr);
    // The piece groups are activated before a board is created, since the board is filled with
    // pieces as it opens.
    village->GetGameRuleset()->ActivatePuzzleGroups();
    for (int mode : {1, 2, 3})
    {
        // Adds the mode to each failure message, which would otherwise not say which of the three
        // boards went wrong.
        SCOPED_TRACE(mode);
        BoardScene* scene = BoardScene::create(mode, -1, village);
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->GetBoard(), nullptr);
        ASSERT_NE(scene->GetTimeFlowBar(), nullptr);
        show(scene);
        // Gives the opening time to run; the state is expected to have left -1 by the end of these
        // frames.
        for (int frame = 0; frame < 90; ++frame)
            mDriver->step();
        EXPECT_NE(scene->GetBoard()->meState, -1) << "started";
        // The picture and the pixel checks below read the view's last frame, so the scene is drawn
        // into it first.
        support::drawIntoView(mView, scene);
        // One picture for each mode, for example board-scene-pack-1.png, left in the working
        // directory for a person to look at. No check compares it.
        writeView("board-scene-pack-" + std::to_string(mode) + ".png");

        // World y grows upwards, so a bar along the top edge has its middle half its height below
        // 640: a bar 60 high gives 610.
        const float barMiddle = kHeight - scene->GetTimeFlowBar()->getContentSize().height / 2;
        EXPECT_TRUE(isLit(support::viewPixel(mView, 150, 300))) << "the side panel's background";
        EXPECT_TRUE(isLit(support::viewPixel(mView, 745, static_cast<int>(barMiddle)))) << "the bar";
        // A piece in the middle of the grid, as drawn.
        const Puzzle* piece = scene->GetBoard()->GetPuzzle(2, 2);
        ASSERT_NE(piece, nullptr);
        // A node's own space starts at its bottom left corner, so half its size is its middle. The
        // result is in world units, which are the view's pixels here.
        const engine::Vec2 centre = piece->convertToWorldSpace(
            engine::Vec2(piece->getContentSize().width / 2, piece->getContentSize().height / 2));
        EXPECT_TRUE(isLit(support::viewPixel(mView, static_cast<int>(centre.x), static_cast<int>(centre.y))))
            << "the board";
        // Every row between the bar and the bottom edge, the grid centred in the room beside the panel.
        const Board* board = scene->GetBoard();
        const Puzzle* bottomLeft = board->GetPuzzle(0, 0);
        // Columns and rows count from zero at the bottom left, which makes the last column and
        // last row the top right corner. Together the two pieces bound the whole grid.
        const Puzzle* topRight = board->GetPuzzle(board->GetColumnsCount() - 1, board->GetRowsCount() - 1);
        ASSERT_NE(bottomLeft, nullptr);
        ASSERT_NE(topRight, nullptr);
        const engine::Vec2 low = bottomLeft->convertToWorldSpace(engine::Vec2::ZERO);
        const engine::Vec2 high = topRight->convertToWorldSpace(
            engine::Vec2(topRight->getContentSize().width, topRight->getContentSize().height));
        EXPECT_GE(low.y, 0.0f) << "the bottom row cut";
        EXPECT_LE(high.y, scene->GetTimeFlowBar()->getPositionY()) << "the top row under the bar";
        // The free room runs from 4 units right of the panel to the view's right edge, and its
        // middle is the average of the two. For a panel 300 wide that is (304 + 1136) / 2 = 720;
        // the grid's own middle may differ by one unit.
        const float room = (kWidth + scene->GetInventoryNode()->getContentSize().width + 4.0f) / 2.0f;
        EXPECT_NEAR((low.x + high.x) / 2.0f, room, 1.0f);

        // The piece's description keeps clear of the hint under it, with the pack's own texts.
        auto* info = dynamic_cast<VillageInventoryInfoNode*>(scene->GetInventoryNode()->GetInfoNode());
        ASSERT_NE(info, nullptr);
        // Fills the description container that the loop below searches, so it must come first.
        info->ChangeToPuzzleDescription(piece->GetDefinition());
        const engine::Label* hint = nullptr;
        const ScrollableTextField* field = nullptr;
        // The container's children are told apart by class alone. If there were several of one
        // kind, the last would be the one measured.
        for (engine::Node* child : info->GetDescriptionContainer()->getChildren())
        {
            if (auto* label = dynamic_cast<engine::Label*>(child))
                hint = label;
            if (auto* text = dynamic_cast<ScrollableTextField*>(child))
                field = text;
        }
        ASSERT_NE(hint, nullptr);
        ASSERT_NE(field, nullptr);
        // The field's position is taken as its top edge and the hint's as its bottom edge. A field
        // at 200 with a height of 120 ends at 80, which clears a hint at 40 that is 30 high and so
        // ends at 70.
        EXPECT_GE(field->getPositionY() - field->getContentSize().height,
                  hint->getPositionY() + hint->getContentSize().height);

        // Removes this board before the next mode builds its own. The scene, piece and info
        // pointers of this round must not be used after it.
        show(engine::Scene::create());
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }
}

// The first village's ship sails a chain on past its first cell: a voyage of one cell a chain
// would leave the sea lesson's "sail it across the pieces" untrue.
TEST_F(BoardSceneContentPackTest, TheFirstVillagesShipSailsOnPastItsFirstCell)
{
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    ASSERT_NE(village, nullptr);
    village->GetGameRuleset()->ActivatePuzzleGroups();
    // Mode 3 is the sea board, which the cast to SeaBoard below confirms.
    BoardScene* scene = BoardScene::create(3, -1, village);
    ASSERT_NE(scene, nullptr);
    show(scene);
    for (int frame = 0; frame < 90; ++frame)
        mDriver->step();
    auto* sea = dynamic_cast<SeaBoard*>(scene->GetBoard());
    ASSERT_NE(sea, nullptr);
    Puzzle* ship = sea->FindShip();
    ASSERT_NE(ship, nullptr);

    // Every cell the voyage may take next, from the chain so far.
    const auto nextCells = [sea](const std::vector<Puzzle*>& chain) {
        // IsWithinShipRange is given only a cell, with no chain, so the chain is set on the board
        // as well as passed to GetAllLegalPuzzlesForChain.
        sea->mvPuzzleChain = chain;
        // These are ids of piece kinds, not cells. A legal id may lie anywhere on the board, so
        // the neighbourhood and range checks below are needed too.
        const std::set<int> ids = sea->GetAllLegalPuzzlesForChain(chain);
        std::vector<Puzzle*> cells;
        // The chain must hold at least one piece, because the search starts from its last one.
        const Puzzle* last = chain.back();
        // Walks the 3 x 3 block around the last piece. Offset (0, 0) is the piece itself, which
        // the search through the chain rejects; at an edge a column or row may be -1, so the
        // result is checked for null before use.
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr)
            {
                Puzzle* next = sea->GetPuzzle(last->miColumn + dc, last->miRow + dr);
                if (next != nullptr && ids.count(next->miPuzzleId) != 0 && sea->IsWithinShipRange(next) &&
                    std::find(chain.begin(), chain.end(), next) == chain.end())
                    cells.push_back(next);
            }
        return cells;
    };
    std::vector<Puzzle*> chain{ship};
    const std::vector<Puzzle*> first = nextCells(chain);
    ASSERT_FALSE(first.empty()) << "the ship has somewhere to sail";
    // Any legal neighbour will do as the first cell, so the test does not depend on how the board
    // was filled.
    chain.push_back(first.front());
    sea->mvPuzzleChain = chain;
    EXPECT_FALSE(sea->GetAllLegalPuzzlesForChain(chain).empty()) << "the voyage may go on after its first cell";
    // A legal next id alone would not carry the ship further if its range ended at the first cell,
    // so the range is checked as well.
    EXPECT_GE(sea->GetShipRange(), 3);
    // The chain was set by hand, not by a player's move, so it is taken back before the board is
    // torn down.
    sea->mvPuzzleChain.clear();

    show(engine::Scene::create());
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace

namespace {

// The manager afresh over a save in which the lessons given were played.
TutorialManager* lessonsPlayed(std::initializer_list<int> played)
{
    // Builds the list of [lesson, times played] pairs, each played once: {5, 11} becomes "[5, 1],
    // [11, 1]". An empty list leaves the array empty, so no lesson counts as played.
    std::string plays;
    for (int type : played)
        plays += (plays.empty() ? "[" : ", [") + std::to_string(type) + ", 1]";
    // The entry is written while no manager is alive, and the new one is then created over it.
    // Pointers to the previous manager are dead after this call, so callers must take the one
    // returned.
    TutorialManager::Destroy();
    CloudSaveManager::GetInstance()->writeSave(
        TutorialManager::kSaveEntryName,
        (R"({"meCurrentTutorial": -1, "mmDialogDisplayedCounts": [], "mmTutorialPlaysCounts": [)" + plays +
         R"(], "mvTutorialQueue": []})")
            .c_str(),
        -1);
    TutorialManager::Create();
    return TutorialManager::GetInstance();
}

} // namespace

// The lessons of the first village's boards with the table's scripts and the start-up's hooks:
// the scripted piece's is asked for at the entry while the seventh castle is ordered, and the
// lesson from pieces to resources starts in the mine once the scene remembers a gathered piece.
TEST_F(BoardSceneContentPackTest, TheBoardLessonsStartOnTheRealBoards)
{
    // The hooks are static and outlive the test, so the ones found are kept here and put back at
    // the end.
    const TutorialManagerHooks saved = TutorialManager::GetHooks();
    SceneWiring::Connect();
    PNManager::Create();
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    ASSERT_NE(village, nullptr);
    village->GetGameRuleset()->ActivatePuzzleGroups();
    // The ordered castle and the played lessons are both set before the board is created, because
    // the scene asks for lesson 64 as it opens.
    Profile::GetInstance()->mpNextKingdomBuilding = Config::GetInstance()->GetCastleEntityDefinition(7);
    ASSERT_NE(Profile::GetInstance()->mpNextKingdomBuilding, nullptr);
    TutorialManager* lessons = lessonsPlayed({5, 11, 12, 18, 22, 30});

    BoardScene* scene = BoardScene::create(1, -1, village);
    ASSERT_NE(scene, nullptr);
    show(scene);
    for (int frame = 0; frame < 90; ++frame)
        mDriver->step();
    // Within the frames stepped the lesson may be running still or already over; both count as
    // started.
    EXPECT_TRUE(lessons->WasTutorialPlayed(64) || lessons->GetCurrentTutorial() == 64)
        << "asked for and started at the entry";

    // Another order: not asked for.
    lessons = lessonsPlayed({5, 11, 12, 18, 22, 30});
    Profile::GetInstance()->mpNextKingdomBuilding = Config::GetInstance()->GetCastleEntityDefinition(2);
    scene = BoardScene::create(1, -1, village);
    show(scene);
    for (int frame = 0; frame < 90; ++frame)
        mDriver->step();
    EXPECT_FALSE(lessons->WasTutorialPlayed(64));
    EXPECT_NE(lessons->GetCurrentTutorial(), 64);

    // The mine, whose moves the lesson needs.
    lessons = lessonsPlayed({5, 11, 12, 18, 22, 30});
    scene = BoardScene::create(2, -1, village);
    show(scene);
    for (int frame = 0; frame < 90; ++frame)
        mDriver->step();
    // Whatever the entry started is cleared so that lesson 27 meets an idle manager. The queue
    // goes first, which leaves no waiting lesson to follow the cancelled one.
    lessons->PurgeQueue();
    if (lessons->GetCurrentTutorial() != -1)
        lessons->CancelTutorial();
    ASSERT_EQ(scene->GetRememberedPieceId(), -1);
    EXPECT_FALSE(lessons->playTutorial(scene, 27)) << "no piece remembered";
    // Hands the scene the event directly, without the event manager. The first number of the pair,
    // 4, is the id the scene then remembers.
    MRWEvent gathered("Puzzle Selected", kMRWEventPuzzleSelected147, new ActionIntIntData(4, 1));
    scene->HandleEvent(gathered);
    ASSERT_EQ(scene->GetRememberedPieceId(), 4);
    // Checks what the lesson needs one by one, no popup, moves left and no pending object, so that
    // a refusal below can be traced to its cause.
    EXPECT_EQ(scene->GetOpenPopupsCount(), 0);
    EXPECT_GT(scene->GetTimeFlowBar()->GetMovesLeft(), 1);
    EXPECT_FALSE(scene->GetBoard()->HasPendingObject());
    EXPECT_TRUE(lessons->playTutorial(scene, 27));
    EXPECT_EQ(lessons->GetCurrentTutorial(), 27);

    // The board's dialog lessons, and the last moves' while moves are left.
    for (TutorialType type : {7, 13, 14})
    {
        SCOPED_TRACE(type);
        lessons = lessonsPlayed({5, 11, 12, 18, 22, 30});
        // This manager is newer than the scene on show, so it is given the scene here. In the
        // cases above the manager was made first and the scene entered after it.
        lessons->ResumeTutorials(scene);
        EXPECT_TRUE(lessons->playTutorial(scene, type));
        EXPECT_EQ(lessons->GetCurrentTutorial(), type);
    }

    // The profile only borrows the castle's definition from Config, so the pointer is cleared
    // before either is destroyed.
    Profile::GetInstance()->mpNextKingdomBuilding = nullptr;
    show(engine::Scene::create());
    PNManager::Destroy();
    TutorialManager::SetHooks(saved);
}

// The farm's, the sea's and the later villages' board lessons, each on the real board it asks
// for, with the table's scripts and the start-up's hooks.
TEST_F(BoardSceneContentPackTest, TheSeaAndLaterVillagesBoardLessonsStartOnTheRealBoards)
{
    const TutorialManagerHooks saved = TutorialManager::GetHooks();
    SceneWiring::Connect();
    // The game's popups: the first field's and the sea's lessons open its message popups.
    KVPopupFactory::RegisterCreators();
    MessagePopup::Register();
    PNManager::Create();
    Profile* profile = Profile::GetInstance();
    struct Case
    {
        // The village whose board is opened. It is also the profile's current village while the
        // scene enters.
        int villageId;
        int boardMode;
        // The profile's current village when the lessons are asked for. It can differ from the
        // board's: lessons 47, 48 and 49 run on the first village's sea with village 5 as the
        // current one.
        int currentVillage;
        std::vector<TutorialType> lessons;
    };
    for (const Case& c : {Case{1, 1, 1, {5, 11, 24}}, Case{1, 3, 1, {23, 52, 53, 54}}, Case{1, 3, 5, {47, 48, 49}},
                          Case{2, 1, 2, {28, 30}}})
    {
        SCOPED_TRACE("village " + std::to_string(c.villageId) + ", board " + std::to_string(c.boardMode));
        VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(c.villageId);
        ASSERT_NE(village, nullptr);
        village->GetGameRuleset()->ActivatePuzzleGroups();
        profile->CurrentVillage = c.villageId;
        // Every lesson the entry could start was played: the board's entry starts none of them.
        lessonsPlayed({5, 6, 7, 11, 12, 13, 14, 18, 22, 23, 24, 25, 27, 28, 30, 47, 48, 49, 52, 53, 54, 64});
        BoardScene* scene = BoardScene::create(c.boardMode, -1, village);
        ASSERT_NE(scene, nullptr);
        show(scene);
        for (int frame = 0; frame < 90; ++frame)
            mDriver->step();
        // Switched only after the entry frames, so that the board opens under its own village.
        profile->CurrentVillage = c.currentVillage;
        for (TutorialType type : c.lessons)
        {
            SCOPED_TRACE(type);
            // A new manager with nothing played for every lesson, so that one lesson cannot block
            // or queue behind the one before.
            TutorialManager* lessons = lessonsPlayed({});
            lessons->ResumeTutorials(scene);
            ASSERT_EQ(lessons->GetCurrentTutorial(), -1);
            EXPECT_TRUE(lessons->playTutorial(scene, type));
            EXPECT_EQ(lessons->GetCurrentTutorial(), type);
        }
        show(engine::Scene::create());
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }
    profile->CurrentVillage = 1;
    // Both sets of popup creators are static, so they are emptied here or later tests would open
    // these popups.
    KVScene::ClearPopupCreators();
    KVPopupFactory::ClearCreateFunctions();
    PNManager::Destroy();
    TutorialManager::SetHooks(saved);
}
