#pragma once
// The second view of a networkable that belongs to a world object: the object itself and
// the id of the player that owns it. The network manager reaches the world object of a
// descriptor through it.
#include "Core/Base.h"

namespace kelo::ruv::world {
class IObject;
}

namespace kelo::ruv::io {

constexpr unsigned int IID_INetworkableObject = 1475851474u;

class INetworkableObject {
public:
    virtual ~INetworkableObject() = default;
    virtual world::IObject* getObject() const = 0;
    virtual int getOwnerID() const = 0;
    virtual void setOwnerID(int id) = 0;
};

// The plain holder the per-type networkables derive from.
class NetworkableObjectBase : public INetworkableObject {
public:
    explicit NetworkableObjectBase(world::IObject* object = nullptr) : m_object(object) {}
    world::IObject* getObject() const override { return m_object; }
    void setObject(world::IObject* object) { m_object = object; }
    int getOwnerID() const override { return m_ownerId; }
    void setOwnerID(int id) override { m_ownerId = id; }

private:
    world::IObject* m_object = nullptr;
    int m_ownerId = -1;
};

} // namespace kelo::ruv::io
