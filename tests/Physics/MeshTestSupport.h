#pragma once
// Meshes for the physics tests, made from the project's text description (the collmesh
// tool's form), and small helpers that read them the way the collision manager does.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "CollisionMeshText.h"
#include "Physics/Collision/CollisionMeshTemplate.h"
#include "Physics/Collision/MeshStream.h"

namespace kzrtest {

inline std::string meshBytes(const std::string& text) {
    std::string bytes, error;
    EXPECT_TRUE(kzr::collmesh::compileCollisionMeshText(text, bytes, error)) << error;
    return bytes;
}

// A template that releases its reference when the test is done with it.
struct TemplateRef {
    kelo::ruv::world::CollisionMeshTemplate* t = new kelo::ruv::world::CollisionMeshTemplate;
    TemplateRef() = default;
    TemplateRef(const TemplateRef&) = delete;
    TemplateRef& operator=(const TemplateRef&) = delete;
    ~TemplateRef() { t->release(); }
    kelo::ruv::world::CollisionMeshTemplate* operator->() const { return t; }
    kelo::ruv::world::CollisionMeshTemplate& operator*() const { return *t; }
};

// Reads the header and the first template body of a file into t; the load result.
inline bool loadFirst(const std::string& bytes, kelo::ruv::world::CollisionMeshTemplate& t) {
    kelo::ruv::world::MeshReader in(bytes.data(), bytes.size());
    std::uint32_t major = 0, minor = 0, count = 0;
    if (!in.u32(major) || !in.u32(minor) || !in.u32(count)) return false;
    t.setVersionToLoad(major, minor);
    return t.load(&in, nullptr, true);
}

inline std::string saveBody(kelo::ruv::world::CollisionMeshTemplate& t, bool* ok = nullptr) {
    std::string body;
    kelo::ruv::world::MeshWriter out(&body);
    const bool saved = t.save(out);
    if (ok) *ok = saved;
    return body;
}

// A file header for version 0.8 with one template, followed by a body.
inline std::string file08(const std::string& body) {
    std::string bytes;
    kelo::ruv::world::MeshWriter out(&bytes);
    out.u32(0);
    out.u32(8);
    out.u32(1);
    out.bytes(body.data(), body.size());
    return bytes;
}

// A flat n x n grid of squares (two triangles each) in the y = 0 plane, normals up,
// from (0, 0, 0) to (size, 0, size); materials count faces modulo 7.
inline std::string gridRecord(int n, float size, float y = 0.0f) {
    std::ostringstream s;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) s << "      v " << size * i / n << " " << y << " " << size * j / n << "\n";
    int face = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            s << "      f " << a << " " << b << " " << c << " " << (face++ % 7) << "\n";
            s << "      f " << b << " " << d << " " << c << " " << (face++ % 7) << "\n";
        }
    return s.str();
}

} // namespace kzrtest
