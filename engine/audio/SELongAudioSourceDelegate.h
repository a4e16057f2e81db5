/*
 * Lets a listener hear that a music channel's file changed or finished; both hooks do nothing by
 * default.
 */
#pragma once

namespace engine {

class SELongAudioSource;

class SELongAudioSourceDelegate
{
public:
    virtual ~SELongAudioSourceDelegate() = default;
    virtual void seAudioSourceDidFinishPlaying(SELongAudioSource* source) {}
    virtual void seAudioSourceFileDidChange(SELongAudioSource* source) {}
};

} // namespace engine
