#pragma once
// The world object of a simple-object template and the base of most object kinds: applies
// its template at construction (physics node, collision response, collision mesh, texture
// animation), keeps its AI object in step with the object cache, routes collisions to its
// armour and the game rules, and hands selected messages and per-tick updates to its
// components.
#include "Core/WeakPtr.h"
#include "Scene/Object/Object.h"

namespace kelo::ruv::world {

class IArmorGLComp;
class SimpleObjectTemplate;

// The texture-coordinate animation state of an object.
struct AnimatedUV {
    float uOffset = 0.0f;
    float vOffset = 0.0f;
    float angle = 0.0f; // radians
    Vec3 lastPosition;
    WeakPtr<IObject> rotateAsObject;
    bool firstUpdate = true;
};

class SimpleObject : public Object {
public:
    explicit SimpleObject(const SimpleObjectTemplate* tmpl);
    ~SimpleObject() override;

    unsigned int getClassID() override { return CID_Object; }

    void init() override;
    void disableCachedObject() override;
    void enableCachedObject() override;
    void handleVisualUpdate(float dt, float frameTime) override;
    void handleUpdate(float dt, unsigned int frame) override;
    bool handleCollision(IObject* other, Vec3 a, Vec3 b, Vec3 c, int materialA, int materialB,
                         CollisionFaceInfo* infoA, CollisionFaceInfo* infoB) override;
    int getMaterial() override;
    void handleMessage(TemplateMessage message, IPlayer* player, bool flag) override;
    std::string getArmorInfo() const override;
    void initNetworkableComp() override;

    // The template's geometry part index.
    int getGeometryPartIndex() const;
    const SimpleObjectTemplate* getSimpleTemplate() const { return m_template; }
    const AnimatedUV* getAnimatedUV() const { return m_animatedUV; }

    // Creates the AI object when the AI is loaded and the template names a known AI template,
    // and registers a portal-passing object with the portal manager.
    void aiObjectCreate();
    // Leaves the portal manager as portal-passing and as sector object.
    void unregisterFromPortals();

    // The armour of the object or of its nearest ancestor that has one.
    static IArmorGLComp* findArmor(const IObject* object);

protected:
    // Binds the networkable class; a class that is not registered yet is logged once.
    void bindNetworkable(unsigned int networkableClassId);

private:
    const SimpleObjectTemplate* m_template;
    AnimatedUV* m_animatedUV = nullptr;
};

// The AI template manager as the objects reach it: creates the AI object (one reference)
// of an object from the named AI template, null for a name it does not know. Null while no
// AI host exists; tests install fakes.
extern IBase* (*createAIObjectFromTemplate)(const std::string& aiTemplate, IObject* object);
// Calls the AI object's init once it is attached (null: nothing to call).
extern void (*initAIObject)(IBase* aiObject);

} // namespace kelo::ruv::world
