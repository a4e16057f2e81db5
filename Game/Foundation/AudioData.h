#pragma once

#include <cstdint>
#include <string>

// One file variant of a sound id or a music id. Two records with the same name hash are the
// same music track.
class AudioData
{
public:
    AudioData(const std::string& name, float volume);

    // Relative to "Sfx/" or "Music/".
    std::string msName;
    // Percent; 100 plays at the channel's level.
    float mfVolume = 100.0f;
    std::uint32_t miNameHash = 0;
    bool mbNameEmpty = true;
};
