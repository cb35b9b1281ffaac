#include "Scene/Object/SceneFixture.h"

#include <cfloat>

#include "Core/IClassManager.h"
#include "IO/IResourcePriority.h"
#include "Scene/Object/IGeometry.h"
#include "Scene/Object/ObjectPriorityCalculator.h"

namespace prioritytest {
namespace {

using namespace scenetest;

// A render geometry that records the resource priority it is handed.
class PriorityGeometry : public IGeometry, public io::IResourcePriority {
public:
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IGeometry) return static_cast<IGeometry*>(this);
        if (iid == io::IID_IResourcePriority) return static_cast<io::IResourcePriority*>(this);
        return nullptr;
    }
    void addRef() override { ++refs; }
    unsigned int getRef() override { return refs; }
    void release() override { --refs; }
    float getFadeValue() override { return 1.0f; }
    void setFadeValue(float) override {}
    float getBaseFadeValue() override { return 1.0f; }
    void applyFade(float) override {}
    void setPriority(float p) override { priority = p; }

    unsigned int refs = 1;
    float priority = -1.0f; // never handed one
};

struct Camera : IRenderCamera {
    float getViewDistance() override { return 10.0f; }
    Vec3 getPosition() override { return Vec3(0, 0, 0); }
};

class ObjectPriorityCalculatorTest : public SceneFixture {};

TEST_F(ObjectPriorityCalculatorTest, RegisteredAndWithoutACameraDoesNothing) {
    IBase* made = classManager->createInstance(CID_ObjectPriorityCalculator, IID_IObjectPriorityCalculator, nullptr);
    ASSERT_NE(made, nullptr);
    auto* calc = static_cast<IObjectPriorityCalculator*>(made);
    EXPECT_EQ(calc->queryInterface(IID_IBase), calc);
    EXPECT_EQ(calc->queryInterface(IID_IObjectPriorityCalculator), calc);
    EXPECT_EQ(calc->queryInterface(12345), nullptr);
    calc->update(); // no render camera in this program
    calc->release();
}

// Priority 2V / distance for objects nearer than 2V: (V = 10) at 5 -> 4, at 0 -> the largest
// float, at 25 -> none; an object without a geometry that answers is skipped.
TEST_F(ObjectPriorityCalculatorTest, NearerObjectsGetHigherPriorities) {
    TestTemplate* t = makeTemplate("prop");
    const struct {
        float x;
        float expected;
    } cases[] = {{5, 4.0f}, {0, FLT_MAX}, {15, 20.0f / 15}, {25, -1.0f}};
    PriorityGeometry geometries[4];
    for (int i = 0; i < 4; ++i) {
        const Mat4 at = translation(cases[i].x, 0, 0);
        TestObject* o = create(t, &at);
        o->updateFlags(OFCollision, 0); // the grid query sees collision objects
        ASSERT_TRUE(o->setComponent(IID_IGeometry, static_cast<IGeometry*>(&geometries[i])));
    }
    const Mat4 at = translation(1, 0, 0);
    create(t, &at)->updateFlags(OFCollision, 0); // no geometry
    manager->updateObjectsInGrid();

    Camera camera;
    ObjectPriorityCalculator calc;
    calc.setRenderCamera(&camera);
    calc.update();
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(geometries[i].priority, cases[i].expected) << "at x " << cases[i].x;
    manager->deleteAllRegisteredObjects();
}

} // namespace
} // namespace prioritytest
