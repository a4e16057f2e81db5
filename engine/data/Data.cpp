/*
 * Manages a single malloc-ed buffer that copies duplicate, moves hand over and clear frees.
 * Assignments and fastSet go through clear, directly or by way of copy, so the old buffer is
 * released before a new one is stored.
 */
#include "data/Data.h"

#include <cstdlib>
#include <cstring>

namespace engine {

const Data Data::Null;

Data::Data(const Data& other)
{
    copy(other._bytes, other._size);
}

Data::Data(Data&& other) noexcept : _bytes(other._bytes), _size(other._size)
{
    // Without this reset both objects would free the same buffer.
    other._bytes = nullptr;
    other._size = 0;
}

Data::~Data()
{
    clear();
}

Data& Data::operator=(const Data& other)
{
    if (this != &other)
        copy(other._bytes, other._size);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept
{
    if (this == &other)
        return *this;

    clear();
    _bytes = other._bytes;
    _size = other._size;
    other._bytes = nullptr;
    other._size = 0;
    return *this;
}

void Data::copy(const unsigned char* bytes, std::int64_t size)
{
    // The source may be our own bytes: copy them out before letting them go.
    unsigned char* buffer = nullptr;
    if (bytes != nullptr && size > 0 && static_cast<std::uint64_t>(size) <= SIZE_MAX)
    {
        buffer = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(size)));
        if (buffer != nullptr)
            std::memcpy(buffer, bytes, static_cast<std::size_t>(size));
    }
    // The old contents go even when no copy could be made, so a failure leaves the object empty.
    clear();
    if (buffer == nullptr)
        return;
    _bytes = buffer;
    _size = size;
}

void Data::fastSet(unsigned char* bytes, std::int64_t size)
{
    // Being handed the buffer already held changes only its size; clearing first would free the
    // bytes being kept.
    if (bytes == _bytes)
    {
        _size = size;
        return;
    }
    clear();
    _bytes = bytes;
    _size = size;
}

void Data::clear()
{
    std::free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

} // namespace engine
