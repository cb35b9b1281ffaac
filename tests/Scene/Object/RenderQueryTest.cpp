#include "Math/BoundingBox.h"
#include "Math/Frustum.h"
#include "Scene/Object/IGeometry.h"
#include "Scene/Object/ObjectPredicator.h"
#include "FakeCollisionMesh.h"
#include "SceneFixture.h"

namespace scenetest {
namespace {

// A drawable part: render geometry with nothing to fade.
class DrawableGeometry : public IGeometry {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override { return iid == IID_IGeometry ? this : nullptr; }
    float getFadeValue() override { return 1.0f; }
    void setFadeValue(float) override {}
    float getBaseFadeValue() override { return 1.0f; }
    void applyFade(float) override {}
    bool useSphereBounds() override { return sphere; }
    bool sphere = false;
};

class RenderQueryTest : public SceneFixture {
protected:
    RenderQueryTest() {
        useObjectCache(false);
        manager->initGrid(Vec2(-1024, -1024), Vec2(1024, 1024), 0, Vec3());
    }
    TestObject* object(const std::string& name, const Vec3& at, bool drawable, bool mesh) {
        TestObject* o = create(makeTemplate(name));
        o->setAbsolutePosition(at);
        if (drawable) {
            auto* g = new DrawableGeometry;
            o->setComponent(IID_IGeometry, g);
            g->release();
        }
        if (mesh) {
            auto* m = new FakeCollisionMesh;
            m->box = LocalBoundingBox(Vec3(-1, -2, -3), Vec3(1, 2, 3));
            o->setComponent(IID_ICollisionMesh, m);
            m->release();
        }
        return o;
    }
};

TEST_F(RenderQueryTest, RadiusQueryAddsDrawableDescendantsAndGrowsTheBox) {
    TestObject* root = object("root", Vec3(10, 0, 0), true, true);
    TestObject* drawn = object("drawn", Vec3(), true, false);
    TestObject* hiddenPart = object("hidden", Vec3(), true, true);
    TestObject* undrawn = object("undrawn", Vec3(), false, true);
    TestObject* belowUndrawn = object("below", Vec3(), true, false);
    root->addChild(drawn);
    root->addChild(hiddenPart);
    root->addChild(undrawn);
    undrawn->addChild(belowUndrawn);
    hiddenPart->updateFlags(OFDisabled, 0);
    undrawn->setRelativePosition(Vec3(0, 0, 20));
    manager->updateObjectsInGrid();

    std::vector<IObject*> out;
    LocalBoundingBox box; // radius 0: starts at the first object found
    manager->getDynamicObjectsFromGridRend(Vec3(10, 0, 0), 5.0f, out, &box, nullptr, 0, true);
    manager->getStaticObjectsFromGridRend(Vec3(10, 0, 0), 5.0f, out, &box, nullptr, 0, true);
    // Found once (in whichever pair holds it), with its enabled drawable descendants; the
    // undrawn part is not listed but its child is, and its box counts.
    EXPECT_EQ(out, (std::vector<IObject*>{root, drawn, belowUndrawn}));
    EXPECT_FLOAT_EQ(box.min.x, 9.0f);
    EXPECT_FLOAT_EQ(box.max.z, 23.0f);
    EXPECT_FLOAT_EQ(box.min.y, -2.0f);

    // Without children, a root grows the box by its collision box, or by a sphere cube
    // when its geometry asks for it.
    out.clear();
    LocalBoundingBox rootsOnly;
    static_cast<DrawableGeometry*>(root->queryComponent(IID_IGeometry, IID_IGeometry))->sphere = true;
    manager->getStaticObjectsFromGridRend(Vec3(10, 0, 0), 5.0f, out, &rootsOnly, nullptr, 0, false);
    manager->getDynamicObjectsFromGridRend(Vec3(10, 0, 0), 5.0f, out, &rootsOnly, nullptr, 0, false);
    EXPECT_EQ(out, std::vector<IObject*>{root});
    const float half = root->getVisualBoundingRadius() * 1.4142135f;
    EXPECT_FLOAT_EQ(rootsOnly.max.x, 10.0f + half);
    EXPECT_FLOAT_EQ(rootsOnly.min.z, -half);
}

TEST_F(RenderQueryTest, ExplicitListsAreNotFilteredButTheirChildrenAre) {
    TestObject* a = object("a", Vec3(0, 0, 0), false, false);
    TestObject* child = object("child", Vec3(), true, false);
    a->addChild(child);
    class RejectAll : public ObjectPredicator {
    public:
        bool predicate(IObject*) override { return false; }
    } reject;
    std::vector<IObject*> out;
    manager->addChildrenRend(std::vector<IObject*>{a}, out, nullptr, &reject);
    EXPECT_EQ(out, std::vector<IObject*>{a});
}

} // namespace
} // namespace scenetest
