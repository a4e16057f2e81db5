/*
 * Passes one mute state and one enabled state on to a list of members. Being a target itself, a
 * group can be a member of another group.
 */
#include "audio/SEAudioInterruptTargetGroup.h"

#include "base/Ref.h"

#include <algorithm>

namespace engine {

SEAudioInterruptTargetGroup::SEAudioInterruptTargetGroup()
{
    _members.reserve(32);
}

SEAudioInterruptTargetGroup::~SEAudioInterruptTargetGroup()
{
    // Cross-casts to find out whether a member is reference counted; this gives back the reference
    // taken when it was added.
    for (SEAudioInterruptProtocol* member : _members)
        if (auto* counted = dynamic_cast<Ref*>(member))
            counted->release();
}

void SEAudioInterruptTargetGroup::addAudioInterruptTarget(SEAudioInterruptProtocol* target)
{
    if (target == nullptr)
        return;
    target->setMute(_mute);
    target->setEnabled(_enabled);
    if (auto* counted = dynamic_cast<Ref*>(target))
        counted->retain();
    // Duplicates are not filtered: a target added twice is listed and retained twice, and needs
    // two removals.
    _members.push_back(target);
}

void SEAudioInterruptTargetGroup::removeAudioInterruptTarget(SEAudioInterruptProtocol* target)
{
    const auto found = std::find(_members.begin(), _members.end(), target);
    if (found == _members.end())
        return;
    // The entry goes before the reference, because release() may destroy the target.
    _members.erase(found);
    if (auto* counted = dynamic_cast<Ref*>(target))
        counted->release();
}

void SEAudioInterruptTargetGroup::setMute(bool mute)
{
    // An unchanged value is not passed on, so a member muted on its own keeps that state.
    if (_mute == mute)
        return;
    _mute = mute;
    for (SEAudioInterruptProtocol* member : _members)
        member->setMute(mute);
}

void SEAudioInterruptTargetGroup::setEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    for (SEAudioInterruptProtocol* member : _members)
        member->setEnabled(enabled);
}

} // namespace engine
