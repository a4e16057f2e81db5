/*
 * Bends a sound by passing each value to the handle's setPitch, where 1 is normal speed and 2
 * plays an octave higher in half the time.
 */
#include "audio/SESoundSourcePitchBender.h"

#include "audio/SESoundSource.h"

namespace engine {

void SESoundSourcePitchBender::_setTargetProperty(float value)
{
    static_cast<SESoundSource*>(target())->setPitch(value);
}

float SESoundSourcePitchBender::_getTargetProperty()
{
    return static_cast<SESoundSource*>(target())->pitch();
}

void SESoundSourcePitchBender::_stopTarget()
{
    static_cast<SESoundSource*>(target())->stop();
}

const std::type_info& SESoundSourcePitchBender::_allowableType() const
{
    return typeid(SESoundSource);
}

} // namespace engine
