/*
 * Lets a property modifier drive the engine's master gain; the static_casts check nothing at run
 * time, so the target must be the type _allowableType names.
 */
#include "audio/SESoundEngineFader.h"

#include "audio/SESoundEngine.h"

namespace engine {

void SESoundEngineFader::_setTargetProperty(float value)
{
    static_cast<SESoundEngine*>(target())->setMasterGain(value);
}

float SESoundEngineFader::_getTargetProperty()
{
    return static_cast<SESoundEngine*>(target())->masterGain();
}

void SESoundEngineFader::_stopTarget()
{
    static_cast<SESoundEngine*>(target())->stopAllSounds();
}

const std::type_info& SESoundEngineFader::_allowableType() const
{
    return typeid(SESoundEngine);
}

} // namespace engine
