#pragma once

// State of a spot of the kingdom map, stored per spot key in the land save; a spot without an
// entry reads None.
enum class LandSpotState : int
{
    None = -1,
    Locked = 1,
    Open = 2,
    OpenBehindBarrier = 3,
    TravelTarget = 4,
    CaravanArrived = 5,
    Current = 6,
    Finished = 7,
    FinishedCaravanLeft = 8,
};
