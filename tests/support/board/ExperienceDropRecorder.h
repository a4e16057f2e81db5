#pragma once

#include "BoardScene/BoardScene.h"

#include "scene/Node.h"

#include <vector>

namespace testsupport {

// Stands in for the kingdom's experience drop: a node that keeps its amount.
class RecordedExperienceDrop : public engine::Node
{
public:
    static RecordedExperienceDrop* create(int amount)
    {
        auto* drop = new RecordedExperienceDrop();
        drop->init();
        drop->autorelease();
        drop->amount = amount;
        return drop;
    }
    int amount = 0;
};

// Makes the board scene's experience drops into recorded drops while it lives. The drops are
// kept retained, so their amounts and positions can be read after they left the scene.
class ExperienceDropRecorder
{
public:
    ExperienceDropRecorder()
    {
        BoardScene::SetExperienceDropMaker([this](int amount) {
            RecordedExperienceDrop* drop = RecordedExperienceDrop::create(amount);
            drop->retain();
            drops.push_back(drop);
            return drop;
        });
    }
    ~ExperienceDropRecorder()
    {
        BoardScene::SetExperienceDropMaker(nullptr);
        for (RecordedExperienceDrop* drop : drops)
            drop->release();
    }
    ExperienceDropRecorder(const ExperienceDropRecorder&) = delete;
    ExperienceDropRecorder& operator=(const ExperienceDropRecorder&) = delete;

    std::vector<RecordedExperienceDrop*> drops;
};

} // namespace testsupport
