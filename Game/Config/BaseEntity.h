#pragma once

#include <cstdint>

// A building, worker or tool definition. Only its id is declared so far; the entity table fills
// in the rest.
class BaseEntity
{
public:
    explicit BaseEntity(std::int32_t id) : miId(id) {}
    virtual ~BaseEntity() = default;

    std::int32_t GetId() const { return miId; }

private:
    std::int32_t miId;
};
