#pragma once

#include "actions/ActionInstant.h"

// Plays a sound of the game's sound table once each time it is started.
class PlaySoundAction : public engine::ActionInstant
{
public:
    static PlaySoundAction* create(int soundId);

    PlaySoundAction* clone() const override;
    PlaySoundAction* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

    int GetSoundId() const { return miSoundId; }

private:
    PlaySoundAction() = default;

    int miSoundId = 0;
    bool mbPlayed = false;
    bool mbLoop = false;
    float mfIgnored = 0.0f;
    float mfPitch = 1.0f;
};
