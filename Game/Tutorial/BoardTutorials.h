#pragma once

#include "Tutorial/TutorialScripts.h"

// The scripts that teach the boards: the first farm field (5, 11, 12), the last moves (7, 13,
// 14), the sea board (23, 24), the challenges (6, 25), village 2's boards (28, 30) and the
// inventory panel (27).
void AddBoardTutorials(std::map<TutorialType, TutorialScriptStart>& scripts);
