#pragma once

namespace engine {

// Each answers whether the underlying audio call succeeded.
class SEAudioTransportProtocol
{
public:
    virtual ~SEAudioTransportProtocol() = default;

    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool stop() = 0;
    virtual bool rewind() = 0;
};

} // namespace engine
