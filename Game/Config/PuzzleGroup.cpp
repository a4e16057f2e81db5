/*
 * Moves a group's active id among its members and announces each change on the event bus with the
 * group id and the new id.
 */
#include "Config/PuzzleGroup.h"

#include "Foundation/ActionIntIntData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"

#include "base/Macros.h"

PuzzleGroup::~PuzzleGroup()
{
    msPuzzlesInThisGroup.clear();
}

void PuzzleGroup::SetActivePuzzle(int puzzleID)
{
    // Choosing the current id again ends here, before the membership check, and sends no event.
    if (puzzleID == miActivePuzzleId)
        return;
    ENGINE_ASSERT(msPuzzlesInThisGroup.find(puzzleID) != msPuzzlesInThisGroup.end());
    miActivePuzzleId = puzzleID;
    sendEvent(new MRWEventActivePuzzleInGroupChanged("MRWEventType::kMRWEventActivePuzzleInGroupChanged",
                                                     kMRWEventActivePuzzleInGroupChanged,
                                                     new ActionIntIntData(miGroupId, puzzleID)));
}

int PuzzleGroup::GetBasePuzzleOfGroup(int groupId)
{
    // Group 100 gives 1 and 104 gives 5; 110 gives 6 and 114 gives 10.
    if (groupId >= 100 && groupId <= 104)
        return groupId - 99;
    if (groupId >= 110 && groupId <= 114)
        return groupId - 104;
    return 0;
}
