#pragma once

#include "Tutorial/TutorialScripts.h"

// The explanation dialogs of the sea board and the later villages (47 to 54, 60, 62, 66),
// renaming the kingdom (35), the end of the game (58), a scripted piece on the first board (64)
// and a kingdom spot (65).
void AddBoardSeaKingdomTutorials(std::map<TutorialType, TutorialScriptStart>& scripts);
