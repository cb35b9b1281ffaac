// The collmesh tool: descriptions become files, files dump back to descriptions that build
// the same bytes, and bad descriptions or files are refused with their line or reason.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "CollisionMeshText.h"
#include "MeshTestSupport.h"
#include "support/KzrProcess.h"

using kzr::collmesh::compileCollisionMeshText;
using kzr::collmesh::dumpCollisionMesh;

TEST(CollMeshTool, DumpBuildsBackToTheSameBytesForEveryVersionForm) {
    for (const char* version : {"0 6", "0 7", "0 8", "0 9", "0 10", "2 0"}) {
        const std::string text = std::string("collisionmesh ") + version + "\ntemplate\n  geometry\n    lod 0\n" +
                                 kzrtest::gridRecord(3, 3.0f) + "    lod 3\n" + kzrtest::gridRecord(1, 1.0f) +
                                 "  geometry\n    lod 1\n" + kzrtest::gridRecord(2, 2.0f, 1.0f) + "      bsp none\n";
        const std::string bytes = kzrtest::meshBytes(text);
        std::string dumped, error, again;
        ASSERT_TRUE(dumpCollisionMesh(bytes, dumped, error)) << version << ": " << error;
        ASSERT_TRUE(compileCollisionMeshText(dumped, again, error)) << version << ": " << error;
        EXPECT_EQ(again, bytes) << version;
    }
}

TEST(CollMeshTool, RefusalsNameTheLineOrTheReason) {
    std::string bytes, error;
    struct Case { const char* text; const char* says; } cases[] = {
        {"template\n", "line 1"},
        {"collisionmesh 0 8\ntemplate\n  geometry\n    lod\n      v 1 2\n", "line 5"},
        {"collisionmesh 0 8\n  geometry\n", "line 2"},
        {"collisionmesh 0 8\ntemplate\n  geometry\n    lod\n      f 0 1 70000\n", "line 5"},
        {"collisionmesh 0 8\npatch 99 u32 1\n", "beyond the end"},
        {"", "empty"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(compileCollisionMeshText(c.text, bytes, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
    }
    std::string text;
    EXPECT_FALSE(dumpCollisionMesh(std::string("\x00\x00\x00\x00\x08\x00\x00\x00\xff\xff\xff\xff", 12), text, error));
    EXPECT_FALSE(dumpCollisionMesh("", text, error));
}

TEST(CollMeshTool, TheProgramBuildsAndDumps) {
    kzrtest::TempDir dir;
    dir.write("box.txt", "collisionmesh 0 10\ntemplate\n  geometry\n    lod\n      v 0 0 0\n      v 1 0 0\n"
                         "      v 0 0 1\n      f 0 2 1 7\n");
    const std::string tool = kzrtest::binDir() + "/collmesh";
    kzrtest::Process build;
    ASSERT_TRUE(build.start(tool, {"build", "box.txt", "box.collisionMesh"}, dir.path()));
    const kzrtest::ProcessResult built = build.wait(60.0);
    ASSERT_TRUE(built.exited) << built.err;
    EXPECT_EQ(built.exitCode, 0) << built.err;
    kzrtest::Process dump;
    ASSERT_TRUE(dump.start(tool, {"dump", "box.collisionMesh"}, dir.path()));
    const kzrtest::ProcessResult dumped = dump.wait(60.0);
    EXPECT_EQ(dumped.exitCode, 0);
    EXPECT_NE(dumped.out.find("      f 0 2 1 7\n"), std::string::npos) << dumped.out;
    dir.write("bad.txt", "collisionmesh 0 8\nwhat\n");
    kzrtest::Process bad;
    ASSERT_TRUE(bad.start(tool, {"build", "bad.txt", "bad.collisionMesh"}, dir.path()));
    const kzrtest::ProcessResult refused = bad.wait(60.0);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("line 2"), std::string::npos) << refused.err;
    EXPECT_FALSE(dir.exists("bad.collisionMesh"));
    kzrtest::Process convert;
    ASSERT_TRUE(convert.start(tool, {"convert", "box.collisionMesh", "box08.collisionMesh"}, dir.path()));
    EXPECT_EQ(convert.wait(60.0).exitCode, 0);
    EXPECT_TRUE(dir.exists("box08.collisionMesh"));
}

// The bundled mod's crate: its description builds, loads, and answers from every side
// with outward normals; the wreck geometry is lower.
TEST(CollMeshTool, TheModsCrateIsAClosedBox) {
    std::ifstream in(std::string(KZR_MOD_DIR) + "/objects/common/meshes/crate.collisionmesh.txt");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    kzrtest::TemplateRef t;
    ASSERT_TRUE(kzrtest::loadFirst(kzrtest::meshBytes(text.str()), *t));
    ASSERT_EQ(t->getGeometryCount(), 2);
    using kelo::ruv::Mat4;
    using kelo::ruv::Vec3;
    struct Case { Vec3 start, dir, normal; } cases[] = {
        {{0.1f, 3, 0.2f}, {0, -4, 0}, {0, 1, 0}},   {{0.1f, -2, 0.2f}, {0, 4, 0}, {0, -1, 0}},
        {{3, 0.5f, 0.2f}, {-4, 0, 0}, {1, 0, 0}},   {{-3, 0.5f, 0.2f}, {4, 0, 0}, {-1, 0, 0}},
        {{0.1f, 0.5f, 3}, {0, 0, -4}, {0, 0, 1}},   {{0.1f, 0.5f, -3}, {0, 0, 4}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        Vec3 n, p;
        float e, b;
        ASSERT_TRUE(t->getDistance(0, 0, false, Mat4(), Mat4(), c.start, c.dir, n, p, e, b, nullptr, nullptr, true,
                                   false));
        EXPECT_EQ(n, c.normal);
    }
    Vec3 n, p;
    float e, b;
    ASSERT_TRUE(t->getDistance(1, 0, false, Mat4(), Mat4(), {0.1f, 3, 0.2f}, {0, -4, 0}, n, p, e, b, nullptr, nullptr,
                               true, false));
    EXPECT_FLOAT_EQ(p.y, 0.4f);
}

// Conversion: every form the server reads comes out as a 0.8 file with the same vertices
// and faces, each record with a tree, and converting that again changes nothing; a file the
// server refuses is refused with the template's reason.
TEST(CollMeshTool, ConvertRewritesEveryReadableFormAsVersion08) {
    using kzr::collmesh::convertCollisionMesh;
    auto lines = [](const std::string& text, char kind) {
        std::string out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.size() > 6 && line[6] == kind && line[7] == ' ') out += line + "\n";
        return out;
    };
    for (const char* version : {"0 8", "0 9", "0 10", "2 0"}) {
        const std::string text = std::string("collisionmesh ") + version + "\ntemplate\n  geometry\n    lod 0\n" +
                                 kzrtest::gridRecord(3, 3.0f) + "      bsp none\n    lod 1\n" +
                                 kzrtest::gridRecord(1, 1.0f) + "template\n  geometry\n    lod 0\n" +
                                 kzrtest::gridRecord(2, 2.0f, 1.0f);
        const std::string bytes = kzrtest::meshBytes(text);
        std::string converted, again, original, dumped, error;
        ASSERT_TRUE(convertCollisionMesh(bytes, converted, error)) << version << ": " << error;
        ASSERT_TRUE(dumpCollisionMesh(bytes, original, error));
        ASSERT_TRUE(dumpCollisionMesh(converted, dumped, error)) << version << ": " << error;
        EXPECT_EQ(dumped.rfind("collisionmesh 0 8\n", 0), 0u) << dumped;
        EXPECT_EQ(lines(dumped, 'v'), lines(original, 'v')) << version;
        EXPECT_EQ(lines(dumped, 'f'), lines(original, 'f')) << version;
        std::size_t trees = 0;
        for (std::size_t at = dumped.find("bsp build"); at != std::string::npos; at = dumped.find("bsp build", at + 1))
            ++trees;
        EXPECT_EQ(trees, 3u) << dumped;
        ASSERT_TRUE(convertCollisionMesh(converted, again, error)) << error;
        EXPECT_EQ(again, converted) << version;
    }
    std::string converted, error;
    const std::string good = kzrtest::meshBytes("collisionmesh 0 8\ntemplate\n  geometry\n    lod\n" +
                                                kzrtest::gridRecord(2, 2.0f));
    EXPECT_FALSE(convertCollisionMesh(good.substr(0, good.size() - 3), converted, error));
    EXPECT_NE(error.find("template 0"), std::string::npos) << error;
    EXPECT_FALSE(convertCollisionMesh(std::string("\0\0\0\0\x08\0\0\0\xff\xff\xff\xff", 12), converted, error));
    EXPECT_NE(error.find("header"), std::string::npos) << error;
}
