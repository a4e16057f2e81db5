#pragma once

// Times the building of a screen and the drawing of its first frame apart within one timed
// iteration, reported as the counters build_ms and draw_ms (per iteration).
#include <benchmark/benchmark.h>

#include <chrono>

class BuildDrawClock
{
public:
    template <typename Build>
    auto build(Build&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        auto made = work();
        _buildMs += elapsedMs(start);
        return made;
    }

    template <typename Draw>
    void draw(Draw&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        _drawMs += elapsedMs(start);
    }

    void report(benchmark::State& state) const
    {
        state.counters["build_ms"] = benchmark::Counter(_buildMs, benchmark::Counter::kAvgIterations);
        state.counters["draw_ms"] = benchmark::Counter(_drawMs, benchmark::Counter::kAvgIterations);
    }

private:
    static double elapsedMs(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    double _buildMs = 0.0;
    double _drawMs = 0.0;
};
