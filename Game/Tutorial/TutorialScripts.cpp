#include "Tutorial/TutorialScripts.h"

#include "Tutorial/BoardSeaKingdomTutorials.h"
#include "Tutorial/BoardTutorials.h"
#include "Tutorial/FirstVillageTutorials.h"
#include "Tutorial/SocialTutorials.h"
#include "Tutorial/VillageEntranceTutorials.h"
#include "Tutorial/KingdomAlmanacTutorials.h"
#include "Tutorial/VillageMineTutorials.h"

std::map<TutorialType, TutorialScriptStart> GetTutorialScripts()
{
    std::map<TutorialType, TutorialScriptStart> scripts;
    AddFirstVillageTutorials(scripts);
    SocialTutorials::Add(scripts);
    AddVillageEntranceTutorials(scripts);
    AddBoardSeaKingdomTutorials(scripts);
    AddKingdomAlmanacTutorials(scripts);
    AddVillageMineTutorials(scripts);
    AddBoardTutorials(scripts);
    AddLevelUpTutorial(scripts);
    // TODO(#121): AddFirstCastleTutorial once the road's route builds the castle it points at.
    return scripts;
}
