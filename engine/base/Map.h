/*
 * Keeps `Ref` objects alive for as long as they are stored under a key. Storing takes a reference,
 * and erasing, replacing or clearing gives it back, so any of these may delete an object. Lookups
 * hand out the bare pointer without a new reference; a caller that keeps it past the entry's life
 * must retain it.
 */
#pragma once

#include "base/Macros.h"

#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

// A hash map from key to `Ref` pointer that owns one reference to each value.
template <class K, class V>
class Map
{
    static_assert(std::is_pointer<V>::value, "Map holds pointers to Ref subclasses");

public:
    using Storage = std::unordered_map<K, V>;
    using iterator = typename Storage::iterator;
    using const_iterator = typename Storage::const_iterator;

    Map() = default;
    Map(const Map& other) : _data(other._data) { retainAll(); }
    // Takes the references over with the storage, so no count changes.
    Map(Map&& other) noexcept : _data(std::move(other._data)) {}
    ~Map() { clear(); }

    Map& operator=(const Map& other)
    {
        if (this != &other)
        {
            // Retain before clearing: a value held by both maps might otherwise reach zero in
            // `clear` and be copied as a dead pointer.
            for (auto& entry : other._data)
                entry.second->retain();
            clear();
            _data = other._data;
        }
        return *this;
    }
    Map& operator=(Map&& other) noexcept
    {
        if (this != &other)
        {
            clear();
            _data = std::move(other._data);
        }
        return *this;
    }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

    std::size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    void insert(const K& key, V value)
    {
        ENGINE_ASSERT(value != nullptr);
        value->retain(); // first, so re-inserting the same value keeps it alive
        // `emplace` leaves an existing key untouched, so the old entry has to go first.
        erase(key);
        _data.emplace(key, value);
    }
    // True when the key was present.
    bool erase(const K& key)
    {
        auto it = _data.find(key);
        if (it == _data.end())
            return false;
        // The entry leaves the table before the release, so a destructor that uses this map no
        // longer finds the dying value.
        V value = it->second;
        _data.erase(it);
        value->release();
        return true;
    }
    V at(const K& key) const
    {
        auto it = _data.find(key);
        return it == _data.end() ? nullptr : it->second;
    }
    const_iterator find(const K& key) const { return _data.find(key); }
    iterator find(const K& key) { return _data.find(key); }
    std::vector<K> keys() const
    {
        std::vector<K> result;
        result.reserve(_data.size());
        for (auto& entry : _data)
            result.push_back(entry.first);
        return result;
    }
    void clear()
    {
        // Swapped out first: destructors run by the releases see an empty map, and the loop walks
        // storage they cannot change.
        Storage old;
        old.swap(_data);
        for (auto& entry : old)
            entry.second->release();
    }

private:
    void retainAll()
    {
        for (auto& entry : _data)
            entry.second->retain();
    }

    Storage _data;
};

} // namespace engine
