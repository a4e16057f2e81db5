#pragma once

#include "Foundation/MRWEventListener.h"

// The profile's listener for piece research and long-chain counters. Collected pieces whose
// research runs add research progress while counting is switched on (farm boards only);
// unlocking a piece drops the long-chain counters of the pieces that lead to it. It never
// consumes an event. Owned by the profile.
class ResearchUnlockListener : public MRWEventListener
{
public:
    // Registers with the hub when there is one.
    ResearchUnlockListener();

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    bool IsActive() const { return mbActive; }

private:
    void OnPuzzleSelected(const MRWEvent& event);
    void OnPuzzlesCollected(const MRWEvent& event);

    // Not saved: every run starts with counting off.
    bool mbActive = false;
};
