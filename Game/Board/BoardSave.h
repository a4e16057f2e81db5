#pragma once

#include <string>
#include <vector>

// The snapshot of a board kept for undo and for resuming it. Stands in until the saved board
// state is built: it holds the values the board adjusts and counts its reads and writes.
class BoardSave
{
public:
    BoardSave(bool previousMove, bool royalQuest) : mbPreviousMove(previousMove), mbRoyalQuest(royalQuest) {}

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
