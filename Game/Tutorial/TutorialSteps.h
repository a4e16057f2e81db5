#pragma once

#include "UI/KVPopupType.h"

#include <cstdint>
#include <functional>

class KVScene;
class TutorialManager;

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
