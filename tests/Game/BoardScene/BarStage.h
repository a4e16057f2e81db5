#pragma once

#include "BoardSceneStage.h"

#include "scene/Scene.h"

// The board stage with an empty running scene to put bars and widgets on, so that their
// actions run with the director's frames.
class BarStage : public BoardSceneStage
{
protected:
    void SetUp() override
    {
        BoardSceneStage::SetUp();
        mScene = engine::Scene::create();
        show(mScene);
    }

    template <typename T>
    T* onStage(T* node)
    {
        if (node != nullptr)
            mScene->addChild(node);
        return node;
    }

    engine::Scene* mScene = nullptr;
};
