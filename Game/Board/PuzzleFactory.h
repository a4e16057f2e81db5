#pragma once

#include "Foundation/MRWEventListener.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

class Board;
class GameRuleset;
class Puzzle;
class PuzzleDefinition;
class PuzzleTutorialDefinition;

// Makes a board's new pieces: draws them by the current season's or tier's weights within the
// per-kind limits, pairs every treasure map with its chest, and queues them until the board takes
// them column by column. It holds one reference on every queued piece.
class PuzzleFactory : public MRWEventListener
{
public:
    PuzzleFactory();
    ~PuzzleFactory() override;
    PuzzleFactory(const PuzzleFactory&) = delete;
    PuzzleFactory& operator=(const PuzzleFactory&) = delete;

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    void Init(int boardMode, GameRuleset* ruleset);
    void SetBoard(Board* board) { mpBoard = board; }

    void NormalizeProbabilities();
    std::vector<Puzzle*> CreatePuzzles(int count, int forcedPuzzleId, bool resultOfLongChain);
    // Column -> number of pieces. A held tutorial definition gives each column's pieces first.
    std::vector<Puzzle*> CreatePuzzlesForColumns(const std::map<int, int>& counts, int forcedPuzzleId, bool resultOfLongChain);
    // Draws only among the kinds of the set that the table holds, by their current weights (all
    // alike when those are 0), within the same limits; makes fewer pieces once none of them may
    // be drawn. The spawning mode is left alone.
    std::vector<Puzzle*> CreatePuzzlesFromSet(std::set<int> puzzleIds, int count, bool resultOfLongChain);
    // An id outside the table gives a weighted random piece; null when none was made.
    Puzzle* CreatePuzzle(int column, int puzzleId, bool resultOfLongChain);
    // The reference passes to the caller.
    Puzzle* PopSpawnedPuzzle(int column);
    // Takes the definition over (null drops the one held).
    void SetTutorialDefinition(PuzzleTutorialDefinition* definition);
    PuzzleTutorialDefinition* GetTutorialDefinition() const { return mpTutorialDefinition.get(); }
    void SetSpawningMode(int mode, int targetPuzzleId);
    void SetMapEnabled(bool enabled, bool normalize);
    bool ConvertPooledPuzzle(int puzzleId);
    Puzzle* AddPuzzleToPool(int puzzleId, bool resultOfLongChain);
    int CountPooledOfKind(const PuzzleDefinition* definition) const;
    void ShufflePool();
    bool HasActivePuzzleOfGroup(int groupId) const;

    // The generator the queue shuffles draw from: one for the whole process, never reseeded.
    static std::mt19937& GetShuffleGenerator();

    // 1 farm, 2 mine, 3 sea.
    std::int32_t miBoardMode = 0;
    // Treasure maps may be drawn.
    bool mbMapEnabled = true;
    // 0 weighted random, 1 the target for one batch, 2 the target until changed.
    std::int32_t miSpawningMode = 0;
    // 0 when unset.
    std::int32_t miTargetSpawning = 0;
    std::map<int, PuzzleDefinition*> mmPuzzleDefinitions;
    // Made and not yet taken by the board, oldest first.
    std::deque<Puzzle*> mdSpawnedPuzzles;
    Board* mpBoard = nullptr;

private:
    std::unique_ptr<PuzzleTutorialDefinition> mpTutorialDefinition;

    // Appends a new piece of the kind to the queue and to `made`.
    Puzzle* MakePuzzle(PuzzleDefinition* definition, bool resultOfLongChain, std::vector<Puzzle*>* made);
    // Answers whether the call makes one piece fewer.
    bool RunMapStep(const PuzzleDefinition* map);
    // Null only with `mayFail`, when every kind of `weights` was ruled out.
    PuzzleDefinition* DrawPuzzle(std::map<int, float>& weights, bool mayFail = false);
    bool IsWithinLimit(const PuzzleDefinition* definition) const;
    int CountOnBoard(int puzzleId) const;
};
