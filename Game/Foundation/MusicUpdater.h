#pragma once

#include "scene/Node.h"

#include <functional>

// Drives a cross-fade frame by frame: the current music channel fades from its start volume
// to 0 while the next one rises from 0 to its target, linearly in volume. Runs without being
// part of a scene; the sound implementation also runs its clean-up sequences on it.
class MusicUpdater : public engine::Node
{
public:
    // `onFinished` runs when a fade completes.
    explicit MusicUpdater(std::function<void()> onFinished);

    // Restarts any fade in progress; the next channel goes silent at once.
    void StartCrossFade(float fromVolume, float toVolume, float duration);
    void update(float delta) override;

    bool IsFading() const { return mbFading; }

private:
    float mfFromVolume = 0.0f;
    float mfToVolume = 0.0f;
    float mfDuration = 0.0f;
    float mfElapsed = 0.0f;
    bool mbFading = false;
    std::function<void()> mCallback;
};
