#include "Tutorial/TutorialScripts.h"

#include "Tutorial/BoardSeaKingdomTutorials.h"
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
    AddFirstCastleTutorial(scripts);
    AddVillageMineTutorials(scripts);
    // TODO(#121): AddLevelUpTutorial once the route reads its dialog after the first level-up.
    // TODO(#120): AddBoardTutorials once the route driver presses the first field's popup.
    return scripts;
}
