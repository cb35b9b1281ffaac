#pragma once
// The filter that every spatial query, culler query and line test takes. A null
// predicator accepts every object. OFRoot in getFlags() restricts a query to roots.
#include <cstdint>

namespace kelo::ruv::world {

class IObject;

class ObjectPredicator {
public:
    virtual bool predicate(IObject* object) = 0;
    // The flag mask that the filter requires.
    virtual unsigned int getFlags() { return 0; }
    virtual bool performCulling(IObject*) { return true; }
    virtual bool predicateSurface(int) { return true; }
    virtual ~ObjectPredicator() = default;
};

} // namespace kelo::ruv::world
