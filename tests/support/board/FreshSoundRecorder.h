#pragma once

#include "Foundation/AudioManager.h"

#include "support/menu/MenuFakes.h"

namespace testsupport {

// Sound files pile up in a sound manager that outlives a test, and a recorder knows only its
// own: each call records on a new manager.
inline menusupport::SoundRecorder* freshSoundRecorder()
{
    AudioManager::Destroy();
    return menusupport::SoundRecorder::install();
}

} // namespace testsupport
