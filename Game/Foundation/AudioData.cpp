/*
 * Derives the hash and empty flag from msName, which is initialised first.
 */
#include "Foundation/AudioData.h"

#include "Foundation/StringHash.h"

AudioData::AudioData(const std::string& name, float volume)
    : msName(name), mfVolume(volume), miNameHash(GetStringHashNoCase(msName.c_str())), mbNameEmpty(msName.empty())
{
}
