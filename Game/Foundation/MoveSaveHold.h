#pragma once

#include <functional>

// The saves of what a board's snapshots do not put back (the profile, the village and its
// challenges) wait while the player's move runs, and go to disk with the snapshots at its end:
// a close in the middle leaves the move's start on disk, from which the next start replays the
// move, so that nothing it brings is counted twice. Main thread only.
class MoveSaveHold
{
public:
    static void Begin();
    static bool IsHeld();
    // False when no move holds the saves: the caller writes now. Else `write` runs when the hold
    // is released, once per owner however often it was asked for.
    static bool Defer(const void* owner, std::function<void()> write);
    // The owner is gone: nothing of it waits any more.
    static void Forget(const void* owner);
    // The move is over: what waited is written inside one save transaction, or dropped when the
    // save it waited for may no longer be its own.
    static void End(bool write);

    // While it lives, saves are written at once and what waited is written first: the board's
    // snapshots of this moment are written with them.
    class Released
    {
    public:
        Released();
        ~Released();
        Released(const Released&) = delete;
        Released& operator=(const Released&) = delete;

    private:
        bool mbWasHeld;
    };
};
