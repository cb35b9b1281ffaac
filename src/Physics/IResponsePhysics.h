#pragma once
// The collision response of a world object (component id 50220): the operations in their
// fixed slot order, and the intrusive links by which the response manager keeps responses
// in its lists (ResponsePhysicsList).
#include "Core/Base.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"
#include "Physics/PhysicsIds.h"

namespace kelo::ruv::world {

class IObject;
class IPhysicsNode;
class ICollisionMesh;
class IResponsePhysics;

// First and last of a chain of responses linked through the responses themselves; owns
// nothing. Both null when empty.
struct ResponsePhysicsList {
    IResponsePhysics* first = nullptr;
    IResponsePhysics* last = nullptr;
};

class IResponsePhysics : public IBase {
public:
    virtual void setEnabled(bool enabled) = 0;
    virtual bool getEnabled() = 0;
    virtual void reset() = 0;
    virtual unsigned int getClassID() = 0;

    virtual void checkObjectVsObject(IObject* self, IObject* other, float dt, bool flag) = 0;
    virtual void checkVsTerrain(float dt) = 0;
    virtual void impulseOn(Vec3 a, Vec3 b, Vec3 c, float f, int i, int j) = 0;
    virtual void solveImpulse(IPhysicsNode* node) = 0;
    virtual void addFriction(IPhysicsNode* node) = 0;

    virtual void setObject(IObject* object) = 0;
    virtual IObject* getObject() = 0;
    virtual void setCollisionChecked(unsigned int stamp) = 0;
    virtual unsigned int getCollisionChecked() = 0;
    virtual void addToCollisionGroup(unsigned int groups) = 0;
    virtual void removeFromCollisionGroup(unsigned int groups) = 0;
    virtual unsigned int getCollisionGroups() = 0;
    virtual void setCollisionGroups(unsigned int groups) = 0;

    // The next-to-check chain: a root's response leads the responses of its tree that
    // take part in collision.
    virtual void setDirtyNextToCheck() = 0;
    virtual IResponsePhysics* getNextToCheck() = 0;
    virtual IResponsePhysics* getSimpleNextToCheck() = 0;
    virtual void setNextToCheck(IResponsePhysics* next) = 0;
    virtual void resetNextToCheck() = 0;
    virtual bool shouldCheckCollision() = 0;

    virtual bool hasCollisionLod(int lod) = 0;
    virtual ICollisionMesh* getCollisionMesh() = 0;
    virtual bool getIsIntersectingTerrain(Vec3& out) = 0;
    virtual unsigned char getPermanentGrip() = 0;
    virtual void setPermanentGrip(unsigned char grip) = 0;
    virtual void setSurfacePositionalSpeed(const Vec3& v) = 0;
    virtual const Vec3& getSurfacePositionalSpeed() = 0;
    virtual const Vec3& getPositionalAdjusts() = 0;
    virtual IResponsePhysics* getRootResponse() = 0;
    virtual bool poseChangeTest(IObject* self, IObject* other, float dt) = 0;
    virtual bool testIfValidTransformation(const Mat4& m, bool flag) = 0;
    virtual void updateEffect(float dt) = 0;
    // The tag given when the response was appended to a list; 0 while in none.
    virtual unsigned char isInList() { return m_listTag; }

    // Appends this response to the list with a nonzero tag; false (nothing linked) when it
    // is already in a list or the list's links disagree.
    bool pushBackOnList(ResponsePhysicsList& list, unsigned char tag);
    // Unlinks this response; false when it is in no list or the links disagree.
    bool removeFromList(ResponsePhysicsList& list);
    IResponsePhysics* getListPrevious() const { return m_listPrevious; }
    IResponsePhysics* getListNext() const { return m_listNext; }

private:
    IResponsePhysics* m_listPrevious = nullptr;
    IResponsePhysics* m_listNext = nullptr;
    unsigned char m_listTag = 0;
};

} // namespace kelo::ruv::world
