/*
 * Taps the debug menu's items by their label and checks what each one logs and changes: the
 * village, the profile, the settings, the popups asked of the scene, or the board text. A test
 * first attaches the scene it needs, because several items act on the running scene, and then goes
 * through tapPageItem, so the touch path is exercised along with the action. The expected values
 * lean on the resources and villages that the fixture's SetUp writes. The board tests use a
 * stand-alone board with its own pieces and spawn queue, and compare the debug text character by
 * character.
 */
#include "DebugMenuFixture.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "BoardScene/BoardScene.h"
#include "Config/ChestDefinition.h"
#include "Config/CollectionDefinition.h"
#include "Config/Config.h"
#include "Config/TreasureDefinition.h"
#include "Config/UpdatePopupDefinition.h"
#include "Config/VillageDefinition.h"
#include "Debug/DebugMenu.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/Settings.h"
#include "Kingdom/KingdomScene.h"
#include "Progress/Profile.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"
#include "UI/WhatsNewPopupData.h"
#include "Village/VillageScene.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "platform/FileUtilsApple.h"
#include "scene/MenuItemFont.h"
#include "scene/Sprite.h"
#include "text/Label.h"
#include "textures/Texture2D.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A board of any size that plays nothing.
class GridBoard : public Board
{
public:
    GridBoard(int columns, int rows) : miColumns(columns), miRows(rows) {}
    int GetRowsCount() const override { return miRows; }
    int GetColumnsCount() const override { return miColumns; }
    void ActualCollection(std::vector<Puzzle*>&, int, bool) override {}
    void SpawnNewPuzzle(Puzzle*, float) override {}
    float FillBoard() override { return 0.0f; }
    void OnBoardBlocked() override {}

private:
    int miColumns;
    int miRows;
};

// A piece that carries only its id, as the debug text reads nothing else.
struct BarePiece : Puzzle
{
    explicit BarePiece(int id) : Puzzle(nullptr) { miPuzzleId = id; }
};

// A board whose cells hold pieces of the given ids, rows given top first; 0 is an empty cell.
// The fixture owns the pieces and the factory, so the board and the factory forget them first.
struct BoardFixture
{
    // Members are destroyed in reverse order, so the pieces go first while the factory and the
    // board still exist. The destructor body has emptied the grid and the queue by then, so
    // neither is left holding pointers to freed pieces.
    GridBoard board;
    PuzzleFactory factory;
    std::vector<std::unique_ptr<Puzzle>> pieces;

    BoardFixture(int columns, int rows) : board(columns, rows)
    {
        // The grid is indexed by column first, and each column holds twice the visible rows: a 6x6
        // board gets 6 columns of 12 null cells. The expected texts cover just the lower half,
        // rows 0 to 5 here.
        board.mGrid.assign(static_cast<std::size_t>(columns), std::vector<Puzzle*>(static_cast<std::size_t>(2 * rows)));
        board.mpPuzzleFactory = &factory;
    }
    ~BoardFixture()
    {
        board.mGrid.clear();
        board.mpPuzzleFactory = nullptr;
        factory.mdSpawnedPuzzles.clear();
    }
    // Makes a new piece on each call, even for an id used before, and keeps it until the fixture
    // ends. Growing the vector moves the owning pointers but not the pieces, so pointers handed
    // out earlier stay valid.
    Puzzle* piece(int id)
    {
        pieces.push_back(std::make_unique<BarePiece>(id));
        return pieces.back().get();
    }
    // Row 0 is the bottom row, which the text prints last. Putting a piece on a filled cell only
    // replaces the pointer; the earlier piece stays owned by the fixture.
    void put(int column, int row, int id) { board.mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = piece(id); }
};

} // namespace

// Runs the village items over a kingdom scene: each must write its log line, yet the village's
// state, its resources and the running scene must stay as they were.
TEST_F(DebugMenuTest, VillageItemsLogEverywhereAndChangeNothingOutsideAVillage)
{
    struct Case
    {
        const char* label;
        const char* logLine;
    };
    const Case cases[] = {
        {"Construct next building", "DebugMenu::constructNextBuilding"},
        {"Construct current village", "DebugMenu::constructCurrentVillage"},
        {"Collect all bonus drops", "DebugMenu::collectAllBonuses"},
        {"Close current village", "DebugMenu::closeCurrentVillage"},
        {"Open current village", "DebugMenu::openCurrentVillage"},
        {"Add 100 of every resource", "DebugMenu::addResources 100"},
        {"Reset resources", "DebugMenu::resetResources"},
        {"Try to prepare photo", "DebugMenu::tryToPreparePhoto"},
    };
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    village->meVillageState = 1;
    // A copy, not a reference, so the comparison after the taps is between the old amounts and the
    // new ones.
    const std::map<int, int> resources = village->GetResources();
    KVScene* kingdom = kingdomScene();
    attach(kingdom);
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.label);
        // Cleared for each item, so a line logged by an earlier item cannot satisfy this one's
        // check.
        _log.clear();
        tapPageItem(1, entry.label);
        EXPECT_TRUE(_log.has(entry.logLine));
    }
    EXPECT_EQ(village->meVillageState, 1);
    EXPECT_EQ(village->GetResources(), resources);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), kingdom);
    // A scene change could take some frames to show, so the running scene is checked again after
    // 60 of them.
    stepFrames(60);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), kingdom);
}

// Each resource starts from a different amount, so the results show that 100 is added to what is
// there and not set. Resources 31 and 32 are read back from the profile's FreeWorkers and
// Influence.
TEST_F(DebugMenuTest, AddingResourcesSkipsInfluenceAndResettingZeroesEveryResource)
{
    // Declared before the listener that counts into it by reference, so it outlives that listener.
    int changedEvents = 0;
    std::unique_ptr<MRWEventListenerFunctional> counter(runOnEvent(kMRWEventResourceCountChanged, [&](const MRWEvent&) {
        ++changedEvents;
        return false;
    }));
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    village->SetResourceQuantity(2, 7, false, false);
    Profile::GetInstance()->Influence = 32;
    Profile::GetInstance()->FreeWorkers = 4;
    attach(villageScene(1));

    tapPageItem(1, "Add 100 of every resource");
    // One event for each resource that changed: 1 goes from 0 to 100, 2 from 7 to 107 and 31 from
    // 4 to 104. Influence, resource 32, keeps its 32 and sends none.
    EXPECT_EQ(changedEvents, 3);
    EXPECT_EQ(village->GetResourceQuantity(1), 100);
    EXPECT_EQ(village->GetResourceQuantity(2), 107);
    EXPECT_EQ(village->GetResourceQuantity(31), 104);
    EXPECT_EQ(village->GetResourceQuantity(32), 32);

    changedEvents = 0;
    tapPageItem(1, "Reset resources");
    // Resetting does include influence, hence four events where adding gave three.
    EXPECT_EQ(changedEvents, 4);
    for (int id : {1, 2, 31, 32})
        EXPECT_EQ(village->GetResourceQuantity(id), 0) << id;
}

TEST_F(DebugMenuTest, CrestsAndRunesComeInAnySceneAndRunesRefreshTheTopBar)
{
    KVScene* scene = support::createPlainScene();
    TopBar* topBar = support::addTopBar(scene);
    attach(scene);
    // Taken as a baseline, so the test does not depend on how many runes a new profile starts
    // with.
    const int runes = Profile::GetInstance()->GetCurrencyAmount(2);
    tapPageItem(1, "Unlock all crests");
    tapPageItem(1, "Add 200 runes");
    ASSERT_NE(Config::GetInstance(), nullptr);
    EXPECT_EQ(Profile::GetInstance()->UnlockedCrests.size(), Config::GetInstance()->GetCrestDefinitions().size());
    EXPECT_EQ(Profile::GetInstance()->GetCurrencyAmount(2), runes + 200);
    ASSERT_NE(topBar, nullptr);
    EXPECT_EQ(topBar->mpRunesLabel->getString(), std::to_string(runes + 200));

    // Without a top bar the runes still come.
    attach(support::createPlainScene());
    // The total is now two gifts above the baseline. The topBar pointer belongs to the replaced
    // scene and is not used from here on.
    tapPageItem(1, "Add 200 runes");
    EXPECT_EQ(Profile::GetInstance()->GetCurrencyAmount(2), runes + 400);
}

// The whole string is compared, so the blanks at the line ends and the spelling of every label
// count. An empty cell prints as a dash, a missing definition as NULL and an empty queue as EMPTY.
TEST_F(DebugMenuTest, BoardTextOfAnEmptySixBySixBoard)
{
    BoardFixture fixture(6, 6);
    std::string expected = "DEBUG INFO\nchestDefinition: NULL \ntresureDefinition: NULL \ncollectionDefinition: NULL \n";
    for (int row = 0; row < 6; ++row)
        expected += "- - - - - -   \n";
    expected += "PuzleFactory\nmSpawningMode: 0(0) \nmapEnabled: 0 \nqueue (from left to right): \nEMPTY  \n";
    // Turned off here to see the 0 printed; the next test leaves the flag alone and expects a 1.
    fixture.factory.mbMapEnabled = false;
    EXPECT_EQ(DebugMenu::BuildBoardDebugText(fixture.board), expected);
}

// Pieces in two top corners and in the bottom row pin down both directions of the grid: a flipped
// row or column order would move an id to another place in the text.
TEST_F(DebugMenuTest, BoardTextPrintsIdsTopRowFirstAndTheQueueFrontFirst)
{
    BoardFixture fixture(7, 9);
    ChestDefinition chest{12};
    TreasureDefinition treasure{345};
    CollectionDefinition collection(6, 1, 1, 0, "collection", {}, {}, 1, 2, 0.0f, false, {});
    // The board's field names and the text's labels do not line up: mpMapTreasure holds the chest
    // and prints as chestDefinition 12, while mpChestTreasure prints as tresureDefinition 345.
    fixture.board.mpMapTreasure = &chest;
    fixture.board.mpChestTreasure = &treasure;
    fixture.board.mpChestCollection = &collection;
    fixture.put(0, 8, 101); // top left
    fixture.put(6, 8, 7);   // top right
    fixture.put(3, 0, 250); // bottom middle
    fixture.factory.miSpawningMode = 1;
    fixture.factory.miTargetSpawning = 36;
    // The id 5 appears twice, as two separate pieces, to show that the queue is printed in order
    // with its repeats kept.
    fixture.factory.mdSpawnedPuzzles = {fixture.piece(5), fixture.piece(18), fixture.piece(5)};

    std::string expected = "DEBUG INFO\nchestDefinition: 12 \ntresureDefinition: 345 \ncollectionDefinition: 6 \n"
                           "101 - - - - - 7   \n";
    // Row 8 is already in the text above, so this adds the seven empty rows 7 to 1; row 0 with
    // piece 250 follows, which makes nine.
    for (int row = 7; row >= 1; --row)
        expected += "- - - - - - -   \n";
    expected += "- - - 250 - - -   \n"
                "PuzleFactory\nmSpawningMode: 1(36) \nmapEnabled: 1 \nqueue (from left to right): \n5 18 5  \n";
    EXPECT_EQ(DebugMenu::BuildBoardDebugText(fixture.board), expected);
}

// Each condition is tried by itself: a visible menu over a village, then a board scene under a
// hidden menu, and both must leave the item's text alone. Only then do the two conditions hold
// together.
TEST_F(DebugMenuTest, BoardItemShowsTheTextOnlyOnAVisibleMenuOverABoardScene)
{
    BoardFixture fixture(6, 6);
    fixture.put(2, 3, 44);
    DebugMenu* debug = menu();
    engine::MenuItemFont* item = debug->GetItemById(DebugMenu::kBoardDebugInfoItemId);
    // Reads the label anew on each call, so every check sees the item's present text.
    auto text = [item] { return static_cast<engine::Label*>(item->getLabel())->getString(); };
    const std::string initial = text();

    attach(villageScene(1));
    debug->refreshBoardDebugInfo();
    EXPECT_EQ(text(), initial);

    BoardScene* board = support::createBoardScene(village(1), 1);
    support::sceneState(board).board = &fixture.board;
    attach(board);
    debug->GetRootNode()->setVisible(false);
    debug->refreshBoardDebugInfo();
    EXPECT_EQ(text(), initial);
    debug->GetRootNode()->setVisible(true);

    // The item itself refreshes, and keeps its top-right corner as it grows downward.
    const engine::Vec2 topRight = item->getPosition();
    const float height = item->getContentSize().height;
    // The item is looked up by the text it shows, which is still the initial one because the
    // refreshes so far changed nothing. After this tap that label would no longer find it.
    tapPageItem(2, initial);
    EXPECT_EQ(text(), DebugMenu::BuildBoardDebugText(fixture.board));
    EXPECT_EQ(item->getPosition(), topRight);
    // The new text has 15 lines: four for the heading and definitions, six board rows and five for
    // the factory. Asking for more than ten times the old height leaves room for differences in
    // line spacing.
    EXPECT_GT(item->getContentSize().height, height * 10);
}

TEST_F(DebugMenuTest, TheBoardTextIsDrawnAgainOnlyWhenItChangesAndIntoTheSameTexture)
{
    BoardFixture fixture(6, 6);
    fixture.put(2, 3, 44);
    DebugMenu* debug = menu();
    BoardScene* board = support::createBoardScene(village(1), 1);
    support::sceneState(board).board = &fixture.board;
    attach(board);
    auto* label = static_cast<engine::Label*>(debug->GetItemById(DebugMenu::kBoardDebugInfoItemId)->getLabel());
    debug->refreshBoardDebugInfo();
    // Asking for the sprite draws the pending text, so the texture and the update count noted
    // below already include the first drawing.
    ASSERT_NE(label->getTextSprite(), nullptr);
    const engine::Texture2D* texture = label->getTextSprite()->getTexture();
    const int updates = label->getContentUpdateCount();

    // A state change that leaves the board as it was: nothing is drawn. (A label draws a
    // changed text when it is next shown; asking for its sprite shows it.)
    debug->refreshBoardDebugInfo();
    ASSERT_NE(label->getTextSprite(), nullptr);
    EXPECT_EQ(label->getContentUpdateCount(), updates);

    // One changed id is enough to change the text, from 44 to 45 in a single cell. The count must
    // then rise by exactly one, and the texture must be the same object, not merely an equal one.
    fixture.put(2, 3, 45);
    debug->refreshBoardDebugInfo();
    ASSERT_NE(label->getTextSprite(), nullptr);
    EXPECT_EQ(label->getContentUpdateCount(), updates + 1);
    EXPECT_EQ(label->getString(), DebugMenu::BuildBoardDebugText(fixture.board));
    EXPECT_EQ(label->getTextSprite()->getTexture(), texture);
}

TEST_F(DebugMenuTest, SpendingInfluenceLogsTheSumAndStopsAtZero)
{
    Profile::GetInstance()->Influence = 10;
    attach(support::createPlainScene());
    tapPageItem(3, "Spend 25 influence");
    // The log carries the sum before it is cut off: 10 - 25 = -15, while the profile keeps 0. The
    // next tap counts from that 0 and gives 25; counting on from -15 would have given 10.
    EXPECT_TRUE(_log.has("DebugMenu::changeInfluencePoints -15.000000"));
    EXPECT_EQ(Profile::GetInstance()->GetInfluence(), 0);
    tapPageItem(3, "Add 25 influence");
    EXPECT_TRUE(_log.has("DebugMenu::changeInfluencePoints 25.000000"));
    EXPECT_EQ(Profile::GetInstance()->GetInfluence(), 25);
}

TEST_F(DebugMenuTest, GeneralItemsSwitchTheSettingsLanguageAndSex)
{
    // In this literal \this is a tab followed by "his", and \thers a tab followed by "hers". The
    // row therefore has two texts for one key, the first for PlayerSex true and the second for
    // false.
    writeBundle("Config/stringdb.csv", "key\tEnglish\nboth\this\thers\n");
    Settings::GetInstance()->miCurrentLanguage = 0;
    LocalisationManager::Create();
    LocalisationManager* strings = LocalisationManager::GetInstance();
    Profile::GetInstance()->PlayerSex = true;
    // The profile and the localisation manager each hold the sex, so both are set to start out in
    // agreement.
    strings->SetPlayerSex(true);
    attach(support::createPlainScene());

    tapPageItem(3, "Set German User");
    EXPECT_TRUE(_log.has("DebugMenu::setGermanUser"));
    EXPECT_TRUE(Settings::GetInstance()->mbIsGermanUser);

    // Asked before the tap, since the answer depends on the current language. It must differ from
    // 0, the starting language, or the checks below would pass without any change.
    const int expectedLanguage = strings->GetNextEnabledLanguage();
    ASSERT_NE(expectedLanguage, 0);
    tapPageItem(3, "Change language");
    EXPECT_TRUE(_log.has("DebugMenu::changeToNextLanguage"));
    EXPECT_EQ(strings->GetCurrentLanguage(), expectedLanguage);
    EXPECT_EQ(Settings::GetInstance()->miCurrentLanguage, expectedLanguage);

    // Back to language 0, the one the test's string table has texts for, before the strings are
    // compared.
    strings->SetLanguage(0);
    EXPECT_EQ(strings->GetString("both"), "his");
    tapPageItem(3, "Change player sex");
    EXPECT_TRUE(_log.has("DebugMenu::changePlayerSex"));
    EXPECT_FALSE(Profile::GetInstance()->PlayerSex);
    EXPECT_EQ(strings->GetString("both"), "hers");
    // The second tap shows that the item switches back and forth and does not just set one value.
    tapPageItem(3, "Change player sex");
    EXPECT_TRUE(Profile::GetInstance()->PlayerSex);
    EXPECT_EQ(strings->GetString("both"), "his");

    EXPECT_FALSE(menu()->IsZOrderToolEnabled());
    tapPageItem(3, "Toggle Z-ORDER tool");
    EXPECT_TRUE(menu()->IsZOrderToolEnabled());
}

// The first tap comes before updatepopup.csv is written: it is logged, but no popup is requested.
TEST_F(DebugMenuTest, PopupItemsOpenTheNewestWhatsNewAndQueueTheEndGamePopup)
{
    KVScene* scene = support::createPlainScene();
    attach(scene);
    tapPageItem(3, "Show What's New!");
    EXPECT_TRUE(_log.has("DebugMenu::showLatestWhatsNewPopup"));
    EXPECT_TRUE(support::sceneState(scene).popupRequests.empty());

    writeBundle("Config/updatepopup.csv", "id,enabled,key\r\n3,1,a\r\n11,0,b\r\n7,1,c\r\n");
    Config* config = Config::GetInstance();
    config->LoadStaticConfigs();
    ASSERT_EQ(config->GetWhatsNewEntries().size(), 3u);
    tapPageItem(3, "Show What's New!");
    // A reference to the scene's live list, so the request made by the later tap shows up in it
    // too.
    auto& requests = support::sceneState(scene).popupRequests;
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].type, 46);
    auto* data = dynamic_cast<WhatsNewPopupData*>(requests[0].data.get());
    ASSERT_NE(data, nullptr);
    // The greatest key, enabled or not.
    EXPECT_EQ(data->mpEntry, &config->GetWhatsNewEntries().at(11));

    // With the scene refusing popups, the request is still recorded and the popup waits in the
    // queue, which IsPopupQueued confirms.
    support::sceneState(scene).acceptsPopups = false;
    tapPageItem(3, "Show start end game!");
    EXPECT_TRUE(_log.has("DebugMenu::showStartEndGamePopup"));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].type, 50);
    EXPECT_EQ(requests[1].data, nullptr);
    EXPECT_TRUE(scene->IsPopupQueued(50));

    // Only the log line is checked for this item.
    tapPageItem(3, "WIPE OUT!");
    EXPECT_TRUE(_log.has("DebugMenu::wipeout"));
}
