/*
 * Turns three kinds of event into changes of the profile's research data. Each handler checks its
 * payload's type and the presence of the profile and configuration before touching anything, then
 * saves at most once per event and only if something changed. The active flag gates collected
 * pieces alone, not the removal of long-chain counters.
 */
#include "Progress/ResearchUnlockListener.h"

#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Rules/PuzzlesCollectedData.h"

#include <algorithm>
#include <vector>

ResearchUnlockListener::ResearchUnlockListener()
{
    if (MRWEventManager::GetInstance() != nullptr)
        RegisterForEvents();
}

void ResearchUnlockListener::RegisterEvents()
{
    registerForEvent(this, kMRWEventPuzzlesCollected);
    registerForEvent(this, kMRWEventSetResearchListenerActive);
    registerForEvent(this, kMRWEventPuzzleSelected146);
}

bool ResearchUnlockListener::HandleEvent(const MRWEvent& event)
{
    switch (event.GetType())
    {
    case kMRWEventPuzzleSelected146: OnPuzzleSelected(event); break;
    case kMRWEventPuzzlesCollected: OnPuzzlesCollected(event); break;
    case kMRWEventSetResearchListenerActive:
        // A payload of another type leaves the flag as it was.
        if (const auto* active = dynamic_cast<const MRWEventData<bool>*>(event.GetData()))
            mbActive = active->GetValue();
        break;
    default: break;
    }
    return false;
}

void ResearchUnlockListener::OnPuzzleSelected(const MRWEvent& event)
{
    const auto* selected = dynamic_cast<const MRWEventData<int>*>(event.GetData());
    Profile* profile = Profile::GetInstance();
    const Config* config = Config::GetInstance();
    if (selected == nullptr || profile == nullptr || config == nullptr)
        return;
    // The senders pass ids of defined pieces; an unknown one has nothing related.
    const PuzzleDefinition* puzzle = config->GetPuzzleDefinition(selected->GetValue());
    if (puzzle == nullptr)
        return;
    // A copy is sorted, since the definition is shared and const.
    std::vector<std::int32_t> related = puzzle->mvDiscoverySources;
    std::sort(related.begin(), related.end());
    bool removed = false;
    for (std::int32_t id : related)
        removed = profile->RemoveLongChainCounter(id) || removed;
    if (removed)
        profile->Save();
}

void ResearchUnlockListener::OnPuzzlesCollected(const MRWEvent& event)
{
    const auto* collected = dynamic_cast<const PuzzlesCollectedData*>(event.GetData());
    Profile* profile = Profile::GetInstance();
    const Config* config = Config::GetInstance();
    if (!mbActive || collected == nullptr || profile == nullptr || config == nullptr)
        return;
    bool progressed = false;
    // Each collected piece counts by itself, so two of one kind add 2. The research state is read
    // anew for each, because the progress just added may have changed it.
    for (const BoardPiece* piece : collected->mvPuzzles)
    {
        if (piece == nullptr)
            continue;
        const PuzzleDefinition* puzzle = config->GetPuzzleDefinition(piece->GetPuzzleId());
        if (puzzle == nullptr || profile->GetPuzzleResearchedFor(puzzle) != 1)
            continue;
        profile->AddPuzzleResearchProgress(puzzle, 1);
        progressed = true;
    }
    if (progressed)
        profile->Save();
}
