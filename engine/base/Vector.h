/*
 * Wraps std::vector so that each stored pointer carries one retained reference. Adding an element
 * retains it, removing one releases it, and copying a vector retains the shared elements again,
 * while moving hands the references over without touching the counts. An object stored twice is
 * retained twice, so removal must release once per occurrence.
 */
#pragma once

#include "base/Macros.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace engine {

// A growable array of `Ref` pointers that owns one reference to each element.
template <class T>
class Vector
{
    static_assert(std::is_pointer<T>::value, "Vector holds pointers to Ref subclasses");

public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    // Reserves room only; the size stays 0.
    explicit Vector(std::size_t capacity) { _data.reserve(capacity); }
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    // The pointers arrive together with their references, and the emptied source has nothing left
    // to release.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) {}
    ~Vector() { clear(); }

    Vector& operator=(const Vector& other)
    {
        if (this != &other)
        {
            for (T object : other._data)
                object->retain(); // before clearing: `other` may share elements with us
            clear();
            // The references for these pointers were already taken above, so they are not retained
            // again.
            _data = other._data;
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept
    {
        if (this != &other)
        {
            // Our own elements must be released here, since the assignment below would just
            // overwrite their pointers.
            clear();
            _data = std::move(other._data);
        }
        return *this;
    }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

    void reserve(std::size_t n) { _data.reserve(n); }
    std::size_t capacity() const { return _data.capacity(); }
    std::size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    T at(std::size_t index) const
    {
        ENGINE_ASSERT(index < _data.size());
        return _data[index];
    }
    // Unlike at(), front() and back() accept an empty vector and return null.
    T front() const { return _data.empty() ? nullptr : _data.front(); }
    T back() const { return _data.empty() ? nullptr : _data.back(); }

    // Compares addresses, not contents, and gives the first match or -1.
    std::ptrdiff_t getIndex(T object) const
    {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : it - _data.begin();
    }
    const_iterator find(T object) const { return std::find(_data.begin(), _data.end(), object); }
    iterator find(T object) { return std::find(_data.begin(), _data.end(), object); }
    bool contains(T object) const { return find(object) != _data.end(); }

    void pushBack(T object)
    {
        ENGINE_ASSERT(object != nullptr);
        _data.push_back(object);
        object->retain();
    }
    void pushBack(const Vector& other)
    {
        for (T object : other._data)
            pushBack(object);
    }
    // An index equal to the size appends.
    void insert(std::size_t index, T object)
    {
        ENGINE_ASSERT(index <= _data.size() && object != nullptr);
        _data.insert(_data.begin() + static_cast<std::ptrdiff_t>(index), object);
        object->retain();
    }
    void popBack()
    {
        ENGINE_ASSERT(!_data.empty());
        // The pointer is kept aside so that the release comes after the array has let go of the
        // element.
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Removes the first (or every) occurrence of `object`.
    void eraseObject(T object, bool removeAll = false)
    {
        ENGINE_ASSERT(object != nullptr);
        if (removeAll)
        {
            for (auto it = _data.begin(); it != _data.end();)
            {
                if (*it == object)
                {
                    // erase returns the position after the removed element, so the iterator
                    // advances only in the other branch. Removing a from [a, b, a] releases a
                    // twice, once per slot.
                    it = _data.erase(it);
                    object->release();
                }
                else
                {
                    ++it;
                }
            }
            return;
        }
        auto it = std::find(_data.begin(), _data.end(), object);
        if (it != _data.end())
        {
            _data.erase(it);
            object->release();
        }
    }
    iterator erase(iterator position)
    {
        // The pointer must be read before the erase, which shifts the later elements into this
        // position.
        T object = *position;
        auto next = _data.erase(position);
        object->release();
        return next;
    }
    iterator erase(std::size_t index)
    {
        ENGINE_ASSERT(index < _data.size());
        return erase(_data.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void clear()
    {
        for (T object : _data)
            object->release();
        _data.clear();
    }
    void replace(std::size_t index, T object)
    {
        ENGINE_ASSERT(index < _data.size() && object != nullptr);
        _data[index]->release();
        _data[index] = object;
        object->retain();
    }
    // Changes the order alone, so no reference count moves.
    void swap(std::size_t a, std::size_t b)
    {
        ENGINE_ASSERT(a < _data.size() && b < _data.size());
        std::swap(_data[a], _data[b]);
    }
    void reverse() { std::reverse(_data.begin(), _data.end()); }

private:
    // Expects _data to hold bare copies whose references have not been taken yet.
    void retainAll()
    {
        for (T object : _data)
            object->retain();
    }

    std::vector<T> _data;
};

} // namespace engine
