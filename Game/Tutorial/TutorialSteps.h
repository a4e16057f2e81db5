#pragma once

#include "Foundation/KVPopupType.h"

#include <cstdint>
#include <functional>

class BoardScene;
class KingdomScene;
class KVScene;
class TutorialManager;
class VillageScene;

// The step kinds that the scripts share.

// Every line of the dialog, forced; `next` runs when the last one has hidden. False when the
// dialog does not exist or nothing could be queued.
bool ShowTutorialDialog(TutorialManager& manager, std::int32_t dialogId, std::function<void()> next,
                        std::function<void()> nothingShown = nullptr);

// A message popup (26, 40, 41) whose button runs `pressed`; a refused one waits in the scene's
// queue. True when it opened at once.
bool ShowTutorialMessagePopup(KVScene* scene, KVPopupType type, std::function<void()> pressed);

// Runs `next` on the scene's next frame.
void RunOnNextFrame(KVScene* scene, std::function<void()> next);

// The running scene; and the same scene as each kind, through the tutorial manager's hooks
// (null when it is of another kind or the hook is not bound).
KVScene* RunningScene();
VillageScene* RunningVillageScene();
KingdomScene* RunningKingdomScene();
BoardScene* RunningBoardScene();
