/*
 * Ties the generic fade to a music channel's volume. The stop is pause(), which leaves _stopped
 * alone, so resume() can still go on. The casts are unchecked: target() must be a
 * SELongAudioSource.
 */
#include "audio/SELongAudioSourceFader.h"

#include "audio/SELongAudioSource.h"

namespace engine {

void SELongAudioSourceFader::_setTargetProperty(float value)
{
    static_cast<SELongAudioSource*>(target())->setVolume(value);
}

float SELongAudioSourceFader::_getTargetProperty()
{
    return static_cast<SELongAudioSource*>(target())->volume();
}

void SELongAudioSourceFader::_stopTarget()
{
    static_cast<SELongAudioSource*>(target())->pause();
}

const std::type_info& SELongAudioSourceFader::_allowableType() const
{
    return typeid(SELongAudioSource);
}

} // namespace engine
