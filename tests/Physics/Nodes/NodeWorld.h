#pragma once
// A small physics world for node tests: the scene fixture with a physics system and a node
// manager installed, objects placed by a transformation, and collision meshes whose level-1
// box is exactly the one asked for, made by the mesh tool's text form.
#include <sstream>
#include <string>

#include "Physics/Collision/CollisionMesh.h"
#include "Physics/MeshTestSupport.h"
#include "Physics/Nodes/BasicPhysicsSystem.h"
#include "Physics/Nodes/PhysicsNodeManager.h"
#include "Scene/Object/SceneFixture.h"

namespace scenetest {

// A box of the given corners as a level-0 triangle and a level-1 set of the 12 box faces.
inline std::string nodeWorldBoxText(const Vec3& mn, const Vec3& mx, bool withLevelOne = true) {
    std::ostringstream s;
    s << "collisionmesh 0 8\ntemplate\n  geometry\n    lod\n";
    s << "      v " << mn.x << " " << mn.y << " " << mn.z << "\n";
    s << "      v " << mx.x << " " << mn.y << " " << mn.z << "\n";
    s << "      v " << mn.x << " " << mx.y << " " << mx.z << "\n";
    s << "      f 0 1 2\n";
    if (withLevelOne) {
        s << "    lod\n";
        for (int i = 0; i < 8; ++i)
            s << "      v " << (i & 1 ? mx.x : mn.x) << " " << (i & 2 ? mx.y : mn.y) << " " << (i & 4 ? mx.z : mn.z)
              << "\n";
        const int faces[12][3] = {{0, 1, 2}, {1, 3, 2}, {4, 6, 5}, {5, 6, 7}, {0, 4, 1}, {1, 4, 5},
                                  {2, 3, 6}, {3, 7, 6}, {0, 2, 4}, {2, 6, 4}, {1, 5, 3}, {3, 5, 7}};
        for (const auto& f : faces) s << "      f " << f[0] << " " << f[1] << " " << f[2] << "\n";
    }
    return s.str();
}

class NodeWorld : public SceneFixture {
protected:
    NodeWorld() {
        useObjectCache(false);
        basicPhysicsSystem = &system;
        physicsNodeManager = nodes;
    }
    ~NodeWorld() override {
        for (IPhysicsNode* n = nodes->getPhysicsNodeList().front(); n;) {
            IPhysicsNode* next = PhysicsNodeList::next(n);
            nodes->removePhysicsNode(n);
            n = next;
        }
        manager->deleteAllRegisteredObjects();
        basicPhysicsSystem = nullptr;
        physicsNodeManager = nullptr;
        nodes->release();
    }

    TestObject* place(const std::string& name, const Mat4& at, unsigned int templateClass = CID_TestTemplate) {
        TestTemplate* t = makeTemplate(name);
        t->classId = templateClass;
        return create(t, &at);
    }
    TestObject* place(const std::string& name, const Vec3& p, unsigned int templateClass = CID_TestTemplate) {
        return place(name, translation(p.x, p.y, p.z), templateClass);
    }
    // Gives the object a node of the class (the object keeps it alive).
    template <class Node>
    Node* attachNode(IObject* o) {
        auto* node = new Node;
        node->setObject(o);
        o->setComponent(IID_IPhysicsNode, node);
        node->release();
        return node;
    }
    // Gives the object a collision mesh instance of a box between the corners.
    void attachBox(IObject* o, const Vec3& mn, const Vec3& mx, bool withLevelOne = true) {
        kzrtest::TemplateRef meshTemplate;
        ASSERT_TRUE(kzrtest::loadFirst(kzrtest::meshBytes(nodeWorldBoxText(mn, mx, withLevelOne)), *meshTemplate));
        auto* mesh = new CollisionMesh(meshTemplate.t);
        o->setComponent(IID_ICollisionMesh, mesh);
        mesh->release();
    }

    BasicPhysicsSystem system;
    PhysicsNodeManager* nodes = new PhysicsNodeManager;
};

} // namespace scenetest
