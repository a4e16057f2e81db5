#pragma once

#include "audio/SELongAudioSource.h"

// A music channel of the game's audio manager.
class MRWLongAudioSource : public engine::SELongAudioSource
{
public:
    void audioPlayerEndInterruption(engine::AudioPlayer* player) override;
};
