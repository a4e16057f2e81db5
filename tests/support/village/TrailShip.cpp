/*
 * Makes ships that record what the labour office's hooks give them, and keeps them in one
 * process-wide list. A job stays open until the test calls finishJob, which runs the callback
 * stored through setShipJobDone. Installing and removing the hooks both empty the list, so it
 * spans one installation.
 */
#include "support/village/TrailShip.h"

#include "Village/WalkerLaborOffice.h"

namespace support {

namespace {

std::vector<TrailShip*>& made()
{
    static std::vector<TrailShip*> ships;
    return ships;
}

} // namespace

TrailShip* TrailShip::create(const std::string& animationFile)
{
    auto* ship = new TrailShip();
    ship->init();
    ship->msFile = animationFile;
    ship->autorelease();
    // The list holds bare pointers and retains nothing; the autoreleased ship lives on through
    // whoever adds it to a scene.
    made().push_back(ship);
    return ship;
}

const std::vector<TrailShip*>& TrailShip::Made()
{
    return made();
}

void TrailShip::InstallHooks()
{
    made().clear();
    WalkerLaborOfficeHooks hooks;
    hooks.createShip = [](const std::string& file) -> engine::Node* { return TrailShip::create(file); };
    hooks.setShipJobDone = [](engine::Node* ship, std::function<void()> done) {
        // The cast relies on the node being one that createShip returned.
        static_cast<TrailShip*>(ship)->setJobDoneCallback(std::move(done));
    };
    hooks.giveShipJob = [](engine::Node* ship, const MapPath* trail, int startEdge) {
        static_cast<TrailShip*>(ship)->giveJob(trail, startEdge);
    };
    WalkerLaborOffice::SetHooks(std::move(hooks));
}

void TrailShip::RemoveHooks()
{
    made().clear();
    WalkerLaborOffice::SetHooks(WalkerLaborOfficeHooks());
}

void TrailShip::giveJob(const MapPath* trail, int startEdge)
{
    mpTrail = trail;
    mvJobs.push_back({trail, startEdge});
}

void TrailShip::finishJob()
{
    if (mfnJobDone)
        mfnJobDone();
}

} // namespace support
