#pragma once
// Stands in for the sound object template until the sound module brings it: a template
// that takes its place relative to its bundle and the implementation's settings, creates
// no object and writes only the generic template lines.
#include "Game/Objects/Base/ISoundObjectTemplate.h"
#include "Math/Matrix.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"

namespace kelo::ruv::world {

class SoundObjectTemplateStandIn : public ObjectTemplate, public ISoundObjectTemplate, public ISoundTemplateImpl {
public:
    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return m_refCount; }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;
    unsigned int getClassID() override { return CID_SoundObjectTemplate; }
    void* queryImplementation(unsigned int cid) override;
    IObject* createObject() override { return nullptr; }

    void setRelativeTransformation(const Mat4& m) override { m_relative = m; }
    const Mat4& getRelativeTransformation() const { return m_relative; }
    ISoundTemplateImpl* impl() override { return this; }
    void setIs3dSound(bool on) override { m_is3d = on; }
    void setLoopCount(int count) override { m_loopCount = count; }
    void setMinDistance(float metres) override { m_minDistance = metres; }
    bool getIs3dSound() const { return m_is3d; }
    int getLoopCount() const { return m_loopCount; }
    float getMinDistance() const { return m_minDistance; }

private:
    unsigned int m_refCount = 1;
    Mat4 m_relative;
    bool m_is3d = false;
    int m_loopCount = 1;
    float m_minDistance = 1.0f;
};

} // namespace kelo::ruv::world
