/*
 * Decides which game events reach a challenge manager and turns matching ones into progress. An
 * activation event switches one manager type on and the others off; an inactive manager receives
 * only the few background events, and the rest go to the derived class through OnEvent.
 * ApplyProgress is the shared counting step, and on reaching the objective it completes the
 * challenge and announces it.
 */
#include "Progress/ChallengeManagerInterface.h"

#include "Config/ChallengeDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Rules/PuzzlesCollectedData.h"

#include <cstddef>

namespace {

// Tier changes, switching on and validation reach a manager in the background.
bool passesWhileInactive(int type)
{
    switch (type)
    {
    case kMRWEventActivateChallanges:
    case kMRWEventChangeChallangeTier:
    case kMRWEventEnableRoyalQuestsByLevel:
    case kMRWEventEnableEndlessChallengeTier:
    case kMRWEventFriendsRoyalQuestsRefreshed:
    case kMRWEventUserRoyalQuestRefreshed:
    case kMRWEventValidateGenericChallenges:
    case kMRWEventServerTimeRefreshed:
        return true;
    default:
        return false;
    }
}

// The background piece stacked under a collected one counts as collected too.
void addLinkedPieces(const MRWEvent& event)
{
    const auto* data = dynamic_cast<const PuzzlesCollectedData*>(event.GetData());
    if (data == nullptr)
        return;
    // Fixed before the loop because the loop appends to the same vector. With 3 pieces listed and
    // one linked piece, the vector grows to 4 but only the first 3 are examined.
    const std::size_t listed = data->mvPuzzles.size();
    for (std::size_t i = 0; i < listed; ++i)
    {
        const BoardPiece* piece = data->mvPuzzles[i];
        if (piece == nullptr || piece->GetLinkedPiece() == nullptr)
            continue;
        // A piece whose definition answers true to IsPuzzleId263B does not bring its linked piece
        // along; one without a definition does.
        const PuzzleDefinition* definition = piece->GetDefinition();
        if (definition != nullptr && definition->IsPuzzleId263B())
            continue;
        data->mvPuzzles.push_back(piece->GetLinkedPiece());
    }
}

} // namespace

bool ChallengeManagerInterface::HandleEvent(const MRWEvent& event)
{
    if (event.GetType() == kMRWEventActivateGivenChallengeManager)
    {
        // Senders give the type as a plain int or as the enum.
        int type = 0;
        if (const auto* number = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
            type = number->GetValue();
        else if (const auto* typed = dynamic_cast<const MRWEventData<ChallengeManagerType>*>(event.GetData()))
            type = typed->GetValue();
        else
            return false;
        // Each manager compares the type with its own, so one event switches the managers over.
        // Activating a manager that is already active does not call OnActivated again.
        if (type != GetManagerType())
            mbIsActive = false;
        else if (!mbIsActive)
        {
            mbIsActive = true;
            OnActivated();
        }
        return false;
    }
    if (!mbIsActive && !passesWhileInactive(event.GetType()))
        return false;
    // Must come before OnEvent, which then finds the linked pieces in the same payload.
    if (event.GetType() == kMRWEventPuzzlesCollected)
        addLinkedPieces(event);
    return OnEvent(event);
}

void ChallengeManagerInterface::RegisterEvents()
{
    registerForEvent(this, kMRWEventActivateGivenChallengeManager);
    RegisterManagerEvents();
}

// Lists the types for which a target id of -1 accepts whatever value the event carries.
bool ChallengeManagerInterface::IsAnyType(int type)
{
    switch (type)
    {
    case 0: case 1: case 2: case 5: case 6: case 7: case 8: case 9:
    case 12: case 13: case 20: case 22: case 23: case 24: case 25:
        return true;
    default:
        return false;
    }
}

// The result tells whether the event matched the challenge, not whether the count changed or the
// objective was reached.
bool ChallengeManagerInterface::ApplyProgress(ChallengeDefinition& challenge, int type, int value, int amount,
                                              CountChange change)
{
    // A type 5 challenge with target -1 matches value 12; a type 3 challenge with target -1
    // matches only the value -1.
    if (challenge.miType != type || (challenge.miTargetId != value && !(challenge.miTargetId == -1 && IsAnyType(type))))
        return false;
    // Still a match, but the count stays and no second completion event is sent.
    if (challenge.mbCompleted)
        return true;
    bool reached = false;
    switch (change)
    {
    case CountChange::Add:
        reached = challenge.AddProgress(amount);
        break;
    case CountChange::Set:
        reached = challenge.SetProgress(amount);
        break;
    case CountChange::Equal:
        // With an objective of 5, amounts of 4 and 6 leave the count alone and only 5 sets it.
        if (amount == challenge.miTargetAmount)
            reached = challenge.SetProgress(amount);
        break;
    }
    if (reached)
        Complete(challenge);
    return true;
}

// The record is updated before the event goes out, so a listener that looks up the id finds it
// completed.
void ChallengeManagerInterface::Complete(ChallengeDefinition& challenge)
{
    challenge.mbCompleted = true;
    challenge.miState = kChallengeStateCompleted;
    SendCompleted(challenge.miId);
}

void ChallengeManagerInterface::SendCompleted(int challengeId)
{
    // Without the event hub the completion stays on the record and is just not announced.
    if (MRWEventManager::GetInstance() == nullptr)
        return;
    sendEvent(new MRWEventChallengeCompleted("Challenge completed", kMRWEventAchievementEventObstacleActivated159,
                                             new MRWEventData<int>(challengeId)));
}
