#pragma once

#include <cstdint>

// One kind of board piece. Only its id is declared so far; the piece table fills in the rest.
class PuzzleDefinition
{
public:
    explicit PuzzleDefinition(std::int32_t id) : miId(id) {}
    virtual ~PuzzleDefinition() = default;

    std::int32_t GetId() const { return miId; }

private:
    std::int32_t miId;
};
