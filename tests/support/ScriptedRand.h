#pragma once

#include <cstddef>
#include <vector>

namespace support {

// While one is alive, rand() answers its values in order and then falls back to the C library's
// generator (srand still seeds that one). Linking this file replaces rand() for the whole test
// program; with nothing scripted it answers exactly what the C library would.
class ScriptedRand
{
public:
    explicit ScriptedRand(std::vector<int> values);
    ~ScriptedRand();
    ScriptedRand(const ScriptedRand&) = delete;
    ScriptedRand& operator=(const ScriptedRand&) = delete;

    // Appends values to the script.
    void push(std::vector<int> values);
    // Scripted values not yet handed out.
    std::size_t left() const;

    // The rand() value whose draw rand() * 2^-31, in single precision, is `r` (r in [0, 1)).
    static int valueFor(float r);
    // valueFor of each draw.
    static std::vector<int> valuesFor(const std::vector<float>& draws);
};

} // namespace support
