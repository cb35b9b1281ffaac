#pragma once
// Free functions over world objects that every object type uses.
#include <cstdint>

namespace kelo::ruv::world {

class IObject;

// The top of obj's parent chain (obj itself for a root), cached in the objects walked.
IObject* getRootParent(const IObject* obj);
// obj and every ancestor get their radius dirty bits set directly in the flag word;
// then the root's grid entry is refreshed.
void setBoundRadiusIsDirty(IObject* obj);
// updateFlags on obj, then on every descendant, depth first.
void updateFlagsRecursive(IObject* obj, std::uint32_t set, std::uint32_t clear);

} // namespace kelo::ruv::world
