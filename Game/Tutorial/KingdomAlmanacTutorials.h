#pragma once

#include "Tutorial/TutorialScripts.h"

// The scripts that teach the kingdom map (the next land spot 15, the first castle 16, the caravan
// and its board 17, 18) and the almanac book (badge and achievement rewards 19, 20, researching a
// puzzle 21, making it active 22); 26 only counts as played.
void AddKingdomAlmanacTutorials(std::map<TutorialType, TutorialScriptStart>& scripts);
// The first castle's lesson (16): it holds the caravan's arrival for a castle the road's route
// does not build yet, so it stays out of the game's table until that route plays it.
void AddFirstCastleTutorial(std::map<TutorialType, TutorialScriptStart>& scripts);
