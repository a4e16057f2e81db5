#pragma once

#include <cstdint>

// One challenge record. Only its id is declared so far; the challenge table fills in the rest.
class ChallengeDefinition
{
public:
    explicit ChallengeDefinition(std::int32_t id) : miId(id) {}
    virtual ~ChallengeDefinition() = default;

    std::int32_t GetId() const { return miId; }

private:
    std::int32_t miId;
};
