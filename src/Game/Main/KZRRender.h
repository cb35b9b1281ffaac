#pragma once
// The renderer of a client build. The server engine never holds one: every operation that
// would use it does nothing without it.
namespace kelo::ruv {

class KZRRender {
public:
    virtual ~KZRRender() = default;
    virtual void toggleFullscreen() {}
};

} // namespace kelo::ruv
