/*
 * Answers whether the board still has a legal move, lists candidate chains, and reshuffles the
 * pieces. The yes-or-no searches go depth first and give up a branch once the pieces still
 * reachable cannot make it long enough. FindCandidateChains walks breadth first instead, because
 * it wants a long chain from each start and not just the first sufficient one. Shuffling assigns
 * new cells in the grid at once and lets the pieces travel there through actions, with mbShuffling
 * set in the meantime.
 */
#include "Board/Board.h"

#include "Board/BoardSceneInterface.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleIds.h"
#include "Config/ChestDefinition.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineIn.h"
#include "actions/EaseSineInOut.h"
#include "actions/EaseSineOut.h"
#include "actions/MoveTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <set>

namespace {

bool StartsWithMap(const std::vector<Puzzle*>& chain)
{
    return !chain.empty() && chain.front()->GetDefinition() != nullptr && chain.front()->GetDefinition()->IsMap();
}

// The pieces that may still join: reached from `from` through pieces that `joins` accepts and
// that are not in `used`. No chain through `from` can grow by more.
int CountReachable(const Board& board, Puzzle* from, const std::vector<Puzzle*>& used,
                   const std::function<bool(const Puzzle*)>& joins)
{
    // A flood fill that gives an upper bound, not a chain length: it counts side branches that a
    // single chain could not all include. The starting piece is not counted.
    std::vector<Puzzle*> seen;
    std::vector<Puzzle*> open{from};
    int count = 0;
    while (!open.empty())
    {
        const Puzzle* at = open.back();
        open.pop_back();
        for (int column = at->miColumn - 1; column <= at->miColumn + 1; ++column)
            for (int row = at->miRow - 1; row <= at->miRow + 1; ++row)
            {
                // At the board's edge this asks for cells such as column -1, so it relies on
                // GetPuzzle returning null there.
                Puzzle* next = board.GetPuzzle(column, row);
                if (next == nullptr || next == from || !joins(next) ||
                    std::find(used.begin(), used.end(), next) != used.end() ||
                    std::find(seen.begin(), seen.end(), next) != seen.end())
                    continue;
                seen.push_back(next);
                open.push_back(next);
                ++count;
            }
    }
    return count;
}

// Depth first: it answers the same as a breadth-first walk over the chains, and the bound stops
// it as soon as the pieces still reachable cannot make the chain long enough.
bool FindLongEnoughChain(const Board& board, std::vector<Puzzle*>& chain)
{
    // The chain is both input and result. On success it holds the chain that was found; on failure
    // each added piece has been taken off again, so the caller gets it back unchanged.
    const bool map = StartsWithMap(chain);
    if (map ? board.IsMapChainCompleteFor(chain)
            : static_cast<int>(chain.size()) >= board.GetRequiredChainLength(chain))
        return true;
    // The legal kinds only narrow and the required length only grows as the chain grows.
    const ChestDefinition* treasure = board.mpMapTreasure;
    // A map chain needs the map, the treasure's threshold of pieces and the chest, so a threshold
    // of 3 means 5 pieces. Without a treasure the threshold counts as 0.
    const int needed = map ? (treasure != nullptr ? treasure->miChainThreshold : 0) + 2 : board.GetRequiredChainLength(chain);
    const std::set<int> legal = board.GetAllLegalPuzzlesForChain(chain);
    const auto joins = [&legal](const Puzzle* piece) { return legal.count(piece->GetPuzzleId()) > 0; };
    // With one piece in the chain, one more reachable and 3 needed, 1 + 1 is below 3 and the
    // branch ends without trying any neighbour.
    if (static_cast<int>(chain.size()) + CountReachable(board, chain.back(), chain, joins) < needed)
        return false;
    for (Puzzle* next : board.GetLegalNeighboursOfChainEnd(chain))
    {
        chain.push_back(next);
        if (FindLongEnoughChain(board, chain))
            return true;
        chain.pop_back();
    }
    return false;
}

bool FindSameKindPath(const Board& board, std::vector<Puzzle*>& path, int needed)
{
    // The path must hold at least its first piece, whose id fixes the kind. As in the chain
    // search, pieces are added and taken off again, so a failed call leaves the path as it was.
    if (static_cast<int>(path.size()) >= needed)
        return true;
    const int id = path.front()->GetPuzzleId();
    const auto joins = [id](const Puzzle* piece) { return piece->GetPuzzleId() == id; };
    if (static_cast<int>(path.size()) + CountReachable(board, path.back(), path, joins) < needed)
        return false;
    for (Puzzle* next : board.GetSameKindNeighbours(path.back()))
    {
        // The neighbours are looked up from the last piece alone, so pieces already on the path
        // have to be skipped here, or the path could run back over itself.
        if (std::find(path.begin(), path.end(), next) != path.end())
            continue;
        path.push_back(next);
        if (FindSameKindPath(board, path, needed))
            return true;
        path.pop_back();
    }
    return false;
}

// True for a cell on any of the four lines that lie `ring` cells in from the edges. The lines run
// the full width and height, so on a 6 by 6 board cell (0, 1) passes for ring 1 as well as ring 0.
// Callers therefore test ring 0 first.
bool OnRing(int column, int row, int columns, int rows, int ring)
{
    return column == ring || row == ring || column == columns - 1 - ring || row == rows - 1 - ring;
}

} // namespace

bool Board::HasLegalMove()
{
    Board* seaBoard = meBoardMode == 3 ? this : nullptr;
    std::vector<Puzzle*> maps;
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            const PuzzleDefinition* kind = piece != nullptr ? piece->GetDefinition() : nullptr;
            if (kind == nullptr)
                continue;
            // Maps are set aside and searched last, so a legal move from another piece ends the
            // method before any map chain is tried.
            if (kind->IsMap())
                maps.push_back(piece);
            else if (HasLegalChainFrom(piece, seaBoard))
                return true;
        }
    for (Puzzle* map : maps)
        if (HasLegalChainFrom(map, seaBoard))
            return true;
    if (seaBoard != nullptr && mpBoardScene != nullptr)
    {
        // Out of moves with no island to sail to: the board ends instead of being blocked.
        const BoardSceneInterface* bar = GetTimeBarScene();
        // True here does not mean that a move exists. It keeps a sea board whose moves have run
        // out from being reported as blocked; with moves left or without a time bar the answer is
        // false.
        return bar != nullptr && bar->GetTimeBarMovesLeft() <= 0 && !PlaysOnWithoutMoves();
    }
    return false;
}

bool Board::CanStartChain(const Puzzle* piece) const
{
    const PuzzleDefinition* kind = piece != nullptr ? piece->GetDefinition() : nullptr;
    // Chests can only be reached, not started from. A piece without a definition is accepted, and
    // only a null piece or a chest is refused.
    return piece != nullptr && (kind == nullptr || !kind->IsChest());
}

bool Board::HasLegalChainFrom(Puzzle* p, Board* seaBoard)
{
    // The sea test applies only when a board is passed; a null seaBoard skips it.
    if (!CanStartChain(p) || (seaBoard != nullptr && !seaBoard->PassesSeaTest(p)))
        return false;
    std::vector<Puzzle*> chain{p};
    return FindLongEnoughChain(*this, chain);
}

bool Board::IsMapChainCompleteFor(const std::vector<Puzzle*>& chain) const
{
    if (chain.empty())
        return false;
    const PuzzleDefinition* first = chain.front()->GetDefinition();
    const PuzzleDefinition* last = chain.back()->GetDefinition();
    const int length = mpMapTreasure != nullptr ? mpMapTreasure->miChainThreshold : 0;
    // Checks only the two ends and the length, not the kinds in between. A threshold of 3 asks for
    // 5 pieces; without a treasure, a map followed directly by a chest is enough.
    return first != nullptr && first->IsMap() && last != nullptr && last->IsChest() &&
           static_cast<int>(chain.size()) >= length + 2;
}

// Each start adds at most one chain: the first completed map or ship chain, or else the longest
// collectible chain that could not be extended. Chains from different starts may share pieces.
std::vector<std::vector<Puzzle*>> Board::FindCandidateChains()
{
    std::vector<std::vector<Puzzle*>> result;
    std::set<Puzzle*> used;
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* start = GetPuzzle(column, row);
            if (!CanStartChain(start) || (meBoardMode == 3 && !PassesSeaTest(start)))
                continue;
            // A piece already in an accepted chain is not tried again if it has more than two
            // legal neighbours. With two or fewer it still gets its own search.
            if (used.count(start) > 0 && GetLegalNeighbours(start).size() > 2)
                continue;
            std::deque<std::vector<Puzzle*>> toVisit{{start}};
            // A piece joins at one position of the chains from this start once.
            std::set<std::pair<Puzzle*, std::size_t>> extended;
            std::vector<Puzzle*> accepted;
            std::vector<Puzzle*> best;
            while (!toVisit.empty())
            {
                engine::log("  %d;%d| toVisit %lu result %lu", column, row, static_cast<unsigned long>(toVisit.size()),
                            static_cast<unsigned long>(result.size()));
                std::vector<Puzzle*> chain = std::move(toVisit.front());
                toVisit.pop_front();
                const bool map = StartsWithMap(chain);
                const PuzzleDefinition* last = chain.back()->GetDefinition();
                // The walk goes from shorter to longer chains, so the first complete one is among
                // the shortest found, and the search from this start ends. A ship chain is
                // complete on reaching a chest, whatever its length.
                if ((map && IsMapChainCompleteFor(chain)) ||
                    (chain.front()->GetPuzzleId() == PuzzleIds::kShip && last != nullptr && last->IsChest()))
                {
                    accepted = chain;
                    break;
                }
                bool grew = false;
                for (Puzzle* next : GetLegalNeighboursOfChainEnd(chain))
                {
                    // If A leads to B and C, and both lead to D, then D is the third piece only of
                    // the chain that gets there first. This keeps the queue from growing with
                    // every possible route, at the price of not visiting all chains.
                    if (!extended.emplace(next, chain.size()).second)
                        continue;
                    std::vector<Puzzle*> longer = chain;
                    longer.push_back(next);
                    toVisit.push_back(std::move(longer));
                    grew = true;
                }
                // Unfinished map chains are never kept as the best. The strict comparison below
                // keeps the first of several equally long chains.
                const bool longEnough = !map && static_cast<int>(chain.size()) >= GetRequiredChainLength(chain);
                if (!grew && longEnough && chain.size() > best.size())
                    best = chain;
            }
            if (accepted.empty())
                accepted = best;
            if (accepted.empty())
                continue;
            used.insert(accepted.begin(), accepted.end());
            result.push_back(std::move(accepted));
        }
    return result;
}

void Board::BoardBlocked()
{
    sendEvent(new MRWEventBoardBlocked("MRWEventType::kMRWEventBoardBlocked", kMRWEventBoardBlocked));
    // OnBoardBlocked runs one second after the blocked event, and the resolved event follows 0.8
    // seconds later, 1.8 seconds after the start. The board runs the sequence itself.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(1.0f), engine::CallFunc::create([this]() { OnBoardBlocked(); }),
        engine::DelayTime::create(0.8f), engine::CallFunc::create([]() {
            sendEvent(new MRWEventBoardBlockResolved("MRWEventType::kMRWEventBoardBlockResolved",
                                                     kMRWEventBoardBlockResolved));
        }),
        nullptr));
}

void Board::Shuffle(const engine::Vec2& gatherPoint, const std::vector<std::pair<int, int>>& keptCells)
{
    const int columns = GetColumnsCount();
    const int rows = GetRowsCount();
    std::vector<int> numbers;
    std::vector<Puzzle*> listed;
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            const bool kept = std::find(keptCells.begin(), keptCells.end(), std::make_pair(column, row)) != keptCells.end();
            // Empty cells stay empty.
            if (kept || piece == nullptr)
                continue;
            // Numbers and pieces are collected in step, so both have the same length. With 6 rows,
            // column 2, row 3 becomes 15, and further down 15 / 6 and 15 % 6 give 2 and 3 back.
            numbers.push_back(column * rows + row);
            listed.push_back(piece);
        }
    // Each number is swapped with itself or a later one, so the result is a permutation of the
    // same cells. Writing i + 1 < size, and not size - 1, avoids an unsigned wrap when the list is
    // empty.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        std::swap(numbers[i], numbers[i + static_cast<std::size_t>(std::rand()) % (numbers.size() - i)]);
    // Returning before the flag is set matters: the action that clears it is started only at the
    // end of this method.
    if (listed.empty())
        return;
    mbShuffling = true;

    for (std::size_t i = 0; i < listed.size(); ++i)
    {
        Puzzle* piece = listed[i];
        // The old cell is kept because the way to the gather point depends on where the piece
        // comes from, and the way back on where it goes.
        const int oldColumn = piece->miColumn;
        const int oldRow = piece->miRow;
        piece->miColumn = numbers[i] / rows;
        piece->miRow = numbers[i] % rows;
        // The references move with the pieces.
        mGrid[static_cast<std::size_t>(piece->miColumn)][static_cast<std::size_t>(piece->miRow)] = piece;

        engine::FiniteTimeAction* gather = nullptr;
        // Pieces further in start later, but all arrive together after 0.297 seconds: 0.117 + 0.18
        // for the second ring and 0.207 + 0.09 for the rest.
        if (OnRing(oldColumn, oldRow, columns, rows, 0))
            gather = engine::EaseSineInOut::create(engine::MoveTo::create(0.297f, gatherPoint));
        else if (OnRing(oldColumn, oldRow, columns, rows, 1))
            gather = engine::Sequence::create(engine::DelayTime::create(0.117f),
                                              engine::EaseSineIn::create(engine::MoveTo::create(0.18f, gatherPoint)), nullptr);
        else
            gather = engine::Sequence::create(engine::DelayTime::create(0.207f),
                                              engine::EaseSineIn::create(engine::MoveTo::create(0.09f, gatherPoint)), nullptr);
        // Chosen by the new cell, so pieces bound for the outer ring travel longest.
        const float spread = OnRing(piece->miColumn, piece->miRow, columns, rows, 0)   ? 0.567f
                             : OnRing(piece->miColumn, piece->miRow, columns, rows, 1) ? 0.414f
                                                                                       : 0.234f;
        piece->runAction(engine::Sequence::create(
            gather, engine::EaseSineOut::create(engine::MoveTo::create(spread, GetCellPosition(piece->miColumn, piece->miRow))),
            nullptr));
    }
    // The flag is cleared by a fixed timer, not by the pieces. The longest travel is 0.297 + 0.567
    // = 0.864 seconds, so one second covers it; longer moves would need a longer timer.
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f),
                                       engine::CallFunc::create([this]() { mbShuffling = false; }), nullptr));
}

void Board::ShufflePuzzles(const engine::Vec2& centre, const std::set<int>& skippedCells)
{
    std::vector<std::pair<int, int>> kept;
    for (int cell : skippedCells)
        kept.emplace_back(cell / GetColumnsCount(), cell % GetColumnsCount());
    // With no skipped cells, every piece in the grid takes part.
    Shuffle(centre, kept);
}

bool Board::HasSameKindPathOfLength(PUZZLE_ID puzzleId) const
{
    const Config* config = Config::GetInstance();
    const PuzzleDefinition* kind = config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
    if (kind == nullptr)
        return false;
    // The needed length comes from the kind's definition. If it is 1 or less, a single piece of
    // that kind on the board is enough.
    const int needed = kind->GetResearchDependentValue1();
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* start = GetPuzzle(column, row);
            if (start == nullptr || start->GetPuzzleId() != puzzleId)
                continue;
            std::vector<Puzzle*> path{start};
            // Every piece of the kind is tried as a start, because a path found from one end may
            // not be found from a piece in its middle.
            if (FindSameKindPath(*this, path, needed))
                return true;
        }
    return false;
}
