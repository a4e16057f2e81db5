/*
 * Holds back save writes while a move runs. Between Begin and End, Defer queues at most one write
 * per owner, and End either runs the queue inside one save transaction or drops it. The flag and
 * the queue are shared by the whole process and have no lock.
 */
#include "Foundation/MoveSaveHold.h"

#include "Foundation/CloudSaveManager.h"

#include "base/Log.h"

#include <utility>
#include <vector>

namespace {

struct Waiting
{
    const void* owner;
    std::function<void()> write;
};

bool gHeld = false;
std::vector<Waiting> gWaiting;

// Written in the order first asked for; a write may ask again, which then runs at once.
void writeWaiting()
{
    // The queue is moved out before the loop, so a write that reaches gWaiting again cannot change
    // the vector being walked.
    std::vector<Waiting> waiting = std::move(gWaiting);
    gWaiting.clear();
    for (Waiting& save : waiting)
        save.write();
}

} // namespace

void MoveSaveHold::Begin()
{
    gHeld = true;
}

bool MoveSaveHold::IsHeld()
{
    return gHeld;
}

bool MoveSaveHold::Defer(const void* owner, std::function<void()> write)
{
    if (!gHeld)
        return false;
    for (const Waiting& save : gWaiting)
        if (save.owner == owner)
            return true;
    gWaiting.push_back({owner, std::move(write)});
    return true;
}

void MoveSaveHold::Forget(const void* owner)
{
    for (auto it = gWaiting.begin(); it != gWaiting.end();)
        it = it->owner == owner ? gWaiting.erase(it) : it + 1;
}

void MoveSaveHold::End(bool write)
{
    // Cleared before the writes run, or a write that asks again would be queued instead of done.
    gHeld = false;
    if (!write)
    {
        if (!gWaiting.empty())
            engine::log("MoveSaveHold: %zu saves of a move that never ended are left to their next save", gWaiting.size());
        gWaiting.clear();
        return;
    }
    if (gWaiting.empty())
        return;
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    saves->startSaveTransaction();
    writeWaiting();
    saves->finishSaveTransaction();
}

MoveSaveHold::Released::Released() : mbWasHeld(gHeld)
{
    gHeld = false;
    writeWaiting();
}

MoveSaveHold::Released::~Released()
{
    // The earlier state comes back rather than true, so a Released made outside a move starts no
    // hold.
    gHeld = mbWasHeld;
}
