#pragma once
// What object kinds use of the sound object template: its place relative to the bundle
// that carries it, and the settings of its implementation. The server plays no sound; the
// template exists so that content loads and writes back unchanged.
#include "Core/Base.h"

namespace kelo::ruv {
struct Mat4;
}

namespace kelo::ruv::world {

constexpr unsigned int CID_SoundObjectTemplate = 9986001;
constexpr unsigned int IID_ISoundObjectTemplate = 9986002;
inline constexpr const char* SoundObjectTemplateClassName = "kelo.ruv.world.ObjectTemplate.Sound";

class ISoundTemplateImpl {
public:
    virtual void setIs3dSound(bool on) = 0;
    virtual void setLoopCount(int count) = 0;
    virtual void setMinDistance(float metres) = 0;

protected:
    ~ISoundTemplateImpl() = default;
};

class ISoundObjectTemplate : public IBase {
public:
    virtual void setRelativeTransformation(const Mat4& m) = 0;
    virtual ISoundTemplateImpl* impl() = 0;
};

} // namespace kelo::ruv::world
