#pragma once

#include "audio/SEAudioInterruptProtocol.h"

#include <vector>

namespace engine {

// Mutes or disables its members together. Members that are reference counted are retained
// while they belong to the group; others are borrowed and must outlive their membership.
class SEAudioInterruptTargetGroup : public SEAudioInterruptProtocol
{
public:
    SEAudioInterruptTargetGroup();
    ~SEAudioInterruptTargetGroup() override;
    SEAudioInterruptTargetGroup(const SEAudioInterruptTargetGroup&) = delete;
    SEAudioInterruptTargetGroup& operator=(const SEAudioInterruptTargetGroup&) = delete;

    // The member takes the group's state first.
    void addAudioInterruptTarget(SEAudioInterruptProtocol* target);
    void removeAudioInterruptTarget(SEAudioInterruptProtocol* target);

    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override;

private:
    std::vector<SEAudioInterruptProtocol*> _members;
    bool _mute = false;
    bool _enabled = true;
};

} // namespace engine
