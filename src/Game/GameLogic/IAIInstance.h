#pragma once
// Whether the AI library is loaded and ready, and the AI part of an object, as the game
// events ask before they post AI events. Null while no AI library is loaded.
namespace kelo::ruv {
namespace world {
class IObject;
}
namespace ai {

class IAIInstance {
public:
    virtual bool isInitialized() const = 0;
    // The object's AI object, or null.
    virtual void* getAIObject(world::IObject* object) = 0;

protected:
    ~IAIInstance() = default;
};

inline IAIInstance* aiInstance = nullptr;

// Event ids of the AI category (3) that the game events post.
constexpr unsigned int AIECommanderRequest = 16;
constexpr unsigned int AIESpotted = 22;

} // namespace ai
} // namespace kelo::ruv
