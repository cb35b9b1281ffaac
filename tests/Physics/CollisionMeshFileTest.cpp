// The ".collisionMesh" reader and writer: version rules, the slot table, "keepAINav",
// round trips through the 0.8 writer, and refusal of broken files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MeshTestSupport.h"
#include "Physics/Collision/CollisionMeshTemplate.h"
#include "Physics/Collision/MeshStream.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;
using kzrtest::file08;
using kzrtest::loadFirst;
using kzrtest::meshBytes;
using kzrtest::saveBody;
using kzrtest::TemplateRef;

namespace {

// One triangle record with its index line; vertices scaled so records differ.
std::string tri(int index, float s = 1.0f) {
    return "    lod " + std::to_string(index) + "\n      v 0 0 0 1\n      v " + std::to_string(s) +
           " 0 0 2\n      v 0 0 " + std::to_string(s) + " 3\n      f 0 2 1 5\n";
}

std::string oneGeometry(int major, int minor, const std::string& records) {
    return "collisionmesh " + std::to_string(major) + " " + std::to_string(minor) + "\ntemplate\n  geometry\n" +
           records;
}

struct KeepAINav {
    explicit KeepAINav(bool keep) { CollisionMeshTemplate::setKeepAINavForTest(keep); }
    ~KeepAINav() { CollisionMeshTemplate::setKeepAINavForTest(false); }
};

} // namespace

TEST(CollisionMeshFile, Version08RecordsTakeTheirPositionsAndSlotsFallBack) {
    KeepAINav nav(false);
    TemplateRef t;
    ASSERT_TRUE(loadFirst(meshBytes(oneGeometry(0, 8, tri(0) + tri(0, 2) + tri(0, 3))), *t));
    const auto& g = t->getGeoms()[0];
    ASSERT_EQ(g.m_lods.size(), 3u);
    const int expected[5] = {0, 1, 2, 2, -1};
    for (int s = 0; s < 5; ++s) EXPECT_EQ(g.m_lodIndex[s], expected[s]) << s;
    EXPECT_TRUE(t->sameInstance(0, 2, 0, 3));
    EXPECT_FALSE(t->sameInstance(0, 1, 0, 2));
    EXPECT_FLOAT_EQ(t->getVertexVector(0, 1)[1].x, 2.0f);
    // A 0.8 body keeps its vertex materials; its tree came from the file.
    EXPECT_EQ(t->getMaterialForVertex(0, 0, 2), 3);
    EXPECT_TRUE(t->getValidLod(0, 0).m_bsp.hasTree());
}

TEST(CollisionMeshFile, AiNavigationLevelIsKeptOnlyWithKeepAINav) {
    const std::string bytes = meshBytes(oneGeometry(0, 10, tri(0) + tri(1, 2) + tri(3, 4)));
    {
        KeepAINav nav(false);
        TemplateRef t;
        ASSERT_TRUE(loadFirst(bytes, *t));
        const auto& g = t->getGeoms()[0];
        EXPECT_EQ(g.m_lods.size(), 2u);
        EXPECT_EQ(g.m_lodIndex[2], 1);
        EXPECT_EQ(g.m_lodIndex[3], 1);
        EXPECT_TRUE(t->sameInstance(0, 2, 0, 3));
    }
    {
        KeepAINav nav(true);
        TemplateRef t;
        ASSERT_TRUE(loadFirst(bytes, *t));
        const auto& g = t->getGeoms()[0];
        ASSERT_EQ(g.m_lods.size(), 4u);
        EXPECT_EQ(g.m_lods[2], nullptr);
        EXPECT_EQ(g.m_lodIndex[2], 1);
        EXPECT_EQ(g.m_lodIndex[3], 3);
        EXPECT_FLOAT_EQ(t->getVertexVector(0, 3)[1].x, 4.0f);
    }
}

TEST(CollisionMeshFile, SkippedRecordsAreSkippedWholeWhateverFollows) {
    KeepAINav nav(false);
    // A skipped index-3 record with a tree and adjacency table, then one without a tree
    // (no adjacency follows), then index 4 must read from the right place.
    const std::string text = oneGeometry(0, 10, tri(0) + tri(3, 7) + "      adjacency -1 -1 -1\n" + tri(2, 5) +
                                                    "      bsp none\n" + tri(4, 9));
    TemplateRef t;
    ASSERT_TRUE(loadFirst(meshBytes(text), *t));
    EXPECT_FLOAT_EQ(t->getVertexVector(0, 4)[1].x, 9.0f);
    EXPECT_FLOAT_EQ(t->getVertexVector(0, 2)[1].x, 5.0f);
    EXPECT_FALSE(t->getValidLod(0, 2).m_bsp.hasTree());
    EXPECT_TRUE(t->getValidLod(0, 0).m_hasAdjacency);
    AdjacentFaceIndices adj;
    EXPECT_TRUE(t->getAdjacentCollisionFaceIndices(0, 0, 0, adj));
    EXPECT_EQ(adj.index[0], 0xFFFF);
    EXPECT_FALSE(t->getAdjacentCollisionFaceIndices(0, 2, 0, adj));
    EXPECT_FALSE(t->getAdjacentCollisionFaceIndices(0, 0, 1, adj)); // face beyond the record
    // Skipped in a 0.8 file too: the position stays as an empty entry.
    TemplateRef t8;
    ASSERT_TRUE(loadFirst(meshBytes(oneGeometry(0, 8, tri(0) + tri(0) + tri(0) + tri(0, 6) + tri(0, 8))), *t8));
    EXPECT_EQ(t8->getGeoms()[0].m_lods[3], nullptr);
    EXPECT_EQ(t8->getGeoms()[0].m_lodIndex[3], 2);
    EXPECT_FLOAT_EQ(t8->getVertexVector(0, 4)[1].x, 8.0f);
}

TEST(CollisionMeshFile, OldVersionsAndEmptyBodies) {
    KeepAINav nav(false);
    {
        // 0.7: refused at the first kept record.
        TemplateRef t;
        EXPECT_FALSE(loadFirst(meshBytes(oneGeometry(0, 7, tri(0))), *t));
        EXPECT_FALSE(t->m_loaded);
        EXPECT_NE(t->getLoadError().find("0.7"), std::string::npos);
    }
    {
        // 0.7 without records: an empty, loaded template.
        TemplateRef t;
        EXPECT_FALSE(loadFirst(meshBytes("collisionmesh 0 7\ntemplate\n  geometry\n"), *t));
        EXPECT_TRUE(t->m_loaded);
        EXPECT_TRUE(t->getLoadError().empty());
    }
    {
        // 0.6: no vertex materials in the file; vertices take the last face's material.
        TemplateRef t;
        EXPECT_FALSE(loadFirst(meshBytes("collisionmesh 0 6\ntemplate\n"), *t));
        EXPECT_TRUE(t->m_loaded);
        EXPECT_EQ(t->getGeometryCount(), 0);
    }
}

TEST(CollisionMeshFile, WriterWritesA08BodyThatReadsBackTheSame) {
    KeepAINav nav(false);
    const std::string text = oneGeometry(0, 10, tri(0) + tri(1, 2) + "      bsp none\n") +
                             "  geometry\n" + tri(0, 5);
    TemplateRef t;
    ASSERT_TRUE(loadFirst(meshBytes(text), *t));
    bool ok = false;
    const std::string body = saveBody(*t, &ok);
    ASSERT_TRUE(ok);
    TemplateRef back;
    ASSERT_TRUE(loadFirst(file08(body), *back));
    ASSERT_EQ(back->getGeometryCount(), 2);
    for (int g = 0; g < 2; ++g)
        for (int l = 0; l < 5; ++l) {
            ASSERT_EQ(back->isLodValid(g, l), t->isLodValid(g, l)) << g << "/" << l;
            if (!t->isLodValid(g, l)) continue;
            EXPECT_EQ(back->getVertexVector(g, l), t->getVertexVector(g, l));
            EXPECT_EQ(back->getFaceCount(g, l), t->getFaceCount(g, l));
            EXPECT_EQ(back->getMaterialForVertex(g, l, 1), t->getMaterialForVertex(g, l, 1));
            // Missing trees were built on writing; the adjacency tables are gone.
            EXPECT_TRUE(back->getValidLod(g, l).m_bsp.hasTree());
            EXPECT_FALSE(back->getValidLod(g, l).m_hasAdjacency);
        }
    // The same template written twice gives the same bytes (the built trees are kept).
    EXPECT_EQ(saveBody(*t), body);
    // Writing the 0.8 file read back gives the bytes of the tool's own 0.8 file.
    const std::string tool08 = meshBytes(oneGeometry(0, 8, tri(0) + tri(0, 2)) + "  geometry\n" + tri(0, 5));
    EXPECT_EQ(file08(body), tool08);
}

TEST(CollisionMeshFile, WriterRefusesGapsAndUnloadedTemplates) {
    KeepAINav nav(true);
    TemplateRef unloaded;
    bool ok = true;
    EXPECT_TRUE(saveBody(*unloaded, &ok).empty());
    EXPECT_FALSE(ok);
    TemplateRef t;
    ASSERT_TRUE(loadFirst(meshBytes(oneGeometry(0, 10, tri(0) + tri(3))), *t)); // entries 1, 2 empty
    EXPECT_TRUE(saveBody(*t, &ok).empty());
    EXPECT_FALSE(ok);
}

TEST(CollisionMeshFile, ARecordWhoseTreeCannotBeBuiltIsWrittenWithoutOne) {
    KeepAINav nav(false);
    std::string faces;
    for (int i = 0; i < 300; ++i) faces += "      f 0 2 1\n"; // inseparable: one triangle 300 times
    TemplateRef t;
    ASSERT_TRUE(loadFirst(meshBytes(oneGeometry(0, 10, tri(0) + faces + "      bsp none\n")), *t));
    bool ok = false;
    const std::string body = saveBody(*t, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(body[body.size() - 1], '0'); // the record's flag, with no tree after it
    TemplateRef back;
    ASSERT_TRUE(loadFirst(file08(body), *back));
    EXPECT_EQ(back->getFaceCount(0, 0), 301);
    EXPECT_FALSE(back->getValidLod(0, 0).m_bsp.hasTree());
}

TEST(CollisionMeshFile, BuiltInSoldierMesh) {
    TemplateRef t;
    ASSERT_TRUE(t->load(nullptr, nullptr, false));
    ASSERT_EQ(t->getGeometryCount(), 1);
    const auto& g = t->getGeoms()[0];
    ASSERT_EQ(g.m_lods.size(), 2u);
    const int slots[5] = {0, 0, 0, 0, -1};
    for (int s = 0; s < 5; ++s) EXPECT_EQ(g.m_lodIndex[s], slots[s]);
    EXPECT_EQ(t->getVertexCount(0, 0), 17);
    EXPECT_EQ(t->getFaceCount(0, 0), 30);
    EXPECT_EQ(t->getMaterialForVertex(0, 0, 16), 24);
    EXPECT_TRUE(g.m_lods[1]->m_vertexMaterials.empty());
    EXPECT_EQ(t->getBoundingBox(0, 0).min, Vec3(-0.4f, -1, -0.4f));
    EXPECT_EQ(t->getBoundingBox(0, 0).max, Vec3(0.4f, 0.8f, 0.4f));
    EXPECT_FALSE(t->getValidLod(0, 0).m_bsp.hasTree());
}

// Every truncation of a file that uses every optional element is refused cleanly.
TEST(CollisionMeshFileBadInput, TruncatedAtEveryByte) {
    KeepAINav nav(false);
    const std::string full = meshBytes(oneGeometry(0, 10, tri(0) + tri(3, 2) + tri(1, 3) + "      bsp none\n"));
    TemplateRef whole;
    ASSERT_TRUE(loadFirst(full, *whole));
    for (std::size_t n = 12; n < full.size(); ++n) {
        TemplateRef t;
        EXPECT_FALSE(loadFirst(full.substr(0, n), *t)) << n;
        EXPECT_FALSE(t->m_loaded) << n;
        EXPECT_EQ(t->getGeometryCount(), 0) << n;
    }
}

TEST(CollisionMeshFileBadInput, CountsIndexesAndValuesAreChecked) {
    KeepAINav nav(false);
    // Offsets in a 0.10 file of one geometry with one three-vertex, one-face record.
    constexpr int Index = 20, Faces = 24, Face0 = 28, Verts = 36, Vert0 = 40, Box = 40 + 36 + 6, Flag = Box + 24,
                  Tree = Flag + 1, Node0 = Tree + 28, Refs = Node0 + 16, Ref0 = Refs + 4, Adj = Ref0 + 2;
    const std::string base = oneGeometry(0, 10, tri(0));
    TemplateRef good;
    ASSERT_TRUE(loadFirst(meshBytes(base), *good));
    struct Case { const char* patch; const char* reason; } cases[] = {
        {"patch 12 u32 0xFFFFFFFF", "geometry count"},
        {"patch 16 u32 0xFFFFFFF0", "level-of-detail count"},
        {"patch 20 u32 5", "above 4"},
        {"patch 24 u32 0x20000000", "face count"},
        {"patch 36 u32 0xFFFFFFFF", "vertex count"},
        {"patch 28 u16 3", "vertex that does not exist"},
        {"patch 44 f32 nan", "finite"},
        {"patch 82 f32 inf", "finite"},
        {"patch 139 u32 3", "axis"},
        {"patch 139 u32 0x00010008", "child index"},
        {"patch 143 u32 200", "leaf range"},
        {"patch 155 u16 9", "face reference"},
        {"patch 157 u32 6", "three per face"},
        {"patch 161 s32 1", "adjacency entry"},
        {"patch 131 u32 0x10000000", "node count"},
    };
    static_assert(Index == 20 && Faces == 24 && Face0 == 28 && Verts == 36 && Vert0 == 40);
    static_assert(Box == 82 && Node0 == 135 && Ref0 == 155 && Adj == 157);
    for (const Case& c : cases) {
        TemplateRef t;
        EXPECT_FALSE(loadFirst(meshBytes(base + c.patch + "\n"), *t)) << c.patch;
        EXPECT_FALSE(t->m_loaded);
        EXPECT_NE(t->getLoadError().find(c.reason), std::string::npos) << c.patch << ": " << t->getLoadError();
    }
}
