#pragma once

#include "scene/Node.h"

#include <functional>
#include <string>
#include <vector>

class MapPath;

namespace support {

// Stands in for the ships of the village trails until they land: it records each job and ends
// one when the test says. `InstallHooks` connects it to the labour office.
class TrailShip : public engine::Node
{
public:
    struct Job
    {
        const MapPath* trail = nullptr;
        int startEdge = 0;
    };

    static TrailShip* create(const std::string& animationFile);
    // Every ship made since the last install, in order.
    static const std::vector<TrailShip*>& Made();
    static void InstallHooks();
    static void RemoveHooks();

    void setJobDoneCallback(std::function<void()> callback) { mfnJobDone = std::move(callback); }
    void giveJob(const MapPath* trail, int startEdge);
    // Calls the job-done callback, as a ship does at the end of its trail.
    void finishJob();

    const std::string& GetFile() const { return msFile; }
    const std::vector<Job>& GetJobs() const { return mvJobs; }
    const MapPath* GetCurrentTrail() const { return mpTrail; }

private:
    TrailShip() = default;

    std::string msFile;
    std::function<void()> mfnJobDone;
    std::vector<Job> mvJobs;
    const MapPath* mpTrail = nullptr;
};

} // namespace support
