#pragma once

#include <cstdint>

namespace engine {

// A reference-counted object. A new object's count is 1; `release` deletes it at the last
// reference; `autorelease` hands one reference to the current pool, which drops it after the frame.
class Ref
{
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++_referenceCount; }
    void release();
    Ref* autorelease();
    std::uint32_t getReferenceCount() const { return _referenceCount; }

protected:
    std::uint32_t _referenceCount = 1;
};

template <typename T>
inline void safeRelease(T*& object)
{
    if (object != nullptr)
    {
        object->release();
        object = nullptr;
    }
}

template <typename T>
inline void safeRetain(T* object)
{
    if (object != nullptr)
        object->retain();
}

} // namespace engine
