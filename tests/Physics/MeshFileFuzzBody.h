#pragma once
// What the fuzz target does with one input, shared with the unit test that runs it over
// mutated files: read the file as the collision manager does, write back every template
// that loaded, and query the first one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Math/Matrix.h"
#include "Physics/Collision/CollisionMeshTemplate.h"
#include "Physics/Collision/MeshStream.h"

namespace kzrtest {

inline void runMeshFileInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo::ruv;
    using namespace kelo::ruv::world;
    MeshReader in(data, size);
    std::uint32_t major = 0, minor = 0, count = 0;
    if (!in.u32(major) || !in.u32(minor) || !in.u32(count) || !in.fits(count, 4)) return;
    std::vector<CollisionMeshTemplate*> templates;
    for (std::uint32_t i = 0; i < count; ++i) {
        auto* t = new CollisionMeshTemplate;
        templates.push_back(t);
        t->setVersionToLoad(major, minor);
        t->load(&in, nullptr, true);
        if (!t->getLoadError().empty()) break;
    }
    for (CollisionMeshTemplate* t : templates) {
        t->buildEdgeInfo();
        std::string out;
        MeshWriter w(&out);
        t->save(w);
        Vec3 mn, mx, n, p;
        t->getBoundingBoxMinMax(mn, mx);
        float e, b;
        std::vector<Vec3> ns, ps;
        std::vector<float> ds, vs;
        for (int lod = 0; lod < 5; ++lod) {
            t->getDistance(0, lod, true, Mat4(), Mat4(), {-100, 50, -100}, {200, -100, 200}, n, p, e, b, nullptr,
                           nullptr, true, false);
            t->getDistanceToSphere(0, lod, false, Mat4(), Mat4(), {0, 1, 0}, {0.5f, -2, 0.5f}, 0.5f, ns, ps, ds, vs,
                                   nullptr);
            t->getDistanceToCapsules(0, lod, Mat4(), Mat4(), {-1, 0, 0}, {2, 0, 0}, 0.5f, ns, ps, ds);
        }
    }
    for (CollisionMeshTemplate* t : templates) t->release();
}

} // namespace kzrtest
