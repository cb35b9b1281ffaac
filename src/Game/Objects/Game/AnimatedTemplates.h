#pragma once
// Templates of animated bundles (a skeleton and first- and third-person animation systems;
// fire arms build on it) and of antennas (a skeleton and the values of their sway).
// Skeletons and animation systems are kept by name: the server loads neither.
#include <string>

#include "Game/Objects/Base/BundleTemplate.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

class AnimatedBundleTemplate : public BundleTemplate {
public:
    unsigned int getClassID() override;
    void* queryImplementation(unsigned int cid) override;
    bool makeScript(io::IStream* stream) override;

    void skeleton(const std::string& file) { m_skeleton = file; }
    void animationSystem1P(const std::string& name) { m_animationSystem1P = name; }
    void animationSystem3P(const std::string& name) { m_animationSystem3P = name; }
    const std::string& getSkeleton() const { return m_skeleton; }
    const std::string& getAnimationSystem1P() const { return m_animationSystem1P; }
    const std::string& getAnimationSystem3P() const { return m_animationSystem3P; }

private:
    std::string m_skeleton;
    std::string m_animationSystem1P;
    std::string m_animationSystem3P;
};

class AntennaObjectTemplate : public SimpleObjectTemplate {
public:
    unsigned int getClassID() override;
    void* queryImplementation(unsigned int cid) override;
    bool makeScript(io::IStream* stream) override;

    void setSkeleton(const std::string& file) { m_skeleton = file; }
    // Always the empty text, whatever skeleton is kept.
    std::string getSkeleton() const { return std::string(); }
    const std::string& getSkeletonFile() const { return m_skeleton; }

    Vec2 maxSwayAngle{45.0f, 45.0f}; // x: first sway axis, y: second
    float stiffness = 1.0f;
    float damping = 0.1f;
    float accelerationFactor = 1.0f;
    float speedFactor = 1.0f;

private:
    std::string m_skeleton;
};

} // namespace kelo::ruv::world
