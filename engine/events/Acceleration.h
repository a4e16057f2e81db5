#pragma once

namespace engine {

// One accelerometer sample.
struct Acceleration
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

} // namespace engine
