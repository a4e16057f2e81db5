#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

// The snapshot of a board kept for undo and for resuming it. Stands in until the saved board
// state is built: it holds the values the board adjusts and counts its reads and writes.
class BoardSave
{
public:
    BoardSave(bool previousMove, bool royalQuest) : mbPreviousMove(previousMove), mbRoyalQuest(royalQuest) {}

    struct Cell
    {
        std::int32_t miPuzzleId = 0;
        // Bit 0 active obstacle, 1 obstacle group, 2 poisoned, 3 ticked, 4 fired, 5 activated this
        // turn, 6 result of a long chain, 7 last piece.
        std::uint8_t miFlags = 0;
        std::int32_t miObstacleCounter = 0;
        std::int32_t miPower = 0;
    };
    // What the board gathers at a snapshot.
    struct State
    {
        // By cell number: column x rows + row.
        std::map<int, Cell> mmCells;
        std::vector<std::tuple<int, int, int>> mvPresents;          // piece id, column, row
        std::vector<std::tuple<int, int, int>> mvBackgroundPuzzles; // piece id, column, row
        std::vector<std::tuple<int, int, int>> mvChain;             // column, row, piece id
        std::map<int, int> mmFreeMovesDone;
        std::map<int, int> mmPuzzlesFreeMoves;
        std::map<int, int> mmPuzzleCooldownMap;
        int miGold = 0;
        int miRunes = 0;
        bool mbHasMorphers = false;
        bool mbBonusIslandSpawned = false;
        bool mbBonusIslandJustSpawned = false;
        int miMovesUsed = 0;
        int miMovesLimit = 0;
        int miSecondMovesUsed = 0;
        int miSecondMovesLimit = 0;
        // -1 when absent.
        int miMapId = -1;
        int miChestId = -1;
        int miCollectionId = -1;
        bool mbMapPresent = false;
        bool mbChestPresent = false;
        int miSpawningMode = 0;
        int miTargetSpawning = 0;
        // The factory's first queued piece when it is a chest, else 0.
        int miQueuedChestId = 0;
        int miPrevNextPuzzleGroup = -1;
    };

    void SetState(const State& state)
    {
        mState = state;
        mbCleared = false;
        mbCurrentMove = false;
        miMovesUsed = state.miMovesUsed;
        miMovesLimit = state.miMovesLimit;
        miSecondMovesUsed = state.miSecondMovesUsed;
        miSecondMovesLimit = state.miSecondMovesLimit;
    }

    std::string GetEntryName() const { return mbPreviousMove ? "Board/prevBoard.mrw" : "Board/currBoard.mrw"; }
    void AddInAppDefinition(int inAppId) { mvInAppDefinitions.push_back(inAppId); }
    bool LoadFromArchive()
    {
        ++miLoads;
        return false;
    }
    bool SaveToArchive()
    {
        ++miSaves;
        return true;
    }

    // No undo reaches back across a cleared snapshot.
    bool mbCleared = true;
    bool mbPreviousMove;
    bool mbCurrentMove = false;
    State mState;
    bool mbRoyalQuest;
    // The board's moves, then the sea island's.
    int miMovesUsed = 0;
    int miMovesLimit = 0;
    int miSecondMovesUsed = 0;
    int miSecondMovesLimit = 0;
    // Offers bought on the board, in order.
    std::vector<int> mvInAppDefinitions;
    int miLoads = 0;
    int miSaves = 0;
};
