#pragma once

#include "UI/KVPopup.h"
#include "UI/KVScene.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "scene/Node.h"

#include <benchmark/benchmark.h>

#include <functional>

// Puts `popup` on `parent` above the scene's own layers and starts it as a scene shows it.
inline void addShownPopup(engine::Node* parent, KVPopup* popup)
{
    parent->addChild(popup, KVScene::kFirstPopupZOrder);
    popup->ShowPopup(0.2f);
}

// Takes a popup of `addShownPopup` off again; its scene never held it, so nobody is told.
inline void removeShownPopup(KVPopup* popup)
{
    popup->mbRegisteredInScene = false;
    popup->removeFromParent();
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

// Times a popup from `make` to its first frame on a stage with `ready()` and `firstFrame(popup)`;
// its removal is not timed. `unready` names what is missing when the stage could not be made.
template <typename Stage>
void timeFirstFrames(benchmark::State& state, const char* unready, const std::function<KVPopup*(Stage&)>& make)
{
    Stage stage;
    if (!stage.ready())
    {
        state.SkipWithError(unready);
        return;
    }
    for (auto _ : state)
    {
        KVPopup* popup = make(stage);
        stage.firstFrame(popup);
        state.PauseTiming();
        removeShownPopup(popup);
        state.ResumeTiming();
    }
}
