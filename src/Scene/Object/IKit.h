#pragma once
// What the network events read of a kit object: its index within its template (0 to 15,
// which the client uses to pick the same kit) and its kit value (-1 until the first
// soldier picks it up, then that soldier's unlock level). The kit class implements it
// beside IObject; callers reach it with dynamic_cast.
namespace kelo::ruv::world {

class IKit {
public:
    virtual int getCreationIndex() const = 0;
    virtual int getKitValue() const = 0;

protected:
    ~IKit() = default;
};

} // namespace kelo::ruv::world
