#pragma once

namespace engine {

// Anything that hands out a fresh copy of itself.
class Clonable
{
public:
    virtual ~Clonable() = default;
    virtual Clonable* clone() const = 0;
};

} // namespace engine
