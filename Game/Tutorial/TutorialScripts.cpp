#include "Tutorial/TutorialScripts.h"

std::map<TutorialType, TutorialScriptStart> GetTutorialScripts()
{
    std::map<TutorialType, TutorialScriptStart> scripts;
    // Each group of scripts adds its rows here, e.g. scripts[1] = StartFirstVillageTutorial1.
    return scripts;
}
