#pragma once

namespace engine {

// Objects that an interruption can silence together. Muting keeps them running silently;
// disabling stops them and refuses new playback.
class SEAudioInterruptProtocol
{
public:
    virtual ~SEAudioInterruptProtocol() = default;

    virtual bool mute() const = 0;
    virtual void setMute(bool mute) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

} // namespace engine
