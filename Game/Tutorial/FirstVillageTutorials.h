#pragma once

#include "Tutorial/TutorialScripts.h"

// The scripts that lead a new player through the first village: the first bonus drops (1),
// buying entity 96 (2), going to the fields (3, 4) and naming the village (9).
void AddFirstVillageTutorials(std::map<TutorialType, TutorialScriptStart>& scripts);
