#pragma once

#include "Tutorial/TutorialScripts.h"

// The later village lessons: supplies and runes for the mine (34, 36), painting a building (40),
// swiping the map (41), a dialog once no popup is open (43), after the first level-up (44),
// after the first village (55), village 5 (57), the special offer (59), the level-up popup (61)
// and the shop's next castle (63).
void AddVillageMineTutorials(std::map<TutorialType, TutorialScriptStart>& scripts);
// The lesson after the first level-up (44): its dialog comes over the village the route walks
// through, so it stays out of the game's table until the route reads it.
void AddLevelUpTutorial(std::map<TutorialType, TutorialScriptStart>& scripts);
