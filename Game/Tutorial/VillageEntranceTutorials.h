#pragma once

#include "Tutorial/TutorialScripts.h"

// The scripts that teach the village's entrances and their entry popups: runes for a field
// (10), selling at the market (29), the first sea voyage (31), the mine (32) and the tools
// booster at the portal (33).
void AddVillageEntranceTutorials(std::map<TutorialType, TutorialScriptStart>& scripts);
