#pragma once

#include <cstdint>

namespace engine {

// An owned byte buffer. The bytes come from malloc and go back with free, so buffers made by
// the low-level readers can be handed over with fastSet.
class Data
{
public:
    static const Data Null;

    Data() = default;
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();

    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;

    // Replaces the contents with a copy of `size` bytes; size 0 or below (or no memory) leaves
    // the buffer empty.
    void copy(const unsigned char* bytes, std::int64_t size);
    // Takes over a malloc-ed buffer without copying.
    void fastSet(unsigned char* bytes, std::int64_t size);
    void clear();

    bool isNull() const { return _bytes == nullptr || _size == 0; }
    unsigned char* getBytes() const { return _bytes; }
    std::int64_t getSize() const { return _size; }

private:
    unsigned char* _bytes = nullptr;
    std::int64_t _size = 0;
};

} // namespace engine
