#pragma once
// The collision response of an object that never moves: it reacts to nothing itself, but
// a root's response leads the next-to-check chain of the responses in its tree that take
// part in collision. Base of every other response.
#include "Memory/RecycledBlocks.h"
#include "Physics/IResponsePhysics.h"

namespace kelo::ruv::world {

class StaticResponsePhysics : public IResponsePhysics {
    KZR_IMPLEMENT_REFCOUNT
public:
    KZR_RECYCLED_ALLOCATION
    IBase* queryInterface(unsigned int iid) override;

    void setEnabled(bool enabled) override { m_enabled = enabled; }
    bool getEnabled() override { return m_enabled; }
    void reset() override {}
    unsigned int getClassID() override { return CID_StaticResponsePhysics; }

    void checkObjectVsObject(IObject*, IObject*, float, bool) override {}
    void checkVsTerrain(float) override {}
    void impulseOn(Vec3, Vec3, Vec3, float, int, int) override {}
    void solveImpulse(IPhysicsNode*) override {}
    void addFriction(IPhysicsNode*) override {}

    void setObject(IObject* object) override { m_object = object; }
    IObject* getObject() override { return m_object; }
    void setCollisionChecked(unsigned int) override {}
    unsigned int getCollisionChecked() override { return 0; }
    void addToCollisionGroup(unsigned int groups) override { m_collisionGroups |= groups; }
    void removeFromCollisionGroup(unsigned int groups) override { m_collisionGroups &= ~groups; }
    unsigned int getCollisionGroups() override { return m_collisionGroups; }
    void setCollisionGroups(unsigned int groups) override { m_collisionGroups = groups; }

    void setDirtyNextToCheck() override;
    IResponsePhysics* getNextToCheck() override;
    IResponsePhysics* getSimpleNextToCheck() override { return m_nextToCheck; }
    void setNextToCheck(IResponsePhysics* next) override {
        m_nextToCheck = next;
        m_chainDirty = false;
    }
    void resetNextToCheck() override {
        m_chainDirty = true;
        m_nextToCheck = nullptr;
    }
    bool shouldCheckCollision() override;

    bool hasCollisionLod(int lod) override;
    ICollisionMesh* getCollisionMesh() override;
    bool getIsIntersectingTerrain(Vec3&) override { return false; }
    unsigned char getPermanentGrip() override { return 0; }
    void setPermanentGrip(unsigned char) override {}
    void setSurfacePositionalSpeed(const Vec3&) override {}
    const Vec3& getSurfacePositionalSpeed() override { return Vec3::getZero(); }
    const Vec3& getPositionalAdjusts() override { return Vec3::getZero(); }
    IResponsePhysics* getRootResponse() override;
    bool poseChangeTest(IObject*, IObject*, float) override { return true; }
    bool testIfValidTransformation(const Mat4&, bool) override { return true; }
    void updateEffect(float) override {}

protected:
    bool m_enabled = true;
    IObject* m_object = nullptr;
    unsigned int m_collisionGroups = 0;
    bool m_chainDirty = true;
    IResponsePhysics* m_nextToCheck = nullptr;
};

} // namespace kelo::ruv::world
