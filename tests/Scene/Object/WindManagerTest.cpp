#include <gtest/gtest.h>

#include "Scene/Object/WindManager.h"

namespace windtest {
namespace {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

// An affector at a place with a fixed wind; it can be told to unregister itself on update.
class FakeAffector : public IWindAffector {
    KZR_IMPLEMENT_REFCOUNT
public:
    FakeAffector(Vec3 at, float radius, Vec3 direction, float speed)
        : position(at), radius(radius), direction(direction), speed(speed) {}
    IBase* queryInterface(unsigned int) override { return nullptr; }
    void update(float) override {
        ++updates;
        if (removeOnUpdate) owner->removeWindAffector(this);
    }
    bool getIsActive() override { return active; }
    float getBoundingRadius() override { return radius; }
    Vec3 getAbsolutePosition() override { return position; }
    void getAbsoluteWindDirectionAndSpeed(const Vec3&, Vec3& d, float& s) override {
        d = direction;
        s = speed;
    }
    Vec3 getAbsoluteWind(const Vec3&) override { return active ? direction * speed : Vec3(0, 0, 0); }

    Vec3 position;
    float radius;
    Vec3 direction;
    float speed;
    bool active = true;
    bool removeOnUpdate = false;
    IWindManager* owner = nullptr;
    int updates = 0;
};

void expectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST(WindManagerTest, GlobalWindIsSpeedTimesDirectionKeptAsGiven) {
    WindManager wind;
    EXPECT_EQ(wind.queryInterface(IID_IWindManager), &wind);
    EXPECT_EQ(wind.queryInterface(IID_IBase), &wind);
    EXPECT_EQ(wind.queryInterface(7), nullptr);
    EXPECT_EQ(wind.getGlobalWindSpeed(), 0.0f);
    expectVec(wind.getGlobalWindDirection(), 0, 0, 1);
    expectVec(wind.getGlobalWind(), 0, 0, 0);

    wind.setGlobalWindSpeed(2.0f);
    wind.setGlobalWindDirection(Vec3(3, 0, 4)); // not normalised
    expectVec(wind.getGlobalWind(), 6, 0, 8);
    expectVec(wind.getWind(Vec3(100, 0, 0)), 6, 0, 8);
    EXPECT_FLOAT_EQ(wind.getWindSpeed(Vec3(0, 0, 0)), 10.0f);
    Vec3 d;
    float s = 0;
    wind.getWindDirectionAndSpeed(Vec3(0, 0, 0), d, s);
    expectVec(d, 3, 0, 4);
    EXPECT_EQ(s, 2.0f);
}

TEST(WindManagerTest, AffectorsCountOnlyStrictlyInsideTheirRadiusAndWhileActive) {
    WindManager wind;
    FakeAffector edge(Vec3(10, 0, 0), 10.0f, Vec3(1, 0, 0), 5.0f); // exactly at its radius from the origin
    FakeAffector near(Vec3(0, 0, 3), 4.0f, Vec3(0, 1, 0), 2.0f);
    FakeAffector off(Vec3(0, 0, 0), 50.0f, Vec3(1, 0, 0), 9.0f);
    off.active = false;
    wind.addWindAffector(&edge);
    wind.addWindAffector(&near);
    wind.addWindAffector(&near); // twice: still one
    wind.addWindAffector(&off);
    EXPECT_EQ(wind.getAllWindAffectors().size(), 3u);

    const WindAffectorSet& found = wind.getWindAffectors(Vec3(0, 0, 0), 0.0f);
    EXPECT_EQ(found.size(), 1u);
    EXPECT_EQ(found.count(&near), 1u);
    EXPECT_EQ(wind.getWindAffectors(Vec3(0, 0, 0), 0.5f).size(), 2u); // the query's own radius counts

    wind.setGlobalWindSpeed(1.0f);
    expectVec(wind.getWind(Vec3(0, 0, 0)), 0, 2, 1);
    Vec3 d;
    float s = 0;
    wind.getWindDirectionAndSpeed(Vec3(0, 0, 0), d, s);
    EXPECT_FLOAT_EQ(s, std::sqrt(5.0f));
    expectVec(d, 0, 2 / std::sqrt(5.0f), 1 / std::sqrt(5.0f));

    wind.removeWindAffector(&near);
    wind.removeWindAffector(&near); // unknown now: nothing changes
    EXPECT_EQ(wind.getAllWindAffectors().size(), 2u);
}

TEST(WindManagerTest, CancellingAffectorsFallBackToTheGlobalWind) {
    WindManager wind;
    wind.setGlobalWindSpeed(3.0f);
    wind.setGlobalWindDirection(Vec3(0, 0, 2));
    FakeAffector a(Vec3(0, 0, 0), 5.0f, Vec3(1, 0, 0), 4.0f);
    FakeAffector b(Vec3(0, 0, 0), 5.0f, Vec3(-1, 0, 0), 4.0f);
    wind.addWindAffector(&a);
    wind.addWindAffector(&b);
    Vec3 d;
    float s = 0;
    wind.getWindDirectionAndSpeed(Vec3(0, 0, 0), d, s);
    expectVec(d, 0, 0, 2);
    EXPECT_EQ(s, 3.0f);
    expectVec(wind.getWind(Vec3(0, 0, 0)), 0, 0, 6);
}

TEST(WindManagerTest, AnAffectorMayUnregisterItselfDuringTheUpdate) {
    WindManager wind;
    FakeAffector affectors[3] = {{Vec3(), 1, Vec3(), 0}, {Vec3(), 1, Vec3(), 0}, {Vec3(), 1, Vec3(), 0}};
    for (FakeAffector& a : affectors) {
        a.owner = &wind;
        a.removeOnUpdate = true;
        wind.addWindAffector(&a);
    }
    wind.update(0.1f);
    for (FakeAffector& a : affectors) EXPECT_EQ(a.updates, 1);
    EXPECT_TRUE(wind.getAllWindAffectors().empty());
}

} // namespace
} // namespace windtest
