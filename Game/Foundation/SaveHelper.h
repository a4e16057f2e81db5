#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The progress counters of one save copy, zero where a value cannot be read.
struct SaveProgressCounters
{
    int index = 0;
    double inAppValue = 0.0;
    std::uint64_t experienceTotal = 0;
    int villagesConstructions = 0;
    int landsConstructions = 0;
    int obstacleIndex = 0;
    int caravanProgress = 0;
};

// Reads progress counters and village facts out of save archives, to pick the copy with the
// most progress and to repair old profiles. A null buffer means the save container's current
// in-memory save archive. No state.
class SaveHelper
{
public:
    // The position of the copy with most progress; a copy that cannot be read ranks with zero
    // counters, and of equal copies the later one wins. `paths` holds at least one path.
    static long getBestSaveIndex(const std::vector<std::string>& paths);

    // The profile's counters; `index` and `caravanProgress` are left zero.
    static SaveProgressCounters readProgressCounters(const char* buffer, std::int64_t length);
    static int sumCaravanChallengeCounts(const char* buffer, std::int64_t length);

    // The integers of the village definition's buildings history, in order; empty when the entry
    // cannot be read.
    static std::vector<int> getVillageBuildingsHistory(int villageId, const char* buffer = nullptr,
                                                       std::int64_t length = 0);
    // True only when the village scene's entry says so with the boolean true.
    static bool isVillageLocked(int villageId, const char* buffer = nullptr, std::int64_t length = 0);

    // Record `a` has more progress than record `b`.
    static bool isBetter(const SaveProgressCounters& a, const SaveProgressCounters& b);
};
