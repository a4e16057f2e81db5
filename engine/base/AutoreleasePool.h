#pragma once

#include <string>
#include <vector>

namespace engine {

class Ref;

// Holds one reference per `autorelease` call and drops them all at `clear`.
class AutoreleasePool
{
public:
    explicit AutoreleasePool(const std::string& name);
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;
    ~AutoreleasePool();

    void addObject(Ref* object) { _objects.push_back(object); }
    void clear();

    const std::string& getName() const { return _name; }
    std::size_t getObjectCount() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
    std::string _name;
};

} // namespace engine
