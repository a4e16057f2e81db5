#pragma once

#include <set>

// The kinds of piece that share one group id. Its single active kind is the one the boards
// spawn and the village shows for the whole group.
class PuzzleGroup
{
public:
    explicit PuzzleGroup(int groupId) : miGroupId(groupId) {}
    ~PuzzleGroup();

    void AddPuzzle(int puzzleId) { msPuzzlesInThisGroup.insert(puzzleId); }
    // Tells the bus (the village's graphics, the board) when the active kind changes; the id must
    // be a member.
    void SetActivePuzzle(int puzzleID);
    int GetActivePuzzleId() const { return miActivePuzzleId; }
    int GetGroupId() const { return miGroupId; }

    // The base kind whose values the village reads for a group; 0 for groups without one.
    static int GetBasePuzzleOfGroup(int groupId);

    int miGroupId;
    std::set<int> msPuzzlesInThisGroup;
    int miActivePuzzleId = 0;
    // Set by worker effects that change the members' values.
    bool mbChanged = false;
};
