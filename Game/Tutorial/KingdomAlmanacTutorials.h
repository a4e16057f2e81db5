#pragma once

#include "Tutorial/TutorialScripts.h"

// The scripts that teach the kingdom map (the next land spot 15, the first castle 16, the caravan
// and its board 17, 18) and the almanac book (badge and achievement rewards 19, 20, researching a
// puzzle 21, making it active 22); 26 only counts as played.
void AddKingdomAlmanacTutorials(std::map<TutorialType, TutorialScriptStart>& scripts);
