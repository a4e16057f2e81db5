#pragma once

#include <functional>

// The door through which the foundation plays the game's sounds by id. The game's sound
// manager sets the function when it starts; until then (and in tests that record) sounds go
// wherever the last Set sent them, or nowhere.
class SoundPlayHook
{
public:
    using PlayFunction = std::function<void(int soundId, bool loop, float ignored, float pitch)>;

    // An empty function silences the sounds again.
    static void Set(PlayFunction play);
    static void PlaySound(int soundId, bool loop, float ignored, float pitch);
};
