#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Reads a list of texts one after the other, within a range.
class StringListReader
{
public:
    explicit StringListReader(std::vector<std::string> items);

    // Reading starts at `start` and stops before index min(size, maximum): the maximum bounds
    // the position, it is no count.
    void SetRange(std::size_t start, std::size_t maximum);
    // False, leaving `out` alone, once the limit is reached.
    bool ReadNext(std::string& out);

private:
    std::vector<std::string> mvItems;
    std::size_t miPosition = 0;
    std::size_t miLimit = 0;
};
