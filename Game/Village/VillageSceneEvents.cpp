#include "Village/VillageScene.h"

#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"

bool VillageScene::HandleEvent(const MRWEvent& event)
{
    switch (event.GetType())
    {
    case kMRWEventCancellingEndOfVillageSequence:
        OnEndOfVillageSequenceCancelled();
        break;
    default:
        break;
    }
    return KVScene::HandleEvent(event);
}

void VillageScene::RegisterEvents()
{
    KVScene::RegisterEvents();
    registerForEvent(this, kMRWEventCancellingEndOfVillageSequence);
}
