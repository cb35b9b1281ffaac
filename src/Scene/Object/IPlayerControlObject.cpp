#include "Scene/Object/IPlayerControlObject.h"

#include "Core/Debug.h"

namespace kelo::ruv::world {

// Objects that keep a spawn time answer these; reaching the interface's bodies is a fault of
// the caller's class.
void IPlayerControlObject::setTimeSpawned(float) { KZR_ERROR << "Virtual impl"; }
float IPlayerControlObject::getTimeSpawned() const {
    KZR_ERROR << "Virtual impl";
    return -1.0f;
}

} // namespace kelo::ruv::world
