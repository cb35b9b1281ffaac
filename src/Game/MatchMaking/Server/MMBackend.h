#pragma once
// A server-browser back end that the match-making front drives every frame.
namespace kelo::ruv {

class MMBackend {
public:
    virtual ~MMBackend() = default;
    virtual bool isInitialized() const = 0;
    virtual const char* getName() const = 0;
    virtual void shutdown() = 0;
    virtual void update() = 0;
};

} // namespace kelo::ruv
