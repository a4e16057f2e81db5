/*
 * Wraps a destroyed piece in a heap-allocated event and sends it while an event manager exists;
 * without one, the event is deleted here.
 */
#include "Board/BoardSceneInterface.h"

#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"

void BoardSceneInterface::OnPuzzleDestroyed(Puzzle* piece)
{
    auto* event =
        new MRWEventPuzzleDestroyed("Puzzle destroyed", kMRWEventPuzzleDestroyed, new MRWEventData<Puzzle*>(piece));
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(event);
    else
        delete event;
}
