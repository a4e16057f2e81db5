#include "Tutorial/TutorialScripts.h"

#include "Tutorial/FirstVillageTutorials.h"
#include "Tutorial/SocialTutorials.h"

std::map<TutorialType, TutorialScriptStart> GetTutorialScripts()
{
    std::map<TutorialType, TutorialScriptStart> scripts;
    AddFirstVillageTutorials(scripts);
    SocialTutorials::Add(scripts);
    // TODO(#120): AddBoardTutorials once the route driver presses the first field's popup.
    return scripts;
}
