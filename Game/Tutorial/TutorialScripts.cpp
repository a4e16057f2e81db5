/*
 * Builds the map from tutorial type to start function by passing one empty map through each
 * topic's registration function in turn. It is returned by value, so a caller owns its copy and
 * another call builds a new one.
 */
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
    AddFirstCastleTutorial(scripts);
    AddVillageMineTutorials(scripts);
    AddBoardTutorials(scripts);
    AddLevelUpTutorial(scripts);
    return scripts;
}
