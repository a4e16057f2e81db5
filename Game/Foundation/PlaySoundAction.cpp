/*
 * Plays one sound id through SoundPlayHook on the first update after a start; the played flag
 * silences further updates until startWithTarget clears it.
 */
#include "Foundation/PlaySoundAction.h"

#include "Foundation/SoundPlayHook.h"

PlaySoundAction* PlaySoundAction::create(int soundId)
{
    auto* action = new PlaySoundAction();
    action->miSoundId = soundId;
    action->autorelease();
    return action;
}

PlaySoundAction* PlaySoundAction::clone() const
{
    return create(miSoundId);
}

// A sound has no opposite, so the reverse plays the same id.
PlaySoundAction* PlaySoundAction::reverse() const
{
    return create(miSoundId);
}

void PlaySoundAction::startWithTarget(engine::Node* target)
{
    ActionInstant::startWithTarget(target);
    mbPlayed = false;
}

void PlaySoundAction::update(float)
{
    if (mbPlayed)
        return;
    SoundPlayHook::PlaySound(miSoundId, mbLoop, mfIgnored, mfPitch);
    mbPlayed = true;
}
