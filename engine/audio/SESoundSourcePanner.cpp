/*
 * Maps the modifier's value to a handle's pan, the x position of its OpenAL source, so values are
 * read back from OpenAL rather than stored here.
 */
#include "audio/SESoundSourcePanner.h"

#include "audio/SESoundSource.h"

namespace engine {

void SESoundSourcePanner::_setTargetProperty(float value)
{
    static_cast<SESoundSource*>(target())->setPan(value);
}

float SESoundSourcePanner::_getTargetProperty()
{
    return static_cast<SESoundSource*>(target())->pan();
}

void SESoundSourcePanner::_stopTarget()
{
    static_cast<SESoundSource*>(target())->stop();
}

const std::type_info& SESoundSourcePanner::_allowableType() const
{
    return typeid(SESoundSource);
}

} // namespace engine
