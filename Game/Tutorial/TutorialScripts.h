#pragma once

#include "Foundation/TutorialType.h"

#include <cstdint>
#include <functional>
#include <map>

class BoardScene;
class KingdomScene;
class KVScene;
class TutorialManager;
class VillageScene;

// How a script's start ended: it failed (nothing was shown), its first step runs, or there was
// nothing to do and the tutorial counts as played at once.
enum class TutorialStart
{
    Failed,
    Started,
    Completed,
};

// What a script's start is given: the scene in its three casts (each null when the scene is of
// another kind) and the two ends of this run. The ends act only while this run is the current
// tutorial; a late one (an abandoned run, a replayed script's older wait) logs and does nothing.
struct TutorialRun
{
    KVScene* scene = nullptr;
    VillageScene* villageScene = nullptr;
    BoardScene* boardScene = nullptr;
    KingdomScene* kingdomScene = nullptr;
    TutorialType type = kTutorialNone;
    std::function<void()> finish; // counts the play
    std::function<void()> cancel; // does not
};

using TutorialScriptStart = std::function<TutorialStart(TutorialManager& manager, const TutorialRun& run)>;

// The script of each tutorial type that has one.
std::map<TutorialType, TutorialScriptStart> GetTutorialScripts();
