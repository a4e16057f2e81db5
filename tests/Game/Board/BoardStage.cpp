/*
 * Prepares what the board tests run on: an edited content pack, an offscreen view, boards whose
 * cells can be filled one by one, and a sound engine on request. SetUp collects all changed files
 * first, because the content is made from them in one go, then opens the view; TearDown closes the
 * view before it drops the content. Boards keep their own reference to the pieces placed in their
 * grid. The engine's log goes into one list shared by all tests, which SetUp empties.
 */
#include "BoardStage.h"

#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "Rules/GameRuleset.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Log.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"

#include "support/RunningScene.h"
#include "support/SamWriter.h"
#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

TestBoard* TestBoard::create(BoardScene* scene, int boardMode, GameRuleset* ruleset, int columns, int rows)
{
    auto* board = new TestBoard(columns, rows);
    // A board whose Init fails is not in an autorelease pool yet, so it has to be deleted here;
    // after autorelease a delete would free it twice.
    if (!board->Init(scene, boardMode, ruleset))
    {
        delete board;
        return nullptr;
    }
    board->autorelease();
    return board;
}

Puzzle* TestBoard::put(int column, int row, int puzzleId)
{
    // The grid is indexed by column, then row, with two slots for each row, so a six-row board
    // gets 12 per column. Both sizes only grow, which keeps pieces placed earlier.
    if (mGrid.size() < static_cast<std::size_t>(GetColumnsCount()))
        mGrid.resize(static_cast<std::size_t>(GetColumnsCount()));
    auto& cells = mGrid[static_cast<std::size_t>(column)];
    if (cells.size() < static_cast<std::size_t>(2 * GetRowsCount()))
        cells.resize(static_cast<std::size_t>(2 * GetRowsCount()), nullptr);
    Puzzle* piece = Puzzle::create(Config::GetInstance()->GetPuzzleDefinition(puzzleId));
    piece->miColumn = column;
    piece->miRow = row;
    // Placed as the filling places pieces: standing on the cell's bottom centre.
    piece->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    piece->setPosition(GetCellPosition(column, row));
    piece->retain();
    // The cell gives up its own reference only, because put makes no piece a child; placeInCell
    // also has to detach the old one from its parent.
    if (Puzzle* old = cells[static_cast<std::size_t>(row)])
        old->release();
    cells[static_cast<std::size_t>(row)] = piece;
    return piece;
}

namespace {

// The table with the fields of the row of `id` replaced.
std::string withColumns(const std::string& table, int id, const std::map<int, std::string>& columns)
{
    // The line break and the comma around the id keep 25 from matching inside 125 or 251. The id
    // must have a row that ends in a line break, which is why SetUp closes each copied row with
    // one.
    const std::size_t start = table.find("\r\n" + std::to_string(id) + ",") + 2;
    const std::size_t end = table.find("\r\n", start);
    std::vector<std::string> fields;
    std::size_t from = start;
    for (std::size_t comma = table.find(',', from); comma != std::string::npos && comma < end; comma = table.find(',', from))
    {
        fields.push_back(table.substr(from, comma - from));
        from = comma + 1;
    }
    fields.push_back(table.substr(from, end - from));
    // Columns count from 0, and a column past the end widens the row with empty fields: "251,a,b"
    // with {1: x, 4: y} becomes "251,x,b,,y".
    for (const auto& column : columns)
    {
        if (fields.size() <= static_cast<std::size_t>(column.first))
            fields.resize(static_cast<std::size_t>(column.first) + 1);
        fields[static_cast<std::size_t>(column.first)] = column.second;
    }
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i)
        row += (i == 0 ? "" : ",") + fields[i];
    return table.substr(0, start) + row + table.substr(end);
}

} // namespace

void BoardContentStage::SetUp()
{
    logged().clear();
    engine::setLogSink([](const char* text) { logged().emplace_back(text); });
    testsupport::BoardContent::Options options;
    std::string pieces = testsupport::BoardContent::Tables()["Config/puzzle_def.csv"];
    pieces += testsupport::BoardContent::CopyPieceRow(pieces, 251, 253) + "\r\n";
    for (const auto& copy : extraPieceCopies())
        pieces += testsupport::BoardContent::CopyPieceRow(pieces, copy.first, copy.second) + "\r\n";
    // Columns are changed after the copies are appended, so a test can also edit a piece it has
    // just copied.
    for (const auto& [id, columns] : pieceColumns())
        pieces = withColumns(pieces, id, columns);
    options.files["Config/puzzle_def.csv"] = pieces;
    // Pieces need their counter animation; the pack's error picture stands in for every picture.
    testsupport::SamWriter counter;
    counter.bounds(0, 0, 60, 50).image("part.png", 8, 8);
    for (const char* label : {"1", "2", "3", "1_down", "2_down", "3_down"})
        counter.frame().label(label);
    options.files["Animations/counter.sam"] = counter.bytes();
    std::ifstream error(KV2_SOURCE_DIR "/Resources/error_texture.png", std::ios::binary);
    options.files["error_texture.png"] = std::string(std::istreambuf_iterator<char>(error), {});
    // Assigned last, so a test's file replaces one set above under the same path.
    for (const auto& file : extraFiles())
        options.files[file.first] = file.second;
    mContent = std::make_unique<testsupport::BoardContent>(options);
    engine::GL::invalidateStateCache();
    mView = support::openDirectorView(kViewSize, kViewSize);
    // A fatal failure here skips the test's body, yet TearDown still runs.
    ASSERT_NE(mView, nullptr);
}

void BoardContentStage::TearDown()
{
    // What `startTone` made ends with the test, whichever way the test ended.
    if (AudioManager::GetInstance() != nullptr)
    {
        AudioManager::Destroy();
        MRWSimpleAudioEngine::end();
    }
    support::closeDirectorView(mView);
    mView = nullptr;
    mContent.reset();
    engine::setLogSink(nullptr);
}

PuzzleDefinition* BoardContentStage::def(int puzzleId)
{
    return Config::GetInstance()->GetPuzzleDefinition(puzzleId);
}

Puzzle* BoardContentStage::placeInCell(Board& board, int column, int row, int puzzleId)
{
    // Unlike put, this needs a grid that already has the column. The max below keeps the resize
    // from cutting off slots that hold pieces.
    auto& cells = board.mGrid[static_cast<std::size_t>(column)];
    cells.resize(std::max(cells.size(), static_cast<std::size_t>(2 * board.GetRowsCount())), nullptr);
    if (Puzzle* old = cells[static_cast<std::size_t>(row)])
    {
        // The parent lets go first, while the cell's reference still keeps the piece alive.
        old->removeFromParent();
        old->release();
    }
    Puzzle* piece = Puzzle::create(def(puzzleId));
    piece->retain();
    piece->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    piece->miColumn = column;
    piece->miRow = row;
    piece->setPosition(board.GetCellPosition(column, row));
    board.addChild(piece);
    cells[static_cast<std::size_t>(row)] = piece;
    return piece;
}

void BoardContentStage::runFor(float seconds)
{
    // Whole frames only, so the time may run slightly over: 0.04 seconds takes three frames, 0.05
    // in all, and 0 takes none.
    for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f)
        support::stepFrame(1.0f / 60.0f);
}

GameRuleset* BoardContentStage::ruleset() const
{
    return mContent->village()->GetGameRuleset();
}

GameRuleset* BoardContentStage::prepareRuleset() const
{
    GameRuleset* rules = ruleset();
    rules->ActivatePuzzleGroups();
    rules->ApplyToConfig();
    return rules;
}

AudioManager* BoardContentStage::startTone(std::initializer_list<int> sounds, bool looping)
{
    const std::string tone = testsupport::readFile(std::string(KV2_SOURCE_DIR) + "/Resources/Sfx/collect_farm.aac");
    if (tone.empty())
    {
        ADD_FAILURE() << "no tone to play";
        return nullptr;
    }
    mContent->bundle().write("Sfx/tone.aac", tone);
    AudioManager::Create();
    AudioManager* audio = AudioManager::GetInstance();
    // Without looping the sounds are only added, so one that plays later was started by the code
    // under test.
    for (int sound : sounds)
    {
        audio->AddSound(sound, "tone", 100.0f);
        if (!looping)
            continue;
        audio->PlaySound(sound, true, 0.0f, 1.0f);
        // Checked at once, so that a test waiting for a loop to stop cannot pass because it never
        // began. The manager stays for TearDown to end.
        if (!audio->IsSoundPlaying(sound))
        {
            ADD_FAILURE() << "sound " << sound << " does not loop";
            return nullptr;
        }
    }
    return audio;
}

std::vector<std::string>& BoardContentStage::logged()
{
    static std::vector<std::string> lines;
    return lines;
}

bool BoardContentStage::hasLogged(const std::string& line)
{
    const auto& lines = logged();
    // A part of a logged line is enough to match.
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(line) != std::string::npos; });
}
