#include "Tutorial/TutorialScripts.h"

#include "Tutorial/BoardTutorials.h"
#include "Tutorial/FirstVillageTutorials.h"

std::map<TutorialType, TutorialScriptStart> GetTutorialScripts()
{
    std::map<TutorialType, TutorialScriptStart> scripts;
    AddFirstVillageTutorials(scripts);
    AddBoardTutorials(scripts);
    return scripts;
}
