/*
 * Runs a fade on a sound source handle through its setGain and gain, so fading a muted handle
 * moves only the remembered gain and stays silent.
 */
#include "audio/SESoundSourceFader.h"

#include "audio/SESoundSource.h"

namespace engine {

void SESoundSourceFader::_setTargetProperty(float value)
{
    static_cast<SESoundSource*>(target())->setGain(value);
}

float SESoundSourceFader::_getTargetProperty()
{
    return static_cast<SESoundSource*>(target())->gain();
}

void SESoundSourceFader::_stopTarget()
{
    static_cast<SESoundSource*>(target())->stop();
}

const std::type_info& SESoundSourceFader::_allowableType() const
{
    return typeid(SESoundSource);
}

} // namespace engine
