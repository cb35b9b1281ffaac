#pragma once
// A template component that stores where a soldier's hands go when the soldier uses an
// object of the template: per hand a target position, rotation and elbow pole vector. It
// makes nothing per object; the soldier's animation reads it.
#include "IO/IConsoleSaveable.h"
#include "Math/Matrix.h"
#include "Scene/Object/IObjectTemplate.h"

namespace kelo::ruv::world {

class IIkTemplateComponent : public IObjectTemplateComponent {
public:
    virtual void setPositionLeft(const Vec3& v) = 0;
    virtual const Vec3& getPositionLeft() const = 0;
    virtual void setRotationLeft(const Vec3& angles) = 0;
    virtual Vec3 getRotationLeft() const = 0;
    virtual const Mat4& getRotationLeftMat() const = 0;
    virtual void setPoleVectorLeft(const Vec3& v) = 0;
    virtual const Vec3& getPoleVectorLeft() const = 0;
    virtual void setPositionRight(const Vec3& v) = 0;
    virtual const Vec3& getPositionRight() const = 0;
    virtual void setRotationRight(const Vec3& angles) = 0;
    virtual Vec3 getRotationRight() const = 0;
    virtual const Mat4& getRotationRightMat() const = 0;
    virtual void setPoleVectorRight(const Vec3& v) = 0;
    virtual const Vec3& getPoleVectorRight() const = 0;
};

class IkTemplateComponent : public IIkTemplateComponent, public io::IConsoleSaveable {
public:
    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return m_refCount; }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;
    unsigned int getClassID() override;
    unsigned int getInterfaceID() override;
    IBase* createComponent() override { return nullptr; }
    void setTemplate(IObjectTemplate*) override {}
    void* queryImplementation(unsigned int id) override;

    void setPositionLeft(const Vec3& v) override { m_positionLeft = v; }
    const Vec3& getPositionLeft() const override { return m_positionLeft; }
    void setRotationLeft(const Vec3& angles) override { setAngles(m_rotationLeft, angles); }
    Vec3 getRotationLeft() const override { return anglesOf(m_rotationLeft); }
    const Mat4& getRotationLeftMat() const override { return m_rotationLeft; }
    void setPoleVectorLeft(const Vec3& v) override { m_poleVectorLeft = v; }
    const Vec3& getPoleVectorLeft() const override { return m_poleVectorLeft; }
    void setPositionRight(const Vec3& v) override { m_positionRight = v; }
    const Vec3& getPositionRight() const override { return m_positionRight; }
    void setRotationRight(const Vec3& angles) override { setAngles(m_rotationRight, angles); }
    Vec3 getRotationRight() const override { return anglesOf(m_rotationRight); }
    const Mat4& getRotationRightMat() const override { return m_rotationRight; }
    void setPoleVectorRight(const Vec3& v) override { m_poleVectorRight = v; }
    const Vec3& getPoleVectorRight() const override { return m_poleVectorRight; }

    // The component's script lines: each of the six values that is not zero.
    bool makeScript(io::IStream* stream) override;

private:
    static void setAngles(Mat4& m, const Vec3& angles);
    static Vec3 anglesOf(const Mat4& m);

    unsigned int m_refCount = 1;
    Vec3 m_positionLeft;
    Mat4 m_rotationLeft;
    Vec3 m_poleVectorLeft;
    Vec3 m_positionRight;
    Mat4 m_rotationRight;
    Vec3 m_poleVectorRight;
};

} // namespace kelo::ruv::world
