/*
 * Keeps one replaceable play function and forwards sound requests to it, dropping them while it is
 * empty.
 */
#include "Foundation/SoundPlayHook.h"

namespace {

SoundPlayHook::PlayFunction& Function()
{
    static SoundPlayHook::PlayFunction play;
    return play;
}

} // namespace

void SoundPlayHook::Set(PlayFunction play)
{
    Function() = std::move(play);
}

void SoundPlayHook::PlaySound(int soundId, bool loop, float ignored, float pitch)
{
    // Calling an empty std::function would throw.
    if (Function())
        Function()(soundId, loop, ignored, pitch);
}
